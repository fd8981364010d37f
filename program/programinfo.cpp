#include "program/programinfo.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/programend.h"
#include "program/shownname.h"

#ifndef NV_TOOLS_VERSION
#define NV_TOOLS_VERSION "unknown"
#endif

namespace nv {

void AnswerStandardOptions(int argc, char** argv, const ProgramInfo& info) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fwrite(info.help.data(), 1, info.help.size(), stdout);
        } else if (argument == "--version") {
            std::printf("%.*s %.*s (Norvane sysop tools %s)\n", static_cast<int>(info.name.size()),
                        info.name.data(), static_cast<int>(info.version.size()), info.version.data(),
                        NV_TOOLS_VERSION);
        } else {
            continue;
        }
        EndProgram(std::fflush(stdout) == 0 ? kStatusDone : 1);
    }
}

void RefuseArgument(const ProgramInfo& info, std::string_view argument) {
    const std::string line = std::string(info.name) + ": unknown argument '" + ShownName(argument) + "'; see " +
                             std::string(info.name) + " --help.\n";
    std::fputs(line.c_str(), stderr);
    EndProgram(kStatusBadArgument);
}

std::optional<int> CountArgument(std::string_view text, int most) {
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 0 || count > most) {
        return std::nullopt;
    }
    return count;
}

bool ReadProgramArguments(int argc, char** argv, const ProgramInfo& info) {
    AnswerStandardOptions(argc, argv, info);
    bool flag = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!info.flagLong.empty() && (argument == info.flagShort || argument == info.flagLong)) {
            flag = true;
            continue;
        }
        RefuseArgument(info, argument);
    }
    return flag;
}

}  // namespace nv
