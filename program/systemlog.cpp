#include "program/systemlog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>

namespace nv {

namespace {

constexpr const char* kLogSocket = "/dev/log";  // syslog(3)'s, as glibc has it

// A connection to the log's socket of this type: what syslog(3) itself tries.
bool Connects(int type) {
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, kLogSocket, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

bool SystemLogListens() { return Connects(SOCK_DGRAM) || Connects(SOCK_STREAM); }

LineSink SystemLog(const char* tag, const std::function<LineSink()>& elsewhere) {
    if (!SystemLogListens()) return elsewhere();
    // One connection for every line of the program, made now: not a new socket, and the log
    // looked up again, for each of thousands of lines.
    ::openlog(tag, LOG_PID | LOG_NDELAY, LOG_USER);
    return [](const std::string& line) { ::syslog(LOG_NOTICE, "%s", line.c_str()); };
}

}  // namespace nv
