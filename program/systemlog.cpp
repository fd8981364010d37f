#include "program/systemlog.h"

#include <syslog.h>
#include <unistd.h>

namespace nv {

namespace {

constexpr const char* kLogSocket = "/dev/log";  // syslog(3)'s, as glibc has it

}  // namespace

LineSink SystemLog(const char* tag) {
    // Where no log listens (a container, a machine without a syslog daemon), every line would
    // look for it again: the lines go nowhere, as they would.
    if (::access(kLogSocket, W_OK) != 0) return [](const std::string&) {};
    // One connection for every line of the program, made now: not a new socket, and the log
    // looked up again, for each of thousands of lines.
    ::openlog(tag, LOG_PID | LOG_NDELAY, LOG_USER);
    return [](const std::string& line) { ::syslog(LOG_NOTICE, "%s", line.c_str()); };
}

}  // namespace nv
