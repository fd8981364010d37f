// The pending I/O error: a failed file operation records its number here instead of ending the
// program. While it is pending, console text output and line reads are skipped; a test turns it
// into the run-time error with that number.
#pragma once

#include "common/sourceplace.h"

namespace nv {

void SetIoError(int code);
bool IoErrorPending();
// The pending number, now cleared; 0 when none was pending.
int TakeIoError();
// Ends the program with the pending number as its run-time error; returns when none is pending.
void CheckIoError(SourcePlace where = SourcePlace::current());

// The number of the conventions for an operating-system errno.
int IoErrorFromErrno(int error);

}  // namespace nv
