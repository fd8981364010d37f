// nvaccounts: the account editor over "USER.NRV" in the current directory.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/accountapply.h"
#include "accounts/accountrestore.h"
#include "accounts/accountsrun.h"
#include "console/console.h"
#include "store/accountfile.h"
#include "record/accountrecord.h"
#include "store/dosname.h"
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
            "       nvaccounts --restore COPY [--record N[,N...]] [-n | --dry-run]\n"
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
            "(a night's USER.N01 .. USER.N07), or with --record only those records, the\n"
            "same way; it takes only a player file, names the copy's night, and first keeps\n"
            "USER.NRV as it stands as USER.R01, whose restore undoes it. --dry-run lists the\n"
            "changes and writes nothing. The lines of the audit go to the system log, or\n"
            "where none listens to AUDIT.LOG beside USER.NRV.\n"
            "Exit status: 0 when done; 1 without a terminal; 2 for an unknown argument or a\n"
            "USER.NRV that cannot be read; 3 for a document or a copy refused (nothing\n"
            "written); 65 for a journal beside USER.NRV that is damaged or another file's;\n"
            "73 when no APPLY.JNL can be made beside USER.NRV (nothing written); 75 when a\n"
            "night holds USER.NRV or waits to be finished; NNN after \"Runtime error NNN\";\n"
            "255 after Ctrl-C; 128 + the signal after SIGTERM, SIGHUP or SIGQUIT.\n"
            "See nvaccounts(1).\n",
};

// What the arguments ask: the editor, an apply of a document, or a restore of a copy (of the
// records given, or all).
struct Arguments {
    std::optional<std::string> apply, restore;
    std::optional<std::vector<std::int64_t>> records;
    bool dryRun = false;
};

[[noreturn]] void RefuseArguments(std::string_view why) {
    std::cerr << "nvaccounts: " << why << "; see nvaccounts --help.\n";
    nv::EndProgram(nv::kStatusBadArgument);
}

// "3,17,250": record numbers, each once, in the order given.
std::vector<std::int64_t> RecordNumbers(std::string_view list) {
    std::vector<std::int64_t> records;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view part = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const std::optional<int> n = nv::CountArgument(part, std::numeric_limits<int>::max());
        if (!n) {
            RefuseArguments("--record takes record numbers such as 3 or 3,17,250, not " + nv::ShownName(std::string(list)));
        }
        if (std::find(records.begin(), records.end(), *n) == records.end()) records.push_back(*n);
        if (comma == std::string_view::npos) return records;
        start = comma + 1;
    }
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
        } else if (argument == "--record" && !arguments.records) {
            if (i + 1 == argc) RefuseArguments("--record needs record numbers, such as 3 or 3,17,250");
            arguments.records = RecordNumbers(argv[++i]);
        } else if (argument == "-n" || argument == "--dry-run") {
            arguments.dryRun = true;
        } else {
            nv::RefuseArgument(kInfo, argument);
        }
    }
    if (arguments.dryRun && !arguments.apply && !arguments.restore) RefuseArguments("--dry-run is for --apply and --restore");
    if (arguments.records && !arguments.restore) RefuseArguments("--record is for --restore");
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
    std::istream& document = documentPath == "-" ? std::cin : named;
    const int status = nv::ApplyDocument(file, document, dryRun, std::cout, std::cerr, nv::AuditLog(file.Path()));
    std::cout.flush();
    nv::EndProgram(status);
}

[[noreturn]] void Restore(const nv::RestoreRequest& request) {
    nv::AccountFile file;
    OpenAccounts(file, "nothing was restored");
    const int status = nv::RestoreAccounts(file, request, std::cout, std::cerr, nv::AuditLog(file.Path()));
    std::cout.flush();
    nv::EndProgram(status);
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = ReadArguments(argc, argv);
    if (arguments.apply) Apply(*arguments.apply, arguments.dryRun);
    if (arguments.restore) Restore({*arguments.restore, arguments.records.value_or(std::vector<std::int64_t>()), arguments.dryRun});
    if (!nv::TerminalUsable()) nv::EndWithoutTerminal(kInfo.name);
    nv::AccountFile file;
    OpenAccounts(file, "nothing to edit");
    nv::ConsoleIo io = nv::OpenConsoleIo({.requireFullSize = true, .mouse = true, .centred = true, .resizeKeys = true});
    if (!io.onTerminal) nv::EndWithoutTerminal(kInfo.name);
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::RunAccountsProgram(console, file, nv::AuditLog(file.Path()));
    console.SetBackColor(nv::kBlack);
    console.ClearWindow();
    nv::EndProgram(0);
}
