/*
 * Puts accounts of USER.NRV back to the bytes an earlier copy holds. RestoreAccounts reads the
 * copy whole into memory, has CopyProblem test it, and lets PlanRecords collect the records that
 * differ, which go through the same WriteEdits as a document's edits. The file's present state is
 * kept between planning and writing, so that if this fails no account is written. Records are
 * matched by number, and accounts beyond the copy's end are left alone.
 */
#include "accounts/accountrestore.h"

#include <sys/stat.h>

#include <algorithm>
#include <ostream>

#include "accounts/editwrite.h"
#include "record/accountfields.h"
#include "store/backups.h"
#include "store/dosname.h"
#include "record/shortstring.h"
#include "program/exitstatus.h"
#include "program/shownname.h"

namespace nv {

namespace {

constexpr auto kRecordSize = static_cast<std::size_t>(AccountFile::kRecordSize);

// The copy's bytes, front to back, as a stream reads them; the words of a read that failed.
Failed ReadCopy(AccountFile& copy, std::vector<std::uint8_t>& bytes) {
    AccountRecord record;
    // got is how many bytes the last read gave: a full record means there may be more, a shorter
    // one or 0 ends the copy. Two records and 10 bytes take three reads, and the 10 are kept for
    // CopyProblem to judge.
    for (std::int64_t got = 0;;) {
        if (Failed failed = copy.ReadNextRecord(record, got)) return failed;
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.begin() + got);
        if (got != AccountFile::kRecordSize) return std::nullopt;
    }
}

// n must be below the copy's count of whole records, which PlanRecords checks before it calls.
AccountRecord RecordOf(std::span<const std::uint8_t> copy, std::int64_t n) {
    AccountRecord record;
    std::copy_n(copy.begin() + n * AccountFile::kRecordSize, record.bytes.size(), record.bytes.begin());
    return record;
}

// The records asked, checked against the copy; the edits of those that differ.
std::optional<std::string> PlanRecords(const AccountFile& file, std::span<const std::uint8_t> copy,
                                       std::span<const std::int64_t> asked, EditPlan& plan) {
    const auto count = static_cast<std::int64_t>(copy.size() / kRecordSize);
    std::vector<std::int64_t> records(asked.begin(), asked.end());
    // No numbers asked means every whole record of the copy.
    if (records.empty()) {
        for (std::int64_t n = 0; n < count; ++n) records.push_back(n);
    }
    AccountRecord now;
    for (const std::int64_t n : records) {
        const std::string record = "record " + std::to_string(n);
        if (n >= count) return record + " is not in the copy (its records are 0 to " + std::to_string(count - 1) + ")";
        if (Failed failed = file.ReadRecord(n, now)) return record + " of USER.NRV cannot be read: " + failed->words;
        const AccountRecord kept = RecordOf(copy, n);
        // Whole records are compared, bytes outside the fields included, and equal ones make no
        // edit, so restoring the same copy again right away plans nothing.
        if (now.bytes == kept.bytes) {
            ++plan.left;
        } else {
            plan.edits.push_back({n, now, kept});
        }
    }
    return std::nullopt;
}

// The part record at the file's end, which no program writes: a night's copy of the file has it
// too. None where the file cannot be read whole.
std::vector<std::uint8_t> TailNow(const AccountFile& file) {
    std::vector<std::uint8_t> bytes;
    if (!Succeeded(file.ReadWhole(bytes))) return {};
    bytes.erase(bytes.begin(), bytes.begin() + file.RecordCount() * AccountFile::kRecordSize);
    return bytes;
}

// The file as it stands kept as USER.R01 beside it, before the restore writes: its whole
// records, which are all a restore writes.
Failed KeepUndoCopy(const AccountFile& file) {
    std::vector<AccountRecord> records;
    if (Failed failed = file.ReadRecordsNow(records)) return failed;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records.size() * kRecordSize);
    for (const AccountRecord& record : records) bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    return KeepCopy(RestoreUndoPath(file.Path()), bytes, file.Owner());
}

}  // namespace

// Gives the reason the copy cannot be used, or nothing when it can. The size is tested before the
// names, which keeps the loop's reads inside the span.
std::optional<std::string> CopyProblem(std::span<const std::uint8_t> copy, std::int64_t recordsNow,
                                       std::span<const std::uint8_t> tailNow) {
    if (copy.empty()) return "it is empty";
    const std::size_t part = copy.size() % kRecordSize;
    // A part record is accepted only when it equals the file's own, byte for byte. The lengths are
    // compared first, so std::equal covers the same number of bytes on both sides: a copy with 5
    // bytes over needs a file that ends in the same 5.
    const bool fileTail = part != 0 && part == tailNow.size() && std::equal(tailNow.begin(), tailNow.end(), copy.end() - part);
    // The first test catches a copy that is nothing but a part record: it could equal the file's
    // tail and still hold no account.
    if (copy.size() < kRecordSize || (part != 0 && !fileTail)) {
        return "its " + std::to_string(copy.size()) + " bytes are no whole number of " + std::to_string(kRecordSize) +
               "-byte records, as a player file of the game's is";
    }
    const auto count = static_cast<std::int64_t>(copy.size() / kRecordSize);
    if (count > recordsNow) {
        return "it holds " + Accounts(count) + "and USER.NRV " + std::to_string(recordsNow) +
               ": a copy of the file never holds more than the file";
    }
    const FieldSpan name = account_field::kAccountName;
    for (std::int64_t n = 0; n < count; ++n) {
        // The name's first byte is its length and the rest its text, so a span of 26 bytes allows
        // lengths of 0 to 25.
        const std::size_t length = copy[static_cast<std::size_t>(n) * kRecordSize + name.offset];
        if (length > name.size - 1) {
            return "record " + std::to_string(n) + " has a name of " + std::to_string(length) +
                   " bytes, and a name of the game's holds at most " + std::to_string(name.size - 1);
        }
    }
    return std::nullopt;
}

