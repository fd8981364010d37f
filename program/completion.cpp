/*
 * Builds the bash completion script as text in one pass over the option table. The loop fills two
 * strings side by side: the words offered after a dash, and the case arms that answer for the
 * option before the cursor. The fixed lines of the shell function are then put around them, with
 * the arms first, since an option still waiting for its value decides what fits.
 */
#include "program/completion.h"

#include <algorithm>

namespace nv {

namespace {

// What compgen offers for an option's value: "-W 'ansi ascii'", "-d", "-f"; nothing for a
// count or a list of numbers.
std::string ValueWords(std::string_view value) {
    if (value.find('|') != std::string_view::npos) {
        std::string words = "-W '";
        words += value;
        std::replace(words.begin(), words.end(), '|', ' ');
        return words += '\'';
    }
    if (value == "DIR") return "-d";
    if (value == "FILE" || value == "COPY") return "-f";
    return {};
}

}  // namespace

std::string BashCompletion(const ProgramInfo& info) {
    const std::string name(info.name);
    std::string options = "-h --help --version";
    std::string values;
    for (const Option& option : info.options) {
        if (!option.shortName.empty()) (options += ' ') += option.shortName;
        (options += ' ') += option.name;
        // A flag gets no arm, so the word after it is completed as if it stood alone.
        if (option.value.empty()) continue;
        ((values += "        ") += option.name) += ") ";
        if (const std::string words = ValueWords(option.value); !words.empty()) {
            ((values += "COMPREPLY=($(compgen ") += words) += " -- \"$cur\")); ";
        }
        // The return stands in the arm even when nothing is offered, so that after a count the
        // script does not fall through to offering files.
        values += "return ;;\n";
    }
    std::string script = "# bash completion for " + name + ", written from its table of options when it was built\n";
    script += "_" + name + "() {\n";
    script += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n";
    script += "    case $prev in\n" + values + "    esac\n";
    script += "    if [[ $cur == -* ]]; then\n";
    script += "        COMPREPLY=($(compgen -W '" + options + "' -- \"$cur\"))\n";
    script += "        return\n";
    script += "    fi\n";
    if (!info.file.empty()) script += "    COMPREPLY=($(compgen -f -- \"$cur\"))\n";
    script += "}\n";
    script += "complete -o filenames -F _" + name + " " + name + "\n";
    return script;
}

}  // namespace nv
