// nvaccounts: the account editor over "USER.NRV" in the current directory.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/accountapply.h"
#include "accounts/accountsrun.h"
#include "console/console.h"
#include "data/accountfile.h"
#include "data/accountrecord.h"
#include "data/dosname.h"
#include "program/ioerror.h"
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
            "       nvaccounts --apply FILE [-n | --dry-run]\n"
            "       nvaccounts --restore COPY [-n | --dry-run]\n"
            "The account editor of USER.NRV in the current directory; it needs a terminal\n"
            "of at least 80 x 24. The list shows every account, as many as the terminal has\n"
            "rows for: Up, Down, PgUp, PgDn, Home, End and a click move, typed letters find\n"
            "a name, Enter opens the account's form, Esc leaves.\n"
            "On the form Tab and Shift+Tab move, Alt with the highlighted letter jumps, F10\n"
            "saves that one record in place, Esc goes back without saving. A save never\n"
            "overwrites an account that changed since its form was opened.\n"
            "--apply reads a document of nvdump --json (FILE, or - for standard input), as\n"
            "edited with jq or by hand, and writes the fields it changes, with the form's\n"
            "rules; all or nothing. --restore puts back the accounts of a copy of USER.NRV\n"
            "(a night's USER.N01 .. USER.N07) the same way. --dry-run lists the changes and\n"
            "writes nothing.\n"
            "Exit status: 0 when done; 1 without a terminal; 2 for an unknown argument or a\n"
            "USER.NRV that cannot be read; 3 for a document refused (nothing written); 73\n"
            "when no APPLY.JNL can be made beside USER.NRV (nothing written); 75 when a night\n"
            "holds USER.NRV or waits to be finished; NNN after \"Runtime error NNN\"; 255\n"
            "after Ctrl-C; 128 + the signal after SIGTERM, SIGHUP or SIGQUIT.\n"
            "See nvaccounts(1).\n",
};

// What the arguments ask: the editor, or an apply of a document.
struct Arguments {
    std::optional<std::string> apply, restore;
    bool dryRun = false;
};

[[noreturn]] void RefuseArguments(std::string_view why) {
    std::cerr << "nvaccounts: " << why << "; see nvaccounts --help.\n";
    nv::EndProgram(nv::kStatusBadArgument);
}

Arguments ReadArguments(int argc, char** argv) {
    nv::PrepareProgram();
    nv::AnswerStandardOptions(argc, argv, kInfo);
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--apply" && !arguments.apply && !arguments.restore) {
            if (i + 1 == argc) RefuseArguments("--apply needs a file, or - for standard input");
            arguments.apply = argv[++i];
        } else if (argument == "--restore" && !arguments.apply && !arguments.restore) {
            if (i + 1 == argc) RefuseArguments("--restore needs a copy of USER.NRV, such as USER.N01");
            arguments.restore = argv[++i];
        } else if (argument == "-n" || argument == "--dry-run") {
            arguments.dryRun = true;
        } else {
            nv::RefuseArgument(kInfo, argument);
        }
    }
    if (arguments.dryRun && !arguments.apply && !arguments.restore) RefuseArguments("--dry-run is for --apply and --restore");
    return arguments;
}

void OpenAccounts(nv::AccountFile& file, std::string_view nothingDone) {
    const std::string path = nv::FindDosName(nv::kAccountFileName, kInfo.name);
    if (const auto opening = file.Open(path, nv::AccountFileUse::edit); opening != nv::AccountFileOpening::opened) {
        nv::NoteForSysop("nvaccounts: " + nv::AccountFileProblem(file, opening, path) + "; " + std::string(nothingDone) + ".");
        nv::EndProgram(nv::kStatusCannotRead);
    }
}

[[noreturn]] void Apply(const std::string& documentPath, bool dryRun) {
    std::ifstream named;
    if (documentPath != "-") {
        if (std::error_code ignored; std::filesystem::is_directory(documentPath, ignored)) {
            nv::NoteForSysop("nvaccounts: " + nv::ShownName(documentPath) + " is a folder, not a document.");
            nv::EndProgram(nv::kStatusCannotRead);
        }
        named.open(documentPath, std::ios::binary);
        if (!named) {
            nv::NoteForSysop("nvaccounts: cannot read " + nv::ShownName(documentPath) + ": " + nv::ErrnoText(errno) + ".");
            nv::EndProgram(nv::kStatusCannotRead);
        }
    }
    nv::AccountFile file;
    OpenAccounts(file, "nothing was applied");
    const int status = nv::ApplyDocument(file, documentPath == "-" ? std::cin : named, dryRun, std::cout, std::cerr);
    std::cout.flush();
    nv::EndProgram(status);
}

[[noreturn]] void Restore(const std::string& copyPath, bool dryRun) {
    nv::AccountFile file;
    OpenAccounts(file, "nothing was restored");
    const int status = nv::RestoreAccounts(file, copyPath, dryRun, std::cout, std::cerr);
    std::cout.flush();
    nv::EndProgram(status);
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = ReadArguments(argc, argv);
    if (arguments.apply) Apply(*arguments.apply, arguments.dryRun);
    if (arguments.restore) Restore(*arguments.restore, arguments.dryRun);
    if (!nv::TerminalUsable()) nv::EndWithoutTerminal(kInfo.name);
    nv::AccountFile file;
    OpenAccounts(file, "nothing to edit");
    nv::ConsoleIo io = nv::OpenConsoleIo({.requireFullSize = true, .mouse = true, .centred = true, .resizeKeys = true});
    if (!io.onTerminal) nv::EndWithoutTerminal(kInfo.name);
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::RunAccountsProgram(console, file);
    console.SetBackColor(nv::kBlack);
    console.ClearWindow();
    nv::EndProgram(0);
}
