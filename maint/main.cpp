// nvmaint: the nightly maintenance run over "USER.NRV" in the current directory.
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "data/dosname.h"
#include "data/logfile.h"
#include "maint/nightlyrun.h"
#include "program/programend.h"
#include "program/programinfo.h"
#include "program/startup.h"
#include "terminal/terminal.h"

namespace {

constexpr nv::ProgramInfo kInfo{
    .name = "nvmaint",
    .version = "2.10",
    .help = "Usage: nvmaint [-n | --dry-run] [--again] [--keep N] | -h | --help | --version\n"
            "The nightly maintenance run over USER.NRV in the current directory: pays each\n"
            "serviced account one night's interest, takes the 4 % safe-deposit charge and\n"
            "sets the daily turns back to 0, writing each record back in place. One night a\n"
            "day: a run that finds tonight's night paid pays nothing and says when it was.\n"
            "  -n, --dry-run  the same pass and report, on a copy: nothing is written\n"
            "  --again        one more night, though tonight's is paid\n"
            "  --keep N       the nights' copies of USER.NRV kept, USER.N01 the file as this\n"
            "                 night found it (7 unless said; 0 makes none; at most 99)\n"
            "On a terminal a key pressed during the run pauses after each account (Enter goes\n"
            "on); without one the report is written as plain lines and nothing waits.\n"
            "SIGTERM, SIGHUP and SIGQUIT end the run only once every record is served.\n"
            "A night cut short (Ctrl-C, an error, a kill, a power cut) is finished by the\n"
            "next run, from NIGHT.JNL beside USER.NRV: no account is paid twice.\n"
            "Exit status: 0 when done (also when tonight's night was paid, or with no\n"
            "USER.NRV, said on stderr); 2 for an unknown argument; 65 when NIGHT.JNL or\n"
            "APPLY.JNL is damaged or not USER.NRV's; 73 when no NIGHT.JNL can be made (nothing\n"
            "done); 75 when another night runs, or a save holds USER.NRV; NNN after \"Runtime\n"
            "error NNN\"; 255 after Ctrl-C; 143 after SIGTERM, 129 after SIGHUP, 131 after\n"
            "SIGQUIT. See nvmaint(1).\n",
    .flagShort = "-n",
    .flagLong = "--dry-run",
};

struct Arguments {
    nv::NightMode mode = nv::NightMode::real;
    int keep = nv::kKeptNights;
    bool again = false;
};

// -n, --again and --keep N; anything else refused before any file is opened.
Arguments ReadArguments(int argc, char** argv) {
    nv::PrepareProgram();
    nv::AnswerStandardOptions(argc, argv, kInfo);
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == kInfo.flagShort || argument == kInfo.flagLong) {
            arguments.mode = nv::NightMode::dryRun;
            continue;
        }
        if (argument == "--again") {
            arguments.again = true;
            continue;
        }
        const std::string_view count = argument == "--keep" && i + 1 < argc ? argv[i + 1] : "";
        const std::optional<int> keep = nv::CountArgument(count, nv::kMostKeptNights);
        if (!keep) {
            nv::RefuseArgument(kInfo, argument == "--keep" ? std::string("--keep ") + std::string(count) : std::string(argument));
        }
        arguments.keep = *keep;
        ++i;
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    const auto [mode, keep, again] = ReadArguments(argc, argv);
    const std::string path = nv::FindDosName(nv::kAccountFileName, kInfo.name);
    nv::ConsoleIo io = nv::OpenConsoleIo({.endSignals = nv::EndSignals::finishFirst, .program = kInfo.name});
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::EndProgram(nv::RunNightly(console, path, {.mode = mode, .onTerminal = io.onTerminal, .keep = keep, .again = again, .log = nv::LogBeside("nvmaint", path)}));
}
