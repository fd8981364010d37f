#include "program/systemlog.h"

#include <syslog.h>

namespace nv {

LineSink SystemLog(const char* tag) {
    // One connection for every line of the program, made now: not a new socket, and the log
    // looked up again, for each of thousands of lines.
    ::openlog(tag, LOG_PID | LOG_NDELAY, LOG_USER);
    return [](const std::string& line) { ::syslog(LOG_NOTICE, "%s", line.c_str()); };
}

}  // namespace nv
