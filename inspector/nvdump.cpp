// nvdump: what USER.NRV or CONFIG.NRV holds, as a table or as JSON. It only reads.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "store/backups.h"
#include "store/dosname.h"
#include "store/journal.h"
#include "record/shortstring.h"
#include "inspector/dumps.h"
#include "program/programend.h"
#include "program/programinfo.h"
#include "program/shownname.h"
#include "program/startup.h"

namespace {

constexpr nv::ProgramInfo kInfo{
    .name = "nvdump",
    .version = "1.0",
    .help = "Usage: nvdump [--json | --csv] [--user | --config | --journal] FILE\n"
            "       nvdump --summary [--json] FILE\n"
            "       nvdump --bulletin ansi|ascii [--top N] FILE\n"
            "Lists what a Norvane file holds, without changing it: the accounts of USER.NRV\n"
            "or of a copy of it (a night's USER.N01 .. USER.N07, a restore's USER.R01):\n"
            "record, name, state, balance, safe deposit, rate, daily turns; every setting\n"
            "of CONFIG.NRV by its label in nvconfig; or a journal (NIGHT.JNL, APPLY.JNL):\n"
            "its kind, state, beginning, the USER.NRV it belongs to, and its entries. The\n"
            "kind of file follows from its name, found in any case as DOS finds it; --user,\n"
            "--config or --journal says it for a file named otherwise, and for a pipe or\n"
            "standard input (FILE \"-\"), which are read to their end.\n"
            "--json prints the same as JSON, each amount as the shortest decimal that reads\n"
            "back to its six bytes, each account with a version for nvaccounts --apply;\n"
            "--csv the same values as CSV (RFC 4180): a header, then a row for each.\n"
            "--summary gives the economy at a glance: accounts by state, the money in the\n"
            "game (exact sums, medians, the largest), the ten richest, a histogram of the\n"
            "balances, the accounts the form could not take as they are.\n"
            "--bulletin writes the player file's score bulletin on stdout, byte for byte as\n"
            "nvmaint writes SCORES.ANS (ansi) or SCORES.ASC (ascii) after a night: the top\n"
            "10 players (--top N: 1 to 999) by net worth, the BBS's name from the CONFIG.NRV\n"
            "beside FILE. A file named *.ANS or *.ASC is shown as a terminal shows it: code\n"
            "page 437 in the locale's characters, colours kept, other escapes dropped.\n"
            "Exit status: 0; 3 when something damaged was shown; 65 when a journal no\n"
            "program applies (damaged, or another USER.NRV's) was shown or lies beside the\n"
            "player file; 2 when the file cannot be read (a folder, no such file...) and\n"
            "for a usage error. See nvdump(1).\n",
};

enum class Kind { unknown, user, config, journal, bulletin };

Kind KindOfName(const std::string& path) {
    const std::string name = nv::UpperStr(nv::NameOf(path));
    // USER.NRV, the nights' copies of it (USER.N01 .. USER.N99), and the one a restore kept.
    const bool copy = nv::BackupNumberOf(path) || name == nv::NameOf(nv::RestoreUndoPath(nv::kAccountFileName));
    if (name == "USER.NRV" || copy) return Kind::user;
    if (name == "CONFIG.NRV") return Kind::config;
    if (name == nv::kNightJournalName || name == nv::kApplyJournalName) return Kind::journal;
    if (name.ends_with(".ANS") || name.ends_with(".ASC")) return Kind::bulletin;
    return Kind::unknown;
}

[[noreturn]] void Usage(std::string_view problem) {
    std::cerr << "nvdump: " << problem << "\nUsage: nvdump [--json | --csv] [--user | --config | --journal] FILE\n"
              << "       nvdump --summary [--json] FILE\n"
              << "       nvdump --bulletin ansi|ascii [--top N] FILE\n";
    nv::EndProgram(nv::kStatusBadArgument);
}

// The game's file as DOS finds it: a name in no case is that file in any case.
std::string FoundAsDos(const std::string& path) {
    const std::string name = nv::NameOf(path);
    if (path == "-" || name.empty()) return path;
    // The path as given, its last entry replaced by the one found.
    return path.substr(0, path.size() - name.size()) + nv::FindDosName(name, kInfo.name, nv::FolderOf(path));
}

}  // namespace

int main(int argc, char** argv) {
    nv::PrepareProgram();
    nv::AnswerStandardOptions(argc, argv, kInfo);
    nv::DumpForm form = nv::DumpForm::table;
    Kind kind = Kind::unknown;
    bool summary = false;
    std::optional<nv::BulletinStyle> bulletin;
    std::optional<int> top;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
        if (argument == "--bulletin") {
            if (value != "ansi" && value != "ascii") Usage("--bulletin is ansi or ascii");
            bulletin = value == "ansi" ? nv::BulletinStyle::ansi : nv::BulletinStyle::ascii;
            ++i;
        } else if (argument == "--top") {
            top = nv::CountArgument(value, nv::kMostBulletinTop);
            if (!top || *top == 0) Usage("--top is a count from 1 to 999");
            ++i;
        } else if (argument == "--json") {
            form = nv::DumpForm::json;
        } else if (argument == "--csv") {
            form = nv::DumpForm::csv;
        } else if (argument == "--summary") {
            summary = true;
        } else if (argument == "--user") {
            kind = Kind::user;
        } else if (argument == "--config") {
            kind = Kind::config;
        } else if (argument == "--journal") {
            kind = Kind::journal;
        } else if (argument.starts_with("--") || !path.empty()) {
            Usage("unexpected argument " + nv::ShownName(argument));
        } else {
            path = argument;
        }
    }
    if (path.empty()) Usage("no file named");
    // A folder is no file of either kind, whatever its name: said as a file that cannot be read.
    if (std::error_code ignored; path != "-" && std::filesystem::is_directory(path, ignored)) {
        std::cerr << "nvdump: " << nv::ShownName(nv::AbsolutePath(path)) << " is a folder, not a file\n";
        nv::EndProgram(nv::kStatusCannotRead);
    }
    if (kind == Kind::unknown) kind = KindOfName(path);
    if (kind == Kind::unknown) Usage("say --user, --config or --journal for " + nv::ShownName(path));
    if (summary && (kind != Kind::user || form == nv::DumpForm::csv)) Usage("--summary is of a player file, as a table or --json");
    if ((bulletin || top) && (kind != Kind::user || !bulletin || summary || form != nv::DumpForm::table)) {
        Usage("--bulletin (and its --top) is of a player file, alone");
    }
    if (kind == Kind::bulletin && (summary || form != nv::DumpForm::table)) Usage("a bulletin file is shown as it is");
    path = FoundAsDos(path);
    if (bulletin || kind == Kind::bulletin) {
        const int status = bulletin ? nv::DumpBulletin(path, *bulletin, top.value_or(nv::kBulletinTop), std::cout, std::cerr)
                                    : nv::ShowBulletinFile(path, nv::ChooseCharacterSet(), std::cout, std::cerr);
        std::cout.flush();
        nv::EndProgram(status);
    }
    if (summary) {
        const int status = nv::DumpSummary(path, form, nv::ChooseCharacterSet(), std::cout, std::cerr);
        std::cout.flush();
        nv::EndProgram(status);
    }
    const int status = kind == Kind::user     ? nv::DumpAccounts(path, form, std::cout, std::cerr)
                       : kind == Kind::config ? nv::DumpConfig(path, form, std::cout, std::cerr)
                                              : nv::DumpJournal(path, form, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    nv::EndProgram(status);
}
