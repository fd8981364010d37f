/*
 * Reads a file, pipe or standard input from front to back. Open must succeed before Read, and Read
 * continues where the last one stopped. Failures come back as text in `why`.
 */
#include "data/recordstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/recordfile.h"
#include "program/ioerror.h"

namespace nv {

namespace {

// Why an entry is neither a file nor a stream; empty when it is one of them.
std::string NotReadable(mode_t mode) {
    if (!S_ISDIR(mode) && !S_ISBLK(mode)) return {};
    return std::string("it is ") + EntryKindOf(mode) + (S_ISBLK(mode) ? ", neither a file nor a stream" : "");
}

}  // namespace

RecordStream::~RecordStream() {
    if (ownFd_) ::close(fd_);
}

bool RecordStream::Open(const std::string& path, std::string& why) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = RetryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
        if (fd_ < 0) {
            why = ErrnoText(errno);
            return false;
        }
        // Set before fstat, so the destructor closes the descriptor even if Open fails below.
        // Standard input is never owned and stays open.
        ownFd_ = true;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        why = ErrnoText(errno);
        return false;
    }
    why = NotReadable(st.st_mode);
    stream_ = !S_ISREG(st.st_mode);
    return why.empty();
}

std::int64_t RecordStream::Read(std::span<std::uint8_t> bytes, std::string& why) {
    std::size_t done = 0;
    // A pipe may deliver a 100-byte record as 60 and then 40 bytes, so only the end of the input
    // gives a count below the span's size.
    while (done < bytes.size()) {
        const ssize_t n = RetryInterrupted([&] { return ::read(fd_, bytes.data() + done, bytes.size() - done); });
        if (n < 0) {
            why = ErrnoText(errno);
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace nv
