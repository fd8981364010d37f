// nvmaint: the nightly maintenance run over "USER.NRV" in the current directory.
#include <unistd.h>

#include <string>

#include "bulletin/bulletin.h"
#include "console/console.h"
#include "store/dosname.h"
#include "store/logfile.h"
#include "maint/nightlyrun.h"
#include "maint/nvmaintinfo.h"
#include "program/programend.h"
#include "program/ioerror.h"
#include "program/startup.h"
#include "terminal/terminal.h"

namespace {

// The initial values are what a run without options does; ReadArguments replaces just those the
// command line names.
struct Arguments {
    nv::NightMode mode = nv::NightMode::real;
    int keep = nv::kKeptNights;
    bool again = false;
    bool quiet = false;
    bool bulletins = true;
    nv::BulletinOptions bulletin;
};

Arguments ReadArguments(int argc, char** argv) {
    const nv::GivenArguments given = nv::StartProgram(argc, argv, nv::kNvmaintInfo);
    Arguments arguments;
    if (given.Has("--dry-run")) arguments.mode = nv::NightMode::dryRun;
    arguments.again = given.Has("--again");
    arguments.quiet = given.Has("--quiet");
    arguments.bulletins = !given.Has("--no-bulletins");
    // A missing option falls back on the value already in place. --keep 0 counts as given, and
    // makes the night keep no copy.
    arguments.keep = given.Count("--keep").value_or(arguments.keep);
    arguments.bulletin.top = given.Count("--top").value_or(arguments.bulletin.top);
    if (const auto folder = given.Value("--bulletins")) arguments.bulletin.folder = *folder;
    return arguments;
}

// The night's line for the system log; on standard output too when the report is quiet, as the
// one line a log of the nights keeps.
nv::LineSink NightLog(bool quiet, const std::string& path) {
    // Captured by value below, as the returned sink is called long after this function has ended.
    nv::LineSink system = nv::LogBeside("nvmaint", path);
    if (!quiet) return system;
    return [system](const std::string& line) {
        system(line);
        // A failed write is told to the sysop and the run goes on: the system log was handed the
        // line first.
        if (const nv::Failed failed = nv::WriteAll(STDOUT_FILENO, line + "\n")) {
            nv::NoteForSysop("nvmaint: the night's line could not be written (" + failed->words + ").");
        }
    };
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = ReadArguments(argc, argv);
    const std::string path = nv::FindDosName(nv::kAccountFileName, nv::kNvmaintInfo.name);
    // --quiet turns the console report off here, and NightLog then puts the night's line on
    // standard output in its place.
    nv::ConsoleIo io = nv::OpenConsoleIo(
        {.endSignals = nv::EndSignals::finishFirst, .program = nv::kNvmaintInfo.name, .report = !arguments.quiet});
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::NightOptions options{.mode = arguments.mode, .onTerminal = io.onTerminal, .keep = arguments.keep,
                             .again = arguments.again, .log = NightLog(arguments.quiet, path)};
    if (arguments.bulletins) {
        // Holds `arguments` by reference, which works because RunNightly is done with the options
        // before main ends. It is called after a real night has been committed, so a dry run
        // writes no bulletins.
        options.afterNight = [&arguments](nv::AccountFile& file) { nv::WriteBulletins(file, arguments.bulletin); };
    }
    const nv::RunEnd end = nv::RunNightly(console, path, options);
    nv::EndProgram(end.status, end.lastLine);
}
