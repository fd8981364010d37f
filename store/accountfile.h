// "USER.NRV", the one way into it for every program: what the entry is, opening it for a night
// (the lock held for the run), for an edit (the lock only while a record is written) or to
// read only (a file or a stream, front to back); whole 308-byte records and nothing else, a
// tail shorter than a record never touched; the flush. A failure is told in the same words
// whichever program meets it (AccountFileProblem).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "record/accountrecord.h"
#include "store/crashprotocol.h"
#include "store/journal.h"
#include "store/recordfile.h"
#include "store/recordstream.h"

namespace nv {

enum class AccountFileOpening {
    opened,
    missing,       // no such file
    danglingLink,  // a symbolic link to nothing
    notAFile,      // a FIFO, a socket, a device or a folder (EntryKind says which)
    readOnly,      // no write permission bit for anyone: left alone, whoever runs the program
    cannotOpen,    // there, but not to be opened (OpenFailure says why)
    inUse,         // an account save or an apply held it beyond a wait
    nightRunning,  // a night runs on it now: never waited for
};

// What an opening is for, which decides what the entry may be and how it is opened.
enum class AccountFileUse {
    night,   // read and write, the exclusive lock until the program ends
    copy,    // the records read whole under a brief shared lock, then served from memory
    edit,    // read and write where it may be written, else read only; locked only to save
    stream,  // read once front to back: a file, a pipe, a FIFO, standard input ("-")
};

// What the journal of a kind beside an account file says now, and whether a program holds the
// file's lock: a journal in R whose file is locked belongs to a night or an apply running now,
// never to one cut short.
struct JournalNow {
    JournalMeaning meaning = JournalMeaning::none;
    std::int64_t began = 0;
    std::string path;
    bool Unfinished() const { return meaning == JournalMeaning::unfinished || meaning == JournalMeaning::running; }
    bool CutShort() const { return meaning == JournalMeaning::unfinished; }
    bool Running() const { return meaning == JournalMeaning::running; }
    bool Refused() const { return meaning == JournalMeaning::damaged || meaning == JournalMeaning::foreign; }
};
JournalNow JournalBesidePath(const std::string& accountPath, const JournalOwner& owner, JournalKind kind);
// The journal as one short sentence for the sysop ("A night was cut short: run nvmaint to
// finish it."); empty when it tells of nothing to finish. `inspecting` is nvdump's, which shows
// the journal itself and so never sends the sysop to it.
std::string JournalSentence(const JournalNow& journal, JournalKind kind, bool inspecting = false);
// A journal that may not be applied (damaged, or another file's), in the words every program
// says it, which it then ends with 65: its path, why, and what the sysop does.
std::string RefusedJournalWords(const std::string& journalPath, bool damaged, JournalKind kind, bool inspecting = false);

enum class SaveOutcome {
    saved,
    nightUnfinished,  // a night waits to be finished, and the save was not to land before it
    journalRefused,   // the apply journal beside the file is damaged or another file's: nothing written
    readOnly,  // the file may not be written (ReadOnlyWhy says why)
    inUse,     // another program held the file for all of the wait
    changed,   // the record is no longer what the form was opened on: nothing was written
    replaced,  // the name no longer leads to the file that was opened (moved over): nothing written
    writeFailed,  // a write or the flush failed (the result's failure says how): the journal finishes it
    noJournal,    // no apply journal could be made beside the file (the failure says why): nothing written
};

class AccountFile {
public:
    AccountFileOpening Open(const std::string& path, AccountFileUse use);
    AccountFileUse Use() const { return use_; }
    const std::string& Path() const { return path_; }
    // Why an opening failed, as the operating system said it.
    const Failure& OpenFailure() const { return openFailure_; }
    // What the entry is when it is no file: "a FIFO", "a folder"...
    const char* EntryKind() const { return EntryKindOf(entryMode_); }
    // An edit's file that may only be read: "it is read-only (its mode has no write permission
    // bit)", "it is on a read-only file system"...; empty when it may be written.
    const std::string& ReadOnlyWhy() const { return readOnlyWhy_; }
    bool ReadOnly() const { return !readOnlyWhy_.empty(); }
    // What the journal of a kind beside the file says now (JournalBesidePath).
    JournalNow JournalBeside(JournalKind kind) const { return JournalBesidePath(path_, owner_, kind); }
    // Whether the file's name still leads to the file that was opened (no new file was moved
    // over it).
    bool NameLeadsHere() const;

    // The file's size in bytes as opened, and its whole records then. Kept wide: a file past
    // 32,767 records is serviced whole rather than looking empty.
    std::int64_t Size() const { return size_; }
    std::int64_t RecordCount() const { return size_ / kRecordSize; }
    // The file as opened, for its night's journal.
    const JournalOwner& Owner() const { return owner_; }
    // The file as it is now, which the game may have made longer or shorter (a copy: as it was
    // taken): its whole records, and the bytes of a part record after them.
    std::int64_t RecordCountNow() const;
    std::int64_t TailBytesNow() const;
    // When the file last changed as the system tells it (its size, its modification and change
    // times): a reader that keeps the records reads them again only when this differs.
    struct Stamp {
        std::int64_t size = -1;
        std::int64_t modified = 0, changed = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    Stamp StampNow() const;
    // An edit's file as it is now: its whole records.
    Failed ReadRecordsNow(std::vector<AccountRecord>& records) const;

