#include "store/accountfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "store/dosname.h"
#include "program/errornumbers.h"
#include "program/ioerror.h"
#include "program/shownname.h"

namespace nv {

namespace {

constexpr auto kLockRetry = std::chrono::milliseconds(50);
constexpr auto kLockWait = std::chrono::seconds(3);

// A record the file has not: as a read (100) or a write (101) past its end.
Failure NoSuchRecord(std::int64_t n, int error) { return {"there is no record " + std::to_string(n), error}; }

// Why a file that opens for reading may not be written, in the sysop's words.
std::string WhyReadOnly(unsigned mode, const Failure& openFailure) {
    if (ReadOnlyByMode(mode)) return "it is read-only (its mode has no write permission bit)";
    if (openFailure.error == kErrorWriteProtected) return "it is on a read-only file system";
    return "it may not be written: " + openFailure.words;
}

std::string LinkTarget(const std::string& path) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    return error ? std::string("?") : target.string();
}

}  // namespace

AccountFileOpening AccountFile::OpeningFailed(Failure failure, AccountFileOpening ifMissing) {
    const bool missing = failure.error == kErrorFileNotFound;
    openFailure_ = std::move(failure);
    return missing ? ifMissing : AccountFileOpening::cannotOpen;
}

// Tells from the entry itself, before it is opened, what the file is: a FIFO or a device is
// never opened for a night or an edit (an open may block, or act on the device), and a link to
// nothing is no file. A stream may be anything but a folder or a block device.
AccountFileOpening AccountFile::Examine(const std::string& path) {
    size_ = 0;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return OpeningFailed(FailureOfErrno(errno), AccountFileOpening::missing);
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        return OpeningFailed(FailureOfErrno(errno), AccountFileOpening::danglingLink);
    }
    entryMode_ = st.st_mode;
    const bool takes = S_ISREG(st.st_mode) || (use_ == AccountFileUse::stream && !S_ISDIR(st.st_mode) && !S_ISBLK(st.st_mode));
    if (!takes) return AccountFileOpening::notAFile;
    if (use_ == AccountFileUse::night && ReadOnlyByMode(st.st_mode)) return AccountFileOpening::readOnly;
    return AccountFileOpening::opened;
}

AccountFileOpening AccountFile::Open(const std::string& path, AccountFileUse use) {
    use_ = use;
    path_ = path;
    if (use == AccountFileUse::stream && path == "-") {
        if (Succeeded(stream_.Open(path))) return AccountFileOpening::opened;
        struct stat st;
        entryMode_ = ::fstat(STDIN_FILENO, &st) == 0 ? st.st_mode : 0;
        return AccountFileOpening::notAFile;  // a folder or a block device given as standard input
    }
    if (const auto found = Examine(path); found != AccountFileOpening::opened) return found;
    switch (use) {
        case AccountFileUse::night: return OpenFile(path);
        case AccountFileUse::copy: return TakeCopy(path);
        case AccountFileUse::edit: return OpenForEdit(path);
        case AccountFileUse::stream: break;
    }
    if (Failed failed = stream_.Open(path)) return OpeningFailed(std::move(*failed), AccountFileOpening::missing);
    return AccountFileOpening::opened;
}

void AccountFile::RememberOwner() {
    struct stat st;
    if (file_.Describe(st)) owner_ = {st.st_dev, st.st_ino, st.st_uid, st.st_gid, st.st_mode};
}

// The lock of the file, waited for a few seconds where a save or an apply holds it: an account
// being saved holds it for milliseconds, and a cron night must not be lost to one. A night is
// never waited for: a second night would pay the same night again once the first is done.
AccountFileOpening AccountFile::WaitForLock(LockKind kind, bool nightMarked) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (!file_.TryLock(kind)) {
        // A night's own mark excludes any other night: the holder is a save or an apply.
        if (!nightMarked && NightRunning(path_)) return AccountFileOpening::nightRunning;
        if (std::chrono::steady_clock::now() >= giveUp) return AccountFileOpening::inUse;
        std::this_thread::sleep_for(kLockRetry);
    }
    return AccountFileOpening::opened;
}

