// The error numbers of the conventions: what a run-time error line names and the exit status
// says. The I/O errors come from errno through IoErrorFromErrno (ioerror.h).
#pragma once

namespace nv {

// Numbers the programs can meet.
enum RuntimeErrorCode : int {
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorDiskRead = 100,
    kErrorDiskWrite = 101,
    kErrorFileNotOpen = 103,
    kErrorWriteProtected = 150,
    kErrorDevice = 162,
    kErrorDivisionByZero = 200,
    kErrorOutOfMemory = 203,
    kErrorOverflow = 205,
};

}  // namespace nv