    // Fails for a record that did not come whole (error 100 for a file now shorter than its
    // count); the buffer must then not be written back.
    Failed ReadRecord(std::int64_t n, AccountRecord& record) const;
    // The whole file as opened (a part record at its end included; a copy's whole records).
    Failed ReadWhole(std::vector<std::uint8_t>& bytes) const;
    // A stream's next record, and the bytes it gave in `got` (308, fewer at the end of the
    // input, 0 after it).
    Failed ReadNextRecord(AccountRecord& record, std::int64_t& got);
    bool IsStream() const { return stream_.IsStream(); }

    // The night's write: whole records over records n, n + 1... (308 bytes each), in the file at
    // once. A write that failed (error 101 for a full disk) may have written part of them. A copy
    // takes no writes.
    Failed WriteRecords(std::int64_t n, std::span<const std::uint8_t> records);
    Failed WriteRecord(std::int64_t n, const AccountRecord& record) { return WriteRecords(n, record.bytes); }
    // What was written to the file, by this run or an earlier one, is on the disk (error 101
    // when it is not). A copy, or a file never opened, has nothing to flush.
    Failed Flush();

    // An apply cut short (its journal in R), finished under the lock this program holds: each
    // record byte by byte (journal.h), then flushed, marked done and removed. A journal left
    // done or cut short while it was written is removed; a refused one is left, nothing written.
    struct JournalFinish : JournalNow {
        std::int64_t written = 0;
        std::vector<std::int64_t> changed;   // neither as found nor as edited: left as they are
        std::vector<JournalEntry> finished;  // the entries written now
        Failed failed;                       // a write or the flush: the journal stays
        bool Finished() const { return Unfinished(); }
    };
    JournalFinish FinishApply();

    struct RecordEdit {
        std::int64_t number;
        AccountRecord loaded, edited;
    };
    struct SaveOptions {
        std::chrono::milliseconds wait{0};              // for the lock
        std::function<void()> waiting = {};             // told once when the lock is not had at once
        bool duringUnfinishedNight = false;             // the sysop chose to save before the night is finished
        std::function<void(const RecordEdit&)> written = {};  // told of each record once it is written
    };
    // What a save did: its outcome, what it finished first of an apply cut short, the failure
    // of a write, a flush or the journal (writeFailed, noJournal), and the first record that held
    // neither its `loaded` nor its `edited` (changed).
    struct SaveResult {
        SaveOutcome outcome = SaveOutcome::saved;
        JournalFinish finish;
        Failure failure;
        std::int64_t changed = -1;
    };
    // Edits saved as one under one hold of the nightly run's lock (waited for, taken only for the
    // save): an apply cut short finished first; each record read again, and nothing written
    // unless every one still holds its `loaded` or already its `edited` (which is not written
    // again); then, through the apply journal, each written and told at once (so that what a kill
    // leaves written has been told), and the file flushed, also when nothing needed writing. Where
    // no journal can be made, nothing is written (noJournal): an apply that could not be finished
    // is never begun. A write or a flush that fails is writeFailed: the journal then lets the
    // next save or night finish the apply.
    SaveResult SaveRecords(std::span<const RecordEdit> edits, const SaveOptions& options);
    // An edit's save of one record, the same way.
    SaveResult SaveRecord(std::int64_t n, const AccountRecord& loaded, const AccountRecord& edited,
                          const SaveOptions& options);

    static constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(AccountRecord::kSize);

private:
    AccountFileOpening Examine(const std::string& path);
    AccountFileOpening OpenFile(const std::string& path);
    AccountFileOpening WaitForLock(LockKind kind, bool nightMarked);
    AccountFileOpening TakeCopy(const std::string& path);
    AccountFileOpening OpenForEdit(const std::string& path);
    // An opening that failed, kept for OpenFailure: `ifMissing` where there is no such file.
    AccountFileOpening OpeningFailed(Failure failure, AccountFileOpening ifMissing);

    AccountFileUse use_ = AccountFileUse::night;
    RecordFile file_;
    RecordStream stream_;
    std::int64_t size_ = 0;
    Failure openFailure_;
    unsigned entryMode_ = 0;
    void RememberOwner();
    std::string readOnlyWhy_;
    JournalOwner owner_;
    std::string path_;
    std::vector<std::uint8_t> copy_;

};

// Why no journal of a kind can be made beside the account file, in the words every program uses:
// "no APPLY.JNL can be made in /srv/bbs (permission denied)".
std::string NoJournalWords(const std::string& accountPath, JournalKind kind, const Failure& failure);

// Why an opening gave no records, as one sentence in the words every program uses ("no
// USER.NRV in /srv/game", "/srv/game/USER.NRV is a folder, not a file"...); names from outside
// shown escaped. An opened file: that it holds less than one whole record.
std::string AccountFileProblem(const AccountFile& file, AccountFileOpening opening, const std::string& path);

}  // namespace nv
