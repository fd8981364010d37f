#include "common/ioerror.h"

#include <cerrno>

#include "common/runtimeerror.h"

namespace nv {

namespace {
int gPending = 0;
}

void SetIoError(int code) {
    if (gPending == 0) gPending = code;  // the first failure is the one that is reported
}

bool IoErrorPending() { return gPending != 0; }

int TakeIoError() {
    const int code = gPending;
    gPending = 0;
    return code;
}

void CheckIoError(SourcePlace where) {
    if (const int code = TakeIoError()) RaiseRuntimeError(code, where);
}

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
