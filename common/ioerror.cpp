/*
 * Turns an errno into the run-time error number for a failed file operation. Several errnos share
 * a number, and unlisted ones count as access denied, so the result is never 0, which stands for
 * success.
 */
#include "common/ioerror.h"

#include <cerrno>

#include "common/runtimeerror.h"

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

}  // namespace nv
