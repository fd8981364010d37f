// nvdump: what USER.NRV or CONFIG.NRV holds, as a table or as JSON. It only reads.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "config/configfile.h"
#include "store/backups.h"
#include "store/dosname.h"
#include "store/journal.h"
#include "record/shortstring.h"
#include "inspector/dumps.h"
#include "inspector/nvdumpinfo.h"
#include "program/programend.h"
#include "program/programinfo.h"
#include "program/shownname.h"
#include "program/startup.h"

namespace {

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

[[noreturn]] void Usage(std::string_view problem) { nv::RefuseArguments(nv::kNvdumpInfo, problem); }

// The game's file as DOS finds it: a name in no case is that file in any case.
std::string FoundAsDos(const std::string& path) {
    const std::string name = nv::NameOf(path);
    if (path == "-" || name.empty()) return path;
    // The path as given, its last entry replaced by the one found.
    return path.substr(0, path.size() - name.size()) + nv::FindDosName(name, nv::kNvdumpInfo.name, nv::FolderOf(path));
}

}  // namespace

int main(int argc, char** argv) {
    const nv::GivenArguments given = nv::StartProgram(argc, argv, nv::kNvdumpInfo);
    // A listing to a file or a pipe goes out 64 KiB at a time, as the file is read (a terminal
    // keeps its lines as they come).
    static char outputRoom[65536];
    if (isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, outputRoom, _IOFBF, sizeof outputRoom);
    const nv::DumpForm form = given.Has("--json") ? nv::DumpForm::json : given.Has("--csv") ? nv::DumpForm::csv : nv::DumpForm::table;
    Kind kind = given.Has("--user") ? Kind::user : given.Has("--config") ? Kind::config : given.Has("--journal") ? Kind::journal : Kind::unknown;
    const bool summary = given.Has("--summary");
    const std::optional<std::string> style = given.Value("--bulletin");
    std::optional<nv::BulletinStyle> bulletin;
    if (style) bulletin = *style == "ansi" ? nv::BulletinStyle::ansi : nv::BulletinStyle::ascii;
    const std::optional<int> top = given.Count("--top");
    // As the other programs do: the current folder's file of the kind asked (USER.NRV unless
    // said) when none is named.
    std::string path = given.file.value_or(kind == Kind::config    ? nv::kConfigFileName
                                           : kind == Kind::journal ? nv::kNightJournalName
                                                                   : nv::kAccountFileName);
    // A folder is no file of either kind, whatever its name: said as a file that cannot be read.
    if (std::error_code ignored; path != "-" && std::filesystem::is_directory(path, ignored)) {
        std::cerr << "nvdump: " << nv::ShownName(nv::AbsolutePath(path)) << " is a folder, not a file\n";
        nv::EndProgram(nv::kStatusCannotRead);
    }
    if (kind == Kind::unknown) kind = KindOfName(path);
    if (kind == Kind::unknown) {
        // A file that is not there is said as missing, whatever its name, as the readers say it.
        if (std::error_code ignored; path != "-" && !std::filesystem::exists(FoundAsDos(path), ignored)) {
            const std::string where = nv::AbsolutePath(path);
            std::cerr << "nvdump: no " << nv::ShownName(nv::NameOf(where)) << " in " << nv::ShownName(nv::FolderOf(where)) << "\n";
            nv::EndProgram(nv::kStatusCannotRead);
        }
        Usage("say --user, --config or --journal for " + nv::ShownName(path));
    }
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
