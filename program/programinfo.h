// The arguments of every program of the project, read one way from each program's table of
// options: --help (-h) and --version; GNU's forms of the program's own ("--keep=3", "--keep 3",
// in any order around the file, "--" ending them); and the refusal of anything else, naming what
// is wrong, so that no argument is ever taken for a night or an edit nobody asked for.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/exitstatus.h"

namespace nv {

// One option of a program. What it takes is named as --help names it: none for a flag; "N" for
// a count (from `least` to `most`); words between bars for a choice ("ansi|ascii"); anything
// else is text the program reads itself ("FILE", "DIR", "N[,N...]").
struct Option {
    std::string_view name;            // "--keep"
    std::string_view shortName = {};  // "-n"
    std::string_view value = {};      // "N", "DIR", "ansi|ascii"; empty for a flag
    std::string_view needs = {};      // what a bare one lacks, as its refusal says it: "a count"
    int least = 0, most = 0;          // a count's range
    // Options of one group exclude each other (--json and --csv); 0 is no group.
    int group = 0;
};

struct ProgramInfo {
    std::string_view name;     // "nvmaint"
    std::string_view version;  // the program's own, as its screens show it
    std::string_view help;     // the text of --help, ending in a line end
    std::span<const Option> options = {};
    std::string_view file = {};  // the one file it may be given, as --help names it ("FILE"); empty: none
};

// The options given, each by its table entry with its value, and the file, if any.
struct GivenArguments {
    std::vector<std::pair<const Option*, std::string>> options;
    std::optional<std::string> file;

    bool Has(std::string_view name) const;
    // The value of the last one given of that name.
    std::optional<std::string> Value(std::string_view name) const;
    std::optional<int> Count(std::string_view name) const;
};

// Prints the help or the version and ends with status 0 when an argument asks for one;
// returns otherwise. Touches no file.
void AnswerStandardOptions(int argc, char** argv, const ProgramInfo& info);

// The standard options answered, then the program's own read from its table: anything that is
// not in it, a value missing or out of its range, a flag given a value, two of one group, a
// file where the program takes none or a second one, refused with one line on standard error
// and status 2. Touches no file.
GivenArguments ReadArguments(int argc, char** argv, const ProgramInfo& info);

// An option's count ("--keep 3"): its digits alone, from 0 to `most`; nothing otherwise.
std::optional<int> CountArgument(std::string_view text, int most);

// The refusal of the arguments: "nvmaint: <why>; see nvmaint --help." on standard error, status 2.
[[noreturn]] void RefuseArguments(const ProgramInfo& info, std::string_view why);

}  // namespace nv
