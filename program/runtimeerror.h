// The run-time error: the one way a failure that the program does not handle ends it.
#pragma once

#include <string>

#include "program/errornumbers.h"
#include "program/programend.h"
#include "program/sourceplace.h"

namespace nv {

// "Runtime error 205 at 1A2B:00F1." without the line end. The place is a number of the source
// file (a 16-bit hash of its name) and the line, so a report can be traced to the code that
// raised it and stays the same from build to build.
std::string FormatRuntimeError(int code, SourcePlace where);

// The run's end with that run-time error: status = code, the error line with CR LF last on
// standard output.
RunEnd RuntimeErrorEnd(int code, SourcePlace where = SourcePlace::current());

// Ends the program through its one way out (EndProgram): the pending output shown and the
// terminal given back first, then the error line with CR LF on standard output; status = code.
[[noreturn]] void RaiseRuntimeError(int code,
                                    SourcePlace where = SourcePlace::current());

}  // namespace nv
