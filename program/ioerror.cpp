/*
 * Turns errno values into the program's own error numbers and words, and writes whole buffers,
 * reporting trouble as a Failure that carries both.
 */
#include "program/ioerror.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "program/runtimeerror.h"

namespace nv {

int IoErrorFromErrno(int error) {
    switch (error) {
        case ENOENT: return kErrorFileNotFound;
        case ENOTDIR: return kErrorPathNotFound;
        case EMFILE:
        case ENFILE: return kErrorTooManyOpenFiles;
        case EROFS: return kErrorWriteProtected;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return kErrorDiskWrite;
        case EBADF: return kErrorFileNotOpen;
        case EIO: return kErrorDevice;
        default: return kErrorAccessDenied;  // EACCES, EPERM, EISDIR and the rest
    }
}

std::string ErrnoText(int error) {
    // Copied into a string first, since strerror's own text must not be modified.
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

Failure FailureOfErrno(int errnoValue) { return {ErrnoText(errnoValue), IoErrorFromErrno(errnoValue)}; }

// A write may take only part: if 4 of 10 bytes go out, the view shrinks to the last 6 and the loop
// goes on. Empty input succeeds without a call.
Failed WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = RetryInterrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (n < 0) return FailureOfErrno(errno);
        // Without this a write that takes nothing would repeat forever; errno holds no reason
        // here, so the words are given.
        if (n == 0) return Failure{"nothing was taken", kErrorDiskWrite};
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

}  // namespace nv
