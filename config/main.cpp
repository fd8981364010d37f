// nvconfig: the editor of "CONFIG.NRV" in the current directory.
#include "config/configfile.h"
#include "config/configrun.h"
#include "console/console.h"
#include "store/dosname.h"
#include "program/programend.h"
#include "program/programinfo.h"
#include "program/startup.h"
#include "terminal/terminal.h"
#include "program/runtimeerror.h"

namespace {

constexpr nv::ProgramInfo kInfo{
    .name = "nvconfig",
    .version = "3.01",
    .help = "Usage: nvconfig [-h | --help | --version]\n"
            "The full-screen editor of CONFIG.NRV in the current directory; it needs a\n"
            "terminal of at least 80 x 24. Enter leaves the banner. Tab and Shift+Tab move\n"
            "between the settings, Alt with the highlighted letter jumps to one, Ins switches\n"
            "between overwrite and insert. F10 saves, Esc leaves without saving.\n"
            "Exit status: 0 when done, with or without a save; 1 without a terminal; 2 for an\n"
            "unknown argument; NNN after \"Runtime error NNN\" (100 a damaged file, 5 a\n"
            "read-only one, 150 a read-only file system, 101 a full disk); 255 after Ctrl-C\n"
            "(on the form it is only noted until the form ends); 128 + the signal after\n"
            "SIGTERM, SIGHUP or SIGQUIT. See nvconfig(1).\n",
};

}  // namespace

int main(int argc, char** argv) {
    nv::StartProgram(argc, argv, kInfo);
    if (!nv::TerminalUsable()) nv::EndWithoutTerminal(kInfo.name);
    // A save goes back to the name the file was found under.
    const std::string path = nv::FindDosName(nv::kConfigFileName, kInfo.name);
    // Before anything is shown: a damaged file ends the program on a plain terminal.
    auto [record, failed] = nv::LoadConfig(path);
    if (failed) nv::RaiseRuntimeError(failed->error);
    nv::ConsoleIo io = nv::OpenConsoleIo({.requireFullSize = true, .mouse = true});
    if (!io.onTerminal) nv::EndWithoutTerminal(kInfo.name);
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::RunConfigProgram(console, record, path);
    nv::EndProgram(0);
}
