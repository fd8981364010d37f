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
#include "accounts/nvaccountsinfo.h"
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

// What the arguments ask: the editor, an apply of a document, or a restore of a copy (of the
// records given, or all).
struct Arguments {
    // Both unset means the editor; main looks at apply first.
    std::optional<std::string> apply, restore;
    // Unset when --record was not given. RecordNumbers gives back at least one number, so the
    // empty list main puts in its place can only mean that no record was named.
    std::optional<std::vector<std::int64_t>> records;
    bool dryRun = false;
};

[[noreturn]] void RefuseArguments(std::string_view why) { nv::RefuseArguments(nv::kNvaccountsInfo, why); }

// "3,17,250": record numbers, each once, in the order given.
std::vector<std::int64_t> RecordNumbers(std::string_view list) {
    std::vector<std::int64_t> records;
    // Each turn takes the text up to the next comma, or the rest when there is none. "3,17,3"
    // gives 3, then 17 from position 2, then 3 from position 5, which is dropped as a duplicate:
    // the result is 3, 17. After a trailing comma start equals the length, which substr allows, so
    // an empty part goes to CountArgument like any other.
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view part = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const std::optional<int> n = nv::CountArgument(part, std::numeric_limits<int>::max());
        if (!n) {
            // The message shows the whole list, not just the part that failed. RefuseArguments
            // does not return, so n holds a value below.
            RefuseArguments("--record takes record numbers such as 3 or 3,17,250, not '" + nv::ShownName(std::string(list)) + "'");
        }
        if (std::find(records.begin(), records.end(), *n) == records.end()) records.push_back(*n);
        if (comma == std::string_view::npos) return records;
        start = comma + 1;
    }
}

Arguments ReadArguments(int argc, char** argv) {
    const nv::GivenArguments given = nv::StartProgram(argc, argv, nv::kNvaccountsInfo);
    Arguments arguments{
        .apply = given.Value("--apply"), .restore = given.Value("--restore"), .records = {}, .dryRun = given.Has("--dry-run")};
    // The list is read before the options are checked against each other, so a malformed list is
    // refused for its form even when --restore is missing too.
    if (const auto records = given.Value("--record")) arguments.records = RecordNumbers(*records);
    // Without this check main would go on to the editor, which takes no notice of dryRun and can
    // save.
    if (arguments.dryRun && !arguments.apply && !arguments.restore) RefuseArguments("--dry-run is for --apply and --restore");
    if (arguments.records && !arguments.restore) RefuseArguments("--record is for --restore");
    return arguments;
}

// Returns only with the file open for editing; otherwise it prints the problem, ending in
// nothingDone, and ends the program. Callers therefore use the file without a check of their own.
void OpenAccounts(nv::AccountFile& file, std::string_view nothingDone) {
    const std::string path = nv::FindDosName(nv::kAccountFileName, nv::kNvaccountsInfo.name);
    if (const auto opening = file.Open(path, nv::AccountFileUse::edit); opening != nv::AccountFileOpening::opened) {
        nv::NoteForSysop("nvaccounts: " + nv::AccountFileProblem(file, opening, path) + "; " + std::string(nothingDone) + ".");
        nv::EndProgram(nv::kStatusCannotRead);
    }
}

// The document is opened before USER.NRV, so a wrong path ends the run before the account file is
// touched.
[[noreturn]] void Apply(const std::string& documentPath, bool dryRun) {
    std::ifstream named;
    if (documentPath != "-") {
        // On Linux a folder can be opened for reading and fails only at the first read, so it is
        // caught here. The error_code form does not throw: a path that cannot be examined counts
        // as no folder, and the open below reports it.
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
    const nv::RunEnd end = nv::ApplyDocument(file, document, dryRun, std::cout, std::cerr, nv::AuditLog(file.Path()));
    std::cout.flush();
    nv::EndProgram(end.status, end.lastLine);
}

[[noreturn]] void Restore(const nv::RestoreRequest& request) {
    nv::AccountFile file;
    OpenAccounts(file, "nothing was restored");
    const nv::RunEnd end = nv::RestoreAccounts(file, request, std::cout, std::cerr, nv::AuditLog(file.Path()));
    std::cout.flush();
    nv::EndProgram(end.status, end.lastLine);
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = ReadArguments(argc, argv);
    // Apply and Restore do not return, so what follows them runs for the editor alone.
    if (arguments.apply) Apply(*arguments.apply, arguments.dryRun);
    if (arguments.restore) Restore({*arguments.restore, arguments.records.value_or(std::vector<std::int64_t>()), arguments.dryRun});
    // Checked before USER.NRV is opened, so a run without a terminal ends with that message
    // whatever state the file is in.
    if (!nv::TerminalUsable()) nv::EndProgram(nv::SayNoTerminal(nv::kNvaccountsInfo.name));
    nv::AccountFile file;
    OpenAccounts(file, "nothing to edit");
    nv::ConsoleIo io = nv::OpenConsoleIo({.requireFullSize = true, .mouse = true, .centred = true, .resizeKeys = true});
    if (!io.onTerminal) nv::EndProgram(nv::SayNoTerminal(nv::kNvaccountsInfo.name));
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    const nv::RunEnd end = nv::RunAccountsProgram(console, file, nv::AuditLog(file.Path()));
    nv::EndProgram(end.status, end.lastLine);
}
