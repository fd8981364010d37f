/*
 * Reads a command line against a program's option table and ends the program with a one-line
 * refusal at the first thing that does not fit. Help and version are answered before anything else
 * is judged. The options are then gathered in order, values being paired with those that wait for
 * one, and only when all arguments are placed are the values checked. The result points into the
 * table, which must therefore outlive it.
 */
#include "program/programinfo.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/programend.h"
#include "program/shownname.h"

#ifndef NV_TOOLS_VERSION
#define NV_TOOLS_VERSION "unknown"
#endif

namespace nv {

namespace {

std::string Quoted(std::string_view argument) {
    std::string quoted(1, '\'');
    quoted += ShownName(argument);
    quoted += '\'';
    return quoted;
}

// Gives a pointer into the table itself, or null; CheckGroup relies on the same option giving the
// same pointer, whichever of its names was used.
const Option* FindOption(const ProgramInfo& info, std::string_view name) {
    const auto found = std::find_if(info.options.begin(), info.options.end(), [name](const Option& option) {
        return option.name == name || (!option.shortName.empty() && option.shortName == name);
    });
    return found == info.options.end() ? nullptr : &*found;
}

bool IsCount(const Option& option) { return option.value == "N"; }
bool IsChoice(const Option& option) { return option.value.find('|') != std::string_view::npos; }

// "ansi|ascii" as a refusal says it: "ansi or ascii".
std::string ChoiceWords(std::string_view choices) {
    // The last bar is replaced first, so that only the earlier ones become commas: "a|b|c" gives
    // "a,b or c". The text must hold a bar, which IsChoice has settled before the call.
    std::string words(choices);
    const std::size_t bar = words.rfind('|');
    words.replace(bar, 1, " or ");
    std::replace(words.begin(), words.end(), '|', ',');
    return words;
}

// Compares whole pieces between bars, so a part of a choice does not pass. For "ansi|ascii" and
// "ascii", the first piece ends at bar 4 and differs; the search goes on from 5, finds no further
// bar and matches the rest.
bool IsChoiceOf(std::string_view choices, std::string_view value) {
    for (std::size_t start = 0;;) {
        const std::size_t bar = choices.find('|', start);
        if (choices.substr(start, bar == std::string_view::npos ? bar : bar - start) == value) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

void CheckValue(const ProgramInfo& info, const Option& option, const std::string& value) {
    const std::string name(option.name);
    // Empty covers both an option that never got a value and one written as "--keep=". Text
    // options have no other check here.
    if (value.empty()) RefuseArguments(info, name + " needs " + std::string(option.needs));
    if (IsCount(option)) {
        const std::optional<int> count = CountArgument(value, option.most);
        // CountArgument bounds the count by 0 and `most` only, so `least` is tested here, after
        // the test that there is a count to read.
        if (!count || *count < option.least) {
            RefuseArguments(info, name + " takes " + std::to_string(option.least) + " to " + std::to_string(option.most) +
                                      ", not " + Quoted(value));
        }
    } else if (IsChoice(option) && !IsChoiceOf(option.value, value)) {
        RefuseArguments(info, name + " takes " + ChoiceWords(option.value) + ", not " + Quoted(value));
    }
}

// Runs before the new option is added, so it meets only earlier ones. Repeating the same option is
// allowed, since the pointers are then equal.
void CheckGroup(const ProgramInfo& info, const GivenArguments& given, const Option& option) {
    if (option.group == 0) return;
    for (const auto& [other, value] : given.options) {
        if (other->group == option.group && other != &option) {
            RefuseArguments(info, std::string(other->name) + " and " + std::string(option.name) + " cannot go together");
        }
    }
}

void TakeFile(const ProgramInfo& info, GivenArguments& given, std::string_view argument) {
    if (info.file.empty()) {
        RefuseArguments(info, Quoted(argument) + ": " + std::string(info.name) + " takes no file, it works in the current folder");
    }
    if (given.file) RefuseArguments(info, "one file at a time: " + Quoted(*given.file) + " or " + Quoted(argument));
    given.file = std::string(argument);
}

}  // namespace

void AnswerStandardOptions(int argc, char** argv, const ProgramInfo& info) {
    // The whole line is scanned before any option is judged, so --help is answered even beside an
    // unknown option. After "--" the same word is an ordinary argument.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return;
        if (argument == "--help" || argument == "-h") {
            std::fwrite(info.help.data(), 1, info.help.size(), stdout);
        } else if (argument == "--version") {
            std::printf("%.*s %.*s (Norvane sysop tools %s)\n", static_cast<int>(info.name.size()),
                        info.name.data(), static_cast<int>(info.version.size()), info.version.data(),
                        NV_TOOLS_VERSION);
        } else {
            continue;
        }
        // Flushed here so that output that could not be written shows in the exit status.
        EndProgram(std::fflush(stdout) == 0 ? kStatusDone : 1);
    }
}

void RefuseArguments(const ProgramInfo& info, std::string_view why) {
    const std::string line = std::string(info.name) + ": " + std::string(why) + "; see " + std::string(info.name) + " --help.\n";
    std::fputs(line.c_str(), stderr);
    EndProgram(kStatusBadArgument);
}

std::optional<int> CountArgument(std::string_view text, int most) {
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The end test refuses trailing text such as "3x", and the error test covers text with no
    // number and numbers too large for an int.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 0 || count > most) {
        return std::nullopt;
    }
    return count;
}

// An option's value is the text after its "=", or else the next argument that is no option of
// the table: "--apply -n -" is "--apply -" with -n, as "--apply - -n" is.
GivenArguments ReadArguments(int argc, char** argv, const ProgramInfo& info) {
    AnswerStandardOptions(argc, argv, info);
    GivenArguments given;
    // Indexes rather than pointers, because given.options may move its elements as it grows. The
    // oldest waiting option is served first.
    std::vector<std::size_t> waiting;  // the options given that still wait for their value
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        const bool plain = optionsEnded || argument == "-" || !argument.starts_with("-");
        // While an option waits, a dashed word the table does not know is its value: "--keep -5"
        // hands "-5" to --keep, and the range check then refuses it. With nothing waiting, the
        // same word is an unknown option.
        if (plain || (!waiting.empty() && !FindOption(info, argument.substr(0, argument.find('='))))) {
            if (waiting.empty()) {
                TakeFile(info, given, argument);
            } else {
                given.options[waiting.front()].second = argument;
                waiting.erase(waiting.begin());
            }
            continue;
        }
        // Only long options are split at "="; "-n=3" is looked up whole.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
        const std::string_view name = argument.substr(0, equals);
        const Option* option = FindOption(info, name);
        if (!option) RefuseArguments(info, "unknown option " + Quoted(name));
        if (option->value.empty() && equals != std::string_view::npos) {
            RefuseArguments(info, std::string(option->name) + " takes no value");
        }
        CheckGroup(info, given, *option);
        const bool valueHere = option->value.empty() || equals != std::string_view::npos;
        // The empty string holds the place until a value arrives; if none does, CheckValue finds
        // it still empty.
        given.options.emplace_back(option, valueHere && !option->value.empty() ? std::string(argument.substr(equals + 1)) : "");
        if (!valueHere) waiting.push_back(given.options.size() - 1);
    }
    // Checked only now, since a value may come several arguments after its option.
    for (const auto& [option, value] : given.options) {
        if (!option->value.empty()) CheckValue(info, *option, value);
    }
    return given;
}

// Compares the full name alone, which also finds an option given by its short name, as the table
// entry is what was stored.
bool GivenArguments::Has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [name](const auto& given) { return given.first->name == name; });
}

std::optional<std::string> GivenArguments::Value(std::string_view name) const {
    // Searched from the back, so of "--keep=3 --keep=5" the answer is 5.
    const auto last = std::find_if(options.rbegin(), options.rend(), [name](const auto& given) { return given.first->name == name; });
    if (last == options.rend()) return std::nullopt;
    return last->second;
}

std::optional<int> GivenArguments::Count(std::string_view name) const {
    const std::optional<std::string> value = Value(name);
    // The option's own range was applied by ReadArguments, so only the limit of int is left to
    // give.
    return value ? CountArgument(*value, std::numeric_limits<int>::max()) : std::nullopt;
}

}  // namespace nv
