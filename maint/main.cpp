// nvmaint: the nightly maintenance run over "USER.NRV" in the current directory.
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "bulletin/bulletin.h"
#include "console/console.h"
#include "store/dosname.h"
#include "store/logfile.h"
#include "maint/nightlyrun.h"
#include "program/programend.h"
#include "program/ioerror.h"
#include "program/programinfo.h"
#include "program/startup.h"
#include "terminal/terminal.h"

namespace {

constexpr nv::ProgramInfo kInfo{
    .name = "nvmaint",
    .version = "2.10",
    .help = "Usage: nvmaint [-n | --dry-run] [--again] [--quiet] [--keep N] [--top N]\n"
            "               [--bulletins DIR | --no-bulletins] | -h | --help | --version\n"
            "The nightly maintenance run over USER.NRV in the current directory: pays each\n"
            "serviced account one night's interest, takes the 4 % safe-deposit charge and\n"
            "sets the daily turns back to 0, writing each record back in place. One night a\n"
            "day: a run that finds tonight's night paid pays nothing and says when it was.\n"
            "  -n, --dry-run    the same pass and report, on a copy: nothing is written\n"
            "  --again          one more night, though tonight's is paid\n"
            "  --quiet          no report: only the night's line (as in the system log) on\n"
            "                   stdout; what the sysop must know still goes to stderr\n"
            "  --keep N         the nights' copies of USER.NRV kept, USER.N01 the file as\n"
            "                   this night found it: 7 unless said, 0 makes none, at most 99\n"
            "  --bulletins DIR  where each night writes its score bulletins for the BBS,\n"
            "                   SCORES.ANS (ANSI) and SCORES.ASC (plain): beside USER.NRV\n"
            "                   unless said\n"
            "  --top N          the players they rank (10 unless said; 1 to 999)\n"
            "  --no-bulletins   writes none\n"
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
    bool quiet = false;
    bool bulletins = true;
    nv::BulletinOptions bulletin;
};

// -n, --again, --quiet, --no-bulletins, and --keep N, --top N, --bulletins DIR; anything else
// refused before any file is opened.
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
        if (argument == "--quiet") {
            arguments.quiet = true;
            continue;
        }
        if (argument == "--no-bulletins") {
            arguments.bulletins = false;
            continue;
        }
        const bool valued = argument == "--keep" || argument == "--top" || argument == "--bulletins";
        const std::string_view value = valued && i + 1 < argc ? argv[i + 1] : "";
        if (argument == "--bulletins" && !value.empty()) {
            arguments.bulletin.folder = value;
            ++i;
            continue;
        }
        const bool top = argument == "--top";
        const std::optional<int> count = nv::CountArgument(value, top ? nv::kMostBulletinTop : nv::kMostKeptNights);
        if (!count || (top && *count == 0)) {
            nv::RefuseArgument(kInfo, valued ? std::string(argument) + " " + std::string(value) : std::string(argument));
        }
        if (top) {
            arguments.bulletin.top = *count;
        } else {
            arguments.keep = *count;
        }
        ++i;
    }
    return arguments;
}

// The night's line for the system log; on standard output too when the report is quiet, as the
// one line a log of the nights keeps.
nv::LineSink NightLog(bool quiet, const std::string& path) {
    nv::LineSink system = nv::LogBeside("nvmaint", path);
    if (!quiet) return system;
    return [system](const std::string& line) {
        system(line);
        if (const nv::Failed failed = nv::WriteAll(STDOUT_FILENO, line + "\n")) {
            nv::NoteForSysop("nvmaint: the night's line could not be written (" + failed->words + ").");
        }
    };
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = ReadArguments(argc, argv);
    const std::string path = nv::FindDosName(nv::kAccountFileName, kInfo.name);
    nv::ConsoleIo io = nv::OpenConsoleIo(
        {.endSignals = nv::EndSignals::finishFirst, .program = kInfo.name, .report = !arguments.quiet});
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::NightOptions options{.mode = arguments.mode, .onTerminal = io.onTerminal, .keep = arguments.keep,
                             .again = arguments.again, .log = NightLog(arguments.quiet, path)};
    if (arguments.bulletins) {
        options.afterNight = [&arguments](nv::AccountFile& file) { nv::WriteBulletins(file, arguments.bulletin); };
    }
    nv::EndProgram(nv::RunNightly(console, path, options));
}
