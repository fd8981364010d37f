// nvaccounts: the account editor over "USER.NRV" in the current directory.
#include <string>

#include "accounts/accountsrun.h"
#include "console/console.h"
#include "data/accountfile.h"
#include "data/accountrecord.h"
#include "data/dosname.h"
#include "program/programend.h"
#include "program/programinfo.h"
#include "program/shownname.h"
#include "program/startup.h"
#include "terminal/terminal.h"

namespace {

constexpr nv::ProgramInfo kInfo{
    .name = "nvaccounts",
    .version = "1.0",
    .help = "Usage: nvaccounts [-h | --help | --version]\n"
            "The account editor of USER.NRV in the current directory; it needs a terminal\n"
            "of at least 80 x 24. The list shows every account: Up, Down, PgUp, PgDn, Home,\n"
            "End and a click move, typed letters find a name, Enter opens the account's\n"
            "form, Esc leaves.\n"
            "On the form Tab and Shift+Tab move, Alt with the highlighted letter jumps, F10\n"
            "saves that one record in place, Esc goes back without saving. A save never\n"
            "overwrites an account that changed since its form was opened.\n"
            "Exit status: 0 when done; 1 without a terminal; 2 for an unknown argument or a\n"
            "USER.NRV that cannot be read; NNN after \"Runtime error NNN\"; 255 after Ctrl-C;\n"
            "128 + the signal after SIGTERM, SIGHUP or SIGQUIT. See nvaccounts(1).\n",
};

constexpr int kCannotReadStatus = 2;

}  // namespace

int main(int argc, char** argv) {
    nv::StartProgram(argc, argv, kInfo);
    if (!nv::TerminalUsable()) nv::EndWithoutTerminal(kInfo.name);
    const std::string path = nv::FindDosName(nv::kAccountFileName, kInfo.name);
    nv::AccountFile file;
    if (const auto opening = file.Open(path, nv::AccountFileUse::edit); opening != nv::AccountFileOpening::opened) {
        nv::NoteForSysop("nvaccounts: " + nv::AccountFileProblem(file, opening, path) + "; nothing to edit.");
        nv::EndProgram(kCannotReadStatus);
    }
    nv::ConsoleIo io = nv::OpenConsoleIo({.requireFullSize = true, .mouse = true});
    if (!io.onTerminal) nv::EndWithoutTerminal(kInfo.name);
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::RunAccountsProgram(console, file);
    console.SetBackColor(nv::kBlack);
    console.ClearWindow();
    nv::EndProgram(0);
}