// A night's file: marked as a night's (TryMarkNight) before its lock is waited for, so that two
// nights started together never both pay.
AccountFileOpening AccountFile::OpenFile(const std::string& path) {
    if (Failed failed = file_.OpenExisting(path)) return OpeningFailed(std::move(*failed), AccountFileOpening::missing);
    AccountFileOpening locked = file_.TryMarkNight() ? WaitForLock(LockKind::exclusive, true) : AccountFileOpening::nightRunning;
    if (locked != AccountFileOpening::opened) {
        file_.Close();
        return locked;
    }
    RememberOwner();
    size_ = std::max<std::int64_t>(file_.Size(), 0);
    return AccountFileOpening::opened;
}

AccountFileOpening AccountFile::TakeCopy(const std::string& path) {
    if (Failed failed = file_.OpenToRead(path)) return OpeningFailed(std::move(*failed), AccountFileOpening::missing);
    if (const AccountFileOpening locked = WaitForLock(LockKind::shared, false); locked != AccountFileOpening::opened) {
        file_.Close();
        return locked;
    }
    // The whole records as they are now, under the lock.
    RememberOwner();
    size_ = std::max<std::int64_t>(file_.Size(), 0);
    copy_.resize(static_cast<std::size_t>(RecordCount() * kRecordSize));
    Failed failed = file_.Read(0, copy_);
    file_.Close();
    if (failed) {
        copy_.clear();
        size_ = 0;
        openFailure_ = std::move(*failed);
        return AccountFileOpening::cannotOpen;
    }
    return AccountFileOpening::opened;
}

AccountFileOpening AccountFile::OpenForEdit(const std::string& path) {
    if (const Failed writeRefused = file_.OpenExisting(path)) {
        if (Failed failed = file_.OpenToRead(path)) return OpeningFailed(std::move(*failed), AccountFileOpening::missing);
        readOnlyWhy_ = WhyReadOnly(entryMode_, *writeRefused);
    }
    RememberOwner();
    size_ = std::max<std::int64_t>(file_.Size(), 0);
    return AccountFileOpening::opened;
}

bool AccountFile::NameLeadsHere() const {
    struct stat st;
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == owner_.device && st.st_ino == owner_.inode;
}

JournalNow JournalBesidePath(const std::string& accountPath, const JournalOwner& owner, JournalKind kind) {
    JournalNow now;
    now.path = Journal::PathBeside(accountPath, kind);
    Journal journal(kind);
    const JournalFound found = journal.Read(now.path);
    const bool held = found == JournalFound::unfinished && LockHeldElsewhere(accountPath);
    now.meaning = MeaningOf(journal, found, owner, held);
    now.began = journal.Began();
    return now;
}