std::string CopyNight(const std::string& copyPath) {
    struct stat st;
    // Where stat fails or the path is no regular file, taken stays empty and the sentences below
    // do without a time.
    const bool stamped = ::stat(copyPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::string taken = stamped ? JournalTime(st.st_mtim.tv_sec) : "";
    const std::string of = taken.empty() ? "" : "of " + taken + " ";
    if (const std::optional<int> night = BackupNumberOf(copyPath)) {
        const std::string back = std::to_string(*night) + (*night == 1 ? " night" : " nights") + " back";
        return "USER.NRV as the night " + of + "found it, " + back;
    }
    // Only the file's name is compared, in capitals, so an undo copy moved to another directory or
    // named in small letters is still known.
    if (UpperStr(NameOf(copyPath)) == NameOf(RestoreUndoPath(kAccountFileName))) {
        return "USER.NRV as the restore " + of + "found it";
    }
    return taken.empty() ? "a copy of no known time" : "a copy last written " + taken;
}

RunEnd RestoreAccounts(AccountFile& file, const RestoreRequest& request, std::ostream& out, std::ostream& err,
                       const AuditSink& audit, std::chrono::milliseconds nightWait) {
    const std::string shownCopy = ShownName(AbsolutePath(request.copyPath));
    AccountFile copyFile;
    if (const auto opening = copyFile.Open(request.copyPath, AccountFileUse::stream);
        opening != AccountFileOpening::opened) {
        err << kSaid << AccountFileProblem(copyFile, opening, request.copyPath) << "; nothing was restored.\n";
        return {kStatusCannotRead};
    }
    std::vector<std::uint8_t> copy;
    if (const Failed failed = ReadCopy(copyFile, copy)) {  // a part of the copy is no restore
        err << kSaid << "cannot read " << shownCopy << ": " << failed->words << "; nothing was restored.\n";
        return {kStatusCannotRead};
    }
    if (const auto problem = CopyProblem(copy, file.RecordCountNow(), TailNow(file))) {
        err << kSaid << shownCopy << " is no copy of a player file: " << *problem << "; nothing was restored.\n";
        return {kStatusRefused};
    }
    const EditRun run{AuditDoor::restore, request.dryRun, out, err, audit, nightWait};
    if (const auto refused = ReadyToWrite(file, run)) return *refused;
    // Worked out before KeepUndoCopy writes: when the copy being restored is that very undo file,
    // its time of writing would be lost by then. Its bytes are in memory already.
    const std::string night = CopyNight(request.copyPath);
    out << kSaid << "from " << shownCopy << ", " << night << ".\n";
    EditPlan plan;
    if (const auto problem = PlanRecords(file, copy, request.records, plan)) {
        err << kSaid << *problem << "; nothing was restored.\n";
        return {kStatusRefused};
    }
    const auto newer = file.RecordCountNow() - static_cast<std::int64_t>(copy.size() / kRecordSize);
    if (request.records.empty() && newer > 0) err << kSaid << Accounts(newer) << "made since the copy stay as they are.\n";
    const std::string undo = ShownName(AbsolutePath(RestoreUndoPath(file.Path())));
    // A dry run, or a plan without edits, changes no account, so it must not replace an earlier
    // undo copy.
    if (!request.dryRun && !plan.edits.empty()) {
        if (const Failed failed = KeepUndoCopy(file)) {
            err << kSaid << "the file as it stands cannot be kept as " << undo << " (" << failed->words
                << "), and a restore that could not be undone is none: nothing was restored.\n";
            return {kStatusCannotRead};
        }
        out << kSaid << "USER.NRV as it stood is kept as " << undo << ": a restore of it undoes this one.\n";
    }
    RunEnd end = WriteEdits(file, plan, run);
    // One line sums up the whole restore, sent only after WriteEdits ended with status 0 and there
    // were edits to write.
    if (end.status == 0 && !request.dryRun && !plan.edits.empty()) {
        audit("restore: put back " + Accounts(static_cast<std::int64_t>(plan.edits.size())) + "of " +
              ShownName(AbsolutePath(file.Path())) + " from " + shownCopy + ", " + night + ", by " +
              AuditSourceOf(file.Path()).login + "; the file as it stood kept as " + undo);
    }
    return end;
}

}  // namespace nv
