// nvconfig: the editor of "CONFIG.NRV" in the current directory.
#include <cstdio>

#include "configfile.h"
#include "configrun.h"
#include "console.h"
#include "terminal.h"

namespace {

constexpr int kNoTerminalStatus = 1;

[[noreturn]] void NeedTerminal() {
    std::fputs("nvconfig: this is a full-screen program; run it on a terminal.\n", stderr);
    std::exit(kNoTerminalStatus);
}

}  // namespace

int main() {
    if (!nv::TerminalUsable()) NeedTerminal();
    // Before anything is shown: a damaged file ends the program on a plain terminal.
    nv::ConfigRecord record = nv::LoadConfig();
    nv::ConsoleIo io = nv::OpenConsoleIo({.requireFullSize = true});
    if (!io.onTerminal) NeedTerminal();
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::RunConfigProgram(console, record, nv::kConfigFileName);
    console.EndProgram(0);
}
