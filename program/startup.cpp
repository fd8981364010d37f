#include "program/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "program/runtimeerror.h"

namespace nv {

namespace {

void PrepareStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one closed, as the lower ones are open by now.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) ::close(null);
    }
}

// The conventions name one number for a program that cannot go on for want of what it asked
// the system for: "no memory left", 203. No exception is part of the design, so any that
// reaches here is ended the same way rather than by a bare abort with the terminal raw.
[[noreturn]] void EndOnUncaughtException() { RaiseRuntimeError(kErrorOutOfMemory); }

}  // namespace

void PrepareProgram() {
    PrepareStandardStreams();
    std::set_terminate(EndOnUncaughtException);
}

GivenArguments StartProgram(int argc, char** argv, const ProgramInfo& info) {
    PrepareProgram();
    return ReadArguments(argc, argv, info);
}

}  // namespace nv
