// What each program does first, before it opens any file.
#pragma once

#include "program/programinfo.h"

namespace nv {

// Descriptors 0, 1 and 2 made open, on /dev/null where they were closed, so that no data file
// can ever become a standard stream; and an exception that nothing catches (memory gone, a
// fault of ours) made a run-time error, which ends the program through its one way out with
// the terminal given back: 203 for memory, as for any other.
void PrepareProgram();

// The opening of every program: PrepareProgram, then the arguments read from the program's
// table (--help and --version answered; anything wrong refused).
GivenArguments StartProgram(int argc, char** argv, const ProgramInfo& info);

}  // namespace nv
