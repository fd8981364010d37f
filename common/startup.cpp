#include "common/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace nv {

namespace {

std::vector<std::string>& HeldNotices() {
    static std::vector<std::string> notices;
    return notices;
}

void WriteHeldNotices() {
    for (const std::string& line : HeldNotices()) {
        std::string_view rest = line;
        while (!rest.empty()) {
            const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // nobody reads standard error: nothing more to say
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    HeldNotices().clear();
}

}  // namespace

void PrepareStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one closed, as the lower ones are open by now.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) ::close(null);
    }
    HeldNotices();  // made before the handler is registered, so that it is destroyed after it runs
    std::atexit(WriteHeldNotices);
}

void NoteForSysop(std::string line) {
    line += '\n';
    HeldNotices().push_back(std::move(line));
}

}  // namespace nv
