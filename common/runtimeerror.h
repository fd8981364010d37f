// The run-time error: the one way a failure that the program does not handle ends it.
#pragma once

#include <string>

#include "common/sourceplace.h"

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

// Called first when a run-time error ends the program: the console layer puts its pending output
// on the screen and gives the terminal back, so the error line lands on a sane terminal.
using RuntimeErrorHook = void (*)();
void SetRuntimeErrorHook(RuntimeErrorHook hook);

// "Runtime error 205 at 1A2B:00F1." without the line end. The place is a number of the source
// file (a 16-bit hash of its name) and the line, so a report can be traced to the code that
// raised it and stays the same from build to build.
std::string FormatRuntimeError(int code, SourcePlace where);

// Runs the hook, writes the error line with CR LF to standard output, ends with status = code.
[[noreturn]] void RaiseRuntimeError(int code,
                                    SourcePlace where = SourcePlace::current());

}  // namespace nv
