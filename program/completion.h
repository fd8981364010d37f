// The shell's completion of a program's arguments, written from the program's table of options,
// so that what Tab offers is what the program reads.
#pragma once

#include <string>

#include "program/programinfo.h"

namespace nv {

// A bash completion script for the program: its options (and -h, --help, --version) where a
// word begins with "-"; after an option that takes a value, its choices, folders for a DIR,
// files for a FILE or a COPY, nothing for a count; files where the program takes one.
std::string BashCompletion(const ProgramInfo& info);

}  // namespace nv
