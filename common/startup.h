// What each program does first, before it opens any file, and the lines it leaves for the sysop
// on standard error.
#pragma once

#include <string>

namespace nv {

// Descriptors 0, 1 and 2 are made open, on /dev/null where they were closed, so that no data
// file can ever become a standard stream; and the held notices are written when the program
// ends (after the terminal is given back, which is done before the end handlers run).
void PrepareStandardStreams();

// One line for standard error, written when the program ends, so that on a terminal it stays
// on the screen after the program's own screens are gone.
void NoteForSysop(std::string line);

}  // namespace nv
