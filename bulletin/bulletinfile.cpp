// The bulletins' inputs and their files: the accounts, the BBS's name and the date, and the two
// files the nightly run leaves for the BBS.
#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "bulletin/bulletin.h"
#include "config/configfile.h"
#include "store/dosname.h"
#include "store/filereplace.h"
#include "store/recordfile.h"
#include "record/shortstring.h"
#include "program/programend.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The BBS's name as CONFIG.NRV holds it; none where there is no such file or it cannot be read.
// Only read: the nightly run never opens the configuration for writing.
std::string BbsNameIn(const std::string& configPath) {
    RecordFile file;
    ConfigRecord record;
    if (!Succeeded(file.OpenToRead(configPath)) || !Succeeded(file.Read(0, record.bytes))) return {};
    return std::string(GetShortString(record.bytes, config_field::kBbsName));
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16];
    if (::localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) return {};
    return text;
}

void SayUnwritten(const std::string& which, const std::string& folder, const Failure& failure) {
    const std::string shown = ShownName(FolderOf(AbsolutePath(folder + "/" + kAnsiBulletinName)));
    NoteForSysop("nvmaint: " + which + " could not be written in " + shown + " (" + failure.words +
                 "); the night is done all the same.");
}

}  // namespace

Failed TakeAccounts(AccountFile& file, Standings& standings) {
    AccountRecord record;
    if (file.Use() == AccountFileUse::stream) {
        std::int64_t got = 0;
        for (std::int64_t n = 0;; ++n) {
            if (Failed failed = file.ReadNextRecord(record, got)) return failed;
            if (got != AccountFile::kRecordSize) return std::nullopt;
            standings.Take(n, record);
        }
    }
    std::vector<std::uint8_t> bytes;  // one read, as the night reads the file it found
    if (Failed failed = file.ReadWhole(bytes)) return failed;
    for (std::int64_t n = 0; n < file.RecordCount(); ++n) {
        std::copy_n(bytes.begin() + n * AccountFile::kRecordSize, record.bytes.size(), record.bytes.begin());
        standings.Take(n, record);
    }
    return std::nullopt;
}

BulletinHeading HeadingBeside(const std::string& accountPath, std::string_view program) {
    const std::string folder = FolderOf(accountPath);
    const std::string config = folder + "/" + FindDosName(kConfigFileName, program, folder);
    return {BbsNameIn(config), Today()};
}

void WriteBulletins(AccountFile& file, const BulletinOptions& options) {
    const std::string folder = options.folder.empty() ? FolderOf(file.Path()) : options.folder;
    Standings standings(options.top);
    if (const Failed failed = TakeAccounts(file, standings)) {
        NoteForSysop("nvmaint: no bulletins were written: " + NameOf(file.Path()) + " could not be read again (" +
                     failed->words + "); the night is done all the same.");
        return;
    }
    const BulletinHeading heading = HeadingBeside(file.Path(), "nvmaint");
    struct Written {
        std::string name;
        Failed failed;
    };
    std::vector<Written> written;
    constexpr std::pair<BulletinStyle, const char*> kFiles[] = {{BulletinStyle::ansi, kAnsiBulletinName},
                                                                 {BulletinStyle::ascii, kAsciiBulletinName}};
    for (const auto& [style, name] : kFiles) {
        const std::string found = FindDosName(name, "nvmaint", folder);
        const std::string text = BulletinText(standings, style, heading);
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        written.push_back({found, ReplaceFileLike(folder + "/" + found, bytes, file.Owner())});
    }
    // Both failing alike (a folder that takes no file) is one line.
    if (written[0].failed && written[1].failed && written[0].failed->words == written[1].failed->words) {
        const std::string both = ShownName(written[0].name) + " and " + ShownName(written[1].name);
        SayUnwritten("the bulletins " + both, folder, *written[0].failed);
        return;
    }
    for (const Written& w : written) {
        if (w.failed) SayUnwritten("the bulletin " + ShownName(w.name), folder, *w.failed);
    }
}

}  // namespace nv
