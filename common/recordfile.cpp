/*
 * Opens an existing file and moves whole byte ranges at given offsets, returning 0 or a run-time
 * error number. The descriptor is -1 while closed, which the other calls check. Each transfer
 * carries its own offset, so no file position is shared between calls.
 */
#include "recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ioerror.h"
#include "runtimeerror.h"

namespace nv {

int RecordFile::OpenExisting(const std::string& path) {
    // The old file goes first, so after a failed open no file is open.
    Close();
    do {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0 ? 0 : IoErrorFromErrno(errno);
}

std::int64_t RecordFile::Size() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    // What is not a regular file, such as a device, counts as empty; -1 is kept for failure.
    return S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
}

int RecordFile::Read(std::int64_t offset, std::span<std::uint8_t> bytes) const {
    if (fd_ < 0) return kErrorFileNotOpen;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return IoErrorFromErrno(errno);
        // The file ended before the span was full: 100 bytes asked at offset 950 of a 1000-byte
        // file fail after 50, which stay in the span.
        if (n == 0) return kErrorDiskRead;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int RecordFile::Write(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return kErrorFileNotOpen;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return IoErrorFromErrno(errno);
        if (n == 0) return kErrorDiskWrite;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

void RecordFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second Close harmless.
    fd_ = -1;
}

}  // namespace nv