AccountFile::Stamp AccountFile::StampNow() const {
    struct stat st;
    if (!file_.Describe(st)) return {};
    const auto nanoseconds = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

Failed AccountFile::ReadRecordsNow(std::vector<AccountRecord>& records) const {
    static_assert(sizeof(AccountRecord) == AccountRecord::kSize, "records lie one after another as in the file");
    records.resize(static_cast<std::size_t>(RecordCountNow()));
    // Read straight into the records' bytes (their object representation).
    return file_.Read(0, std::span(reinterpret_cast<std::uint8_t*>(records.data()), records.size() * AccountRecord::kSize));
}

std::int64_t AccountFile::TailBytesNow() const { return std::max<std::int64_t>(file_.Size(), 0) % kRecordSize; }

std::int64_t AccountFile::RecordCountNow() const {
    if (use_ == AccountFileUse::copy) return RecordCount();  // a copy is as it was taken
    return std::max<std::int64_t>(file_.Size(), 0) / kRecordSize;
}

Failed AccountFile::ReadRecord(std::int64_t n, AccountRecord& record) const {
    // An edit's file is read as it is now: a record past its end reads short (error 100), with no
    // look at its size for each record.
    if (n < 0 || (use_ != AccountFileUse::edit && n >= RecordCount())) return NoSuchRecord(n, kErrorDiskRead);
    if (use_ == AccountFileUse::copy) {
        std::memcpy(record.bytes.data(), copy_.data() + n * kRecordSize, record.bytes.size());
        return std::nullopt;
    }
    return file_.Read(n * kRecordSize, record.bytes);
}

Failed AccountFile::ReadWhole(std::vector<std::uint8_t>& bytes) const {
    if (use_ == AccountFileUse::copy) {
        bytes = copy_;
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(size_));
    return file_.Read(0, bytes);
}

Failed AccountFile::ReadNextRecord(AccountRecord& record, std::int64_t& got) {
    return stream_.Read(record.bytes, got);
}

Failed AccountFile::WriteRecords(std::int64_t n, std::span<const std::uint8_t> records) {
    const auto count = static_cast<std::int64_t>(records.size()) / kRecordSize;
    if (n < 0 || n + count > RecordCount()) return NoSuchRecord(n < 0 ? n : std::max(n, RecordCount()), kErrorDiskWrite);
    if (use_ == AccountFileUse::copy) return std::nullopt;
    return file_.Write(n * kRecordSize, records);
}

Failed AccountFile::Flush() {
    if (use_ == AccountFileUse::copy || !file_.IsOpen()) return std::nullopt;
    return file_.Flush();
}

AccountFile::JournalFinish AccountFile::FinishApply() {
    JournalFinish finish;
    finish.path = Journal::PathBeside(path_, JournalKind::apply);
    Journal journal(JournalKind::apply);
    finish.meaning = MeaningOf(journal, journal.Read(finish.path), owner_, false);
    finish.began = journal.Began();
    if (finish.meaning == JournalMeaning::done || finish.meaning == JournalMeaning::cutShort) EndJournaledWrite(finish.path);
    if (finish.meaning != JournalMeaning::unfinished) return finish;
    for (const JournalEntry& entry : journal.Entries()) {
        const auto n = static_cast<std::int64_t>(entry.record);
        AccountRecord now;
        if (!Succeeded(ReadRecord(n, now)) || StandingOf(entry.found, entry.edited, now) == RecordStanding::changed) {
            finish.changed.push_back(n);
            continue;
        }
        if (now.bytes == entry.edited.bytes) continue;
        if ((finish.failed = file_.Write(n * kRecordSize, entry.edited.bytes))) break;
        finish.finished.push_back(entry);
        ++finish.written;
    }
    if (finish.failed) return finish;  // the journal stays, for the next program to finish
    const Commit commit = CommitJournaledWrite(journal, [this] { return file_.Flush(); });
    finish.failed = commit.unflushed;
    if (commit.done) EndJournaledWrite(finish.path);
    return finish;
}

AccountFile::SaveResult AccountFile::SaveRecord(std::int64_t n, const AccountRecord& loaded, const AccountRecord& edited,
                                               const SaveOptions& options) {
    const RecordEdit edit{n, loaded, edited};
    return SaveRecords(std::span(&edit, 1), options);
}

namespace {

// The lock released however the save ends.
struct HeldLock {
    RecordFile& file;
    ~HeldLock() { file.Unlock(); }
};

}  // namespace

AccountFile::SaveResult AccountFile::SaveRecords(std::span<const RecordEdit> edits, const SaveOptions& options) {
    SaveResult result;
    const auto ended = [&result](SaveOutcome outcome, Failure failure = {}) {
        result.outcome = outcome;
        result.failure = std::move(failure);
        return result;
    };
    if (ReadOnly()) return ended(SaveOutcome::readOnly);
    if (!NameLeadsHere()) return ended(SaveOutcome::replaced);
    const auto giveUp = std::chrono::steady_clock::now() + options.wait;
    for (bool told = false; !file_.TryLock(LockKind::exclusive); told = true) {
        if (!told && options.waiting) options.waiting();
        if (std::chrono::steady_clock::now() >= giveUp) return ended(SaveOutcome::inUse);
        std::this_thread::sleep_for(kLockRetry);
    }
    const HeldLock held{file_};
    result.finish = FinishApply();
    if (result.finish.failed) return ended(SaveOutcome::writeFailed, *result.finish.failed);
    if (result.finish.Refused()) return ended(SaveOutcome::journalRefused);
    if (!options.duringUnfinishedNight && JournalBeside(JournalKind::night).Unfinished()) {
        return ended(SaveOutcome::nightUnfinished);
    }
    // Read again under the lock: a night that ran, or the game, has the last word. Many edits
    // read the file once, one edit its record.
    std::vector<AccountRecord> records;
    const bool whole = edits.size() > 1 && Succeeded(ReadRecordsNow(records));
    std::vector<JournalEntry> entries;
    std::vector<const RecordEdit*> toWrite;
    for (const RecordEdit& edit : edits) {
        AccountRecord now;
        const bool inRecords = whole && edit.number >= 0 && edit.number < static_cast<std::int64_t>(records.size());
        if (inRecords) now = records[static_cast<std::size_t>(edit.number)];
        const bool read = inRecords || Succeeded(ReadRecord(edit.number, now));
        if (!read || (now.bytes != edit.loaded.bytes && now.bytes != edit.edited.bytes)) {
            result.changed = edit.number;
            return ended(SaveOutcome::changed);
        }
        if (now.bytes == edit.edited.bytes) continue;
        entries.push_back(ApplyEntryOf(static_cast<std::uint32_t>(edit.number), edit.loaded, edit.edited));
        toWrite.push_back(&edit);
    }
    Journal journal(JournalKind::apply);
    const std::string journalPath = Journal::PathBeside(path_, JournalKind::apply);
    if (!entries.empty()) {
        if (Failed unjournaled = BeginJournaledWrite(journal, journalPath, owner_, size_, ReadNightClock(), std::move(entries))) {
            return ended(SaveOutcome::noJournal, *unjournaled);
        }
    }
    for (const RecordEdit* edit : toWrite) {
        // The journal stays, for the next program to finish.
        if (Failed failed = file_.Write(edit->number * kRecordSize, edit->edited.bytes)) {
            return ended(SaveOutcome::writeFailed, *failed);
        }
        if (options.written) options.written(*edit);
    }
    // Flushed whatever was written now: a save found already as asked may follow one whose
    // records never reached the disk.
    const Commit commit = CommitJournaledWrite(journal, [this] { return file_.Flush(); });
    if (commit.unflushed) return ended(SaveOutcome::writeFailed, *commit.unflushed);
    if (commit.done) EndJournaledWrite(journalPath);
    return ended(SaveOutcome::saved);
}

std::string RefusedJournalWords(const std::string& journalPath, bool damaged, JournalKind kind, bool inspecting) {
    const std::string shown = ShownName(AbsolutePath(journalPath));
    const std::string what = kind == JournalKind::night ? "night" : "apply";
    const std::string why = damaged ? " is damaged" : " was made for another USER.NRV (it was replaced since)";
    if (inspecting) {
        return shown + why + ": no program writes USER.NRV while it is there; remove it once no " + what +
               " is to be finished.";
    }
    return shown + why + "; nothing done. Look at it with 'nvdump " + shown + "', and remove it once no " + what +
           " is to be finished.";
}

std::string JournalSentence(const JournalNow& journal, JournalKind kind, bool inspecting) {
    const bool night = kind == JournalKind::night;
    if (journal.Refused()) {
        return RefusedJournalWords(journal.path, journal.meaning == JournalMeaning::damaged, kind, inspecting);
    }
    if (!journal.Unfinished()) return {};
    if (journal.Running()) return night ? "A night is running now." : "An apply of nvaccounts is running now.";
    return night ? "A night was cut short: run nvmaint to finish it."
                 : "An apply was cut short: the next save, apply or night finishes it.";
}

std::string NoJournalWords(const std::string& accountPath, JournalKind kind, const Failure& failure) {
    return ShownName("no " + std::string(Journal::NameOf(kind)) + " can be made in " + FolderOf(AbsolutePath(accountPath)) +
                     " (" + failure.words + ")");
}

std::string AccountFileProblem(const AccountFile& file, AccountFileOpening opening, const std::string& path) {
    const std::string where = path == "-" ? "standard input" : AbsolutePath(path);
    std::string why;
    switch (opening) {
        case AccountFileOpening::missing: why = "no " + NameOf(where) + " in " + FolderOf(where); break;
        case AccountFileOpening::danglingLink:
            why = where + " is a symbolic link to " + LinkTarget(path) + ", which does not exist";
            break;
        case AccountFileOpening::notAFile: why = where + " is " + file.EntryKind() + ", not a file"; break;
        case AccountFileOpening::readOnly:
            why = where + " is read-only (its mode has no write permission bit)";
            break;
        case AccountFileOpening::cannotOpen: {
            const bool writes = file.Use() == AccountFileUse::night;
            why = "cannot open " + where + (writes ? " for reading and writing: " : " for reading: ") +
                  file.OpenFailure().words;
            break;
        }
        case AccountFileOpening::inUse:
            why = "another program holds " + where + ": an account being saved, or an apply";
            break;
        case AccountFileOpening::nightRunning: why = "a night is running on " + where + " now"; break;
        case AccountFileOpening::opened:
            why = where + " holds less than one whole record (" + std::to_string(file.Size()) + " bytes)";
            break;
    }
    return ShownName(why);  // a folder's name may hold anything
}

}  // namespace nv
