/*
 * Hands out the bytes of an input in spans of the caller's size, cut from larger chunks. Open must
 * succeed first; Read then copies from chunk_ and refills it when at_ reaches its end. A span
 * filled short without a failure means the input has ended.
 */
#include "store/recordstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "store/disk.h"
#include "store/recordfile.h"
#include "program/errornumbers.h"

namespace nv {

namespace {

// Why an entry is neither a file nor a stream; nothing when it is one of them.
Failed NotReadable(mode_t mode) {
    if (!S_ISDIR(mode) && !S_ISBLK(mode)) return std::nullopt;
    return Failure{std::string("it is ") + EntryKindOf(mode) + (S_ISBLK(mode) ? ", neither a file nor a stream" : ""),
                   kErrorAccessDenied};
}

}  // namespace

RecordStream::~RecordStream() {
    if (ownFd_) TheDisk().Close(fd_);
}

Failed RecordStream::Open(const std::string& path) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = TheDisk().Open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return FailureOfErrno(errno);
        // Set before the checks below, so that the destructor closes a refused entry too.
        ownFd_ = true;
    }
    struct stat st;
    if (TheDisk().Describe(fd_, st) != 0) return FailureOfErrno(errno);
    stream_ = !S_ISREG(st.st_mode);
    return NotReadable(st.st_mode);
}

Failed RecordStream::Read(std::span<std::uint8_t> bytes, std::int64_t& got) {
    got = 0;
    while (got < static_cast<std::int64_t>(bytes.size())) {
        if (at_ == chunk_.size()) {
            chunk_.resize(kChunk);
            const ssize_t n = TheDisk().Read(fd_, chunk_.data(), chunk_.size());
            // Cut to what came: after an end or an error the chunk is empty, and the next call
            // asks the input again.
            chunk_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            at_ = 0;
            if (n < 0) return FailureOfErrno(errno);
            if (n == 0) break;
        }
        // With 100-byte records, 655 use 65,500 bytes of a full chunk; the next takes the last 36,
        // then 64 from the following chunk.
        const std::size_t n = std::min(chunk_.size() - at_, bytes.size() - static_cast<std::size_t>(got));
        std::copy_n(chunk_.begin() + static_cast<std::ptrdiff_t>(at_), n, bytes.begin() + got);
        at_ += n;
        got += static_cast<std::int64_t>(n);
    }
    return std::nullopt;
}

}  // namespace nv
