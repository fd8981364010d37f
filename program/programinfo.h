// The arguments every program of the project shares: --help (-h) and --version; and, for a
// program that reads no others, the refusal of anything else, so that no argument is ever taken
// for a night or an edit nobody asked for.
#pragma once

#include <optional>
#include <string_view>

#include "program/exitstatus.h"

namespace nv {

struct ProgramInfo {
    std::string_view name;     // "nvmaint"
    std::string_view version;  // the program's own, as its screens show it
    std::string_view help;     // the text of --help, ending in a line end
    // The one flag of the program's own, if it has one: "-n", "--dry-run".
    std::string_view flagShort = {};
    std::string_view flagLong = {};
};

// Prints the help or the version and ends with status 0 when an argument asks for one;
// returns otherwise. Touches no file.
void AnswerStandardOptions(int argc, char** argv, const ProgramInfo& info);

// For a program that reads no arguments but the standard options and its own flag: answers
// those, refuses any other with one line on standard error and status 2, and tells whether
// the flag was given. Touches no file.
bool ReadProgramArguments(int argc, char** argv, const ProgramInfo& info);
// An option's count ("--keep 3"): its digits alone, from 0 to `most`; nothing otherwise.
std::optional<int> CountArgument(std::string_view text, int most);

// The refusal of an argument: one line on standard error, status 2.
[[noreturn]] void RefuseArgument(const ProgramInfo& info, std::string_view argument);

}  // namespace nv
