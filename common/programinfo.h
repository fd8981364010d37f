// --help and --version, the same for every program of the project. Any other argument is
// ignored, so that a scheduler that passes arguments still gets the program's usual run.
#pragma once

#include <string_view>

namespace nv {

struct ProgramInfo {
    std::string_view name;     // "nvmaint"
    std::string_view version;  // the program's own, as its screens show it
    std::string_view help;     // the text of --help, ending in a line end
};

// Prints the help or the version and ends with status 0 when the arguments ask for one;
// returns otherwise. Touches no file.
void AnswerStandardOptions(int argc, char** argv, const ProgramInfo& info);

}  // namespace nv
