// nvconfig: the editor of "CONFIG.NRV" in the current directory.
#include "config/configfile.h"
#include "config/configrun.h"
#include "config/nvconfiginfo.h"
#include "console/console.h"
#include "store/dosname.h"
#include "program/programend.h"
#include "program/programinfo.h"
#include "program/startup.h"
#include "terminal/terminal.h"
#include "program/runtimeerror.h"

int main(int argc, char** argv) {
    nv::StartProgram(argc, argv, nv::kNvconfigInfo);
    if (!nv::TerminalUsable()) nv::EndProgram(nv::SayNoTerminal(nv::kNvconfigInfo.name));
    // A save goes back to the name the file was found under.
    const std::string path = nv::FindDosName(nv::kConfigFileName, nv::kNvconfigInfo.name);
    // Before anything is shown: a damaged file ends the program on a plain terminal.
    auto [record, failed] = nv::LoadConfig(path);
    if (failed) nv::RaiseRuntimeError(failed->error);
    nv::ConsoleIo io = nv::OpenConsoleIo({.requireFullSize = true, .mouse = true});
    if (!io.onTerminal) nv::EndProgram(nv::SayNoTerminal(nv::kNvconfigInfo.name));
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    const nv::RunEnd end = nv::RunConfigProgram(console, record, path);
    nv::EndProgram(end.status, end.lastLine);
}
