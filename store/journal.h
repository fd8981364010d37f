// The journals beside USER.NRV: what a program that writes many records records, durably,
// before it writes the first, so that a run cut short (Ctrl-C, a failing disk, a kill, a power
// cut) is finished by the next program that writes the file, never done twice or by halves.
// Two kinds, one format: a night's (NIGHT.JNL, nvmaint) and an apply's (APPLY.JNL, every save
// of nvaccounts). A journal has USER.NRV's owner, group and mode. A night's journal stays after
// its night as the night's receipt, so that a rerun the same night pays nothing (nightclock.h);
// the next night replaces it.
//
// On the disk: a header of 96 bytes, little-endian ("NVJOURN2"; a state byte: W while it is
// written, R once records may be written, D when they are all on the disk, S once a night's
// line is in the system log; the kind, N or A; when the run began by the wall clock; the device
// and inode of USER.NRV; its size then; the number of entries; a check of 64 bits over all but
// the magic and the state; the boot's id and the boot-time clock when the run began; the number
// of the copies' slots), then a night's copies' rotation (8 bytes a slot, one for each copy the
// night keeps: 1 where USER.N01, USER.N02 ... was there before it, else 0), then the entries:
// - a night's, 26 bytes: the record number (4); a digest of the whole record as the night
//   found it (8); the bytes the night changes as it found them (balance 6, safe deposit 6,
//   daily turns 2). The rest of the record is never changed by the night: the digest tells
//   whether it is still as found.
// - an apply's, 620 bytes: the record number (4), the record as found and as edited (308 each).
// Journals of the kit's earlier versions are still read, so that a run they left unfinished is
// finished after an upgrade: "NVJOURNL" (the same with a header of 64 bytes, no clock of the
// boot and no copies) and a night's "NVNIGHT1" (24-byte entries of the fields the night reads,
// the rate standing for the rest of the record).
//
// What each writer must keep to, and in which order, is the crash protocol (crashprotocol.h): its
// journaled write is the only maker of a journal, and the only one to mark or remove it.
#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "record/accountrecord.h"
#include "store/nightclock.h"
#include "program/failure.h"

namespace nv {

enum class JournalKind : std::uint8_t { night = 'N', apply = 'A' };

inline constexpr const char* kNightJournalName = "NIGHT.JNL";
inline constexpr const char* kApplyJournalName = "APPLY.JNL";

// The fields a night changes, in an entry's order.
inline constexpr FieldSpan kNightChangedFields[] = {account_field::kBalance, account_field::kSafeDeposit,
                                                    account_field::kDailyTurns};

// The size of a journal of this kind with so many entries.
std::size_t JournalBytes(JournalKind kind, std::size_t entries);

// An account as the run found it, and, for an apply, as the run leaves it.
struct JournalEntry {
    std::uint32_t record = 0;
    // The whole record as found: a night's entry holds only the fields it changes, and the rest
    // comes from the record as it is now (FoundFrom), checked against `foundDigest`.
    AccountRecord found;
    std::uint64_t foundDigest = 0;
    // A night's journal of the first version kept no digest but the rate as found, which stands
    // for the rest of the record.
    bool digestKept = true;
    AccountRecord edited;  // an apply's
};
JournalEntry NightEntryOf(std::uint32_t number, const AccountRecord& record);
JournalEntry ApplyEntryOf(std::uint32_t number, const AccountRecord& found, const AccountRecord& edited);

// Entries as they lie in a journal, gathered at their own size (a night's 26 bytes, not two
// whole records): what a run makes its journal from.
class JournalEntries {
public:
    explicit JournalEntries(JournalKind kind) : kind_(kind) {}
    // Room for so many entries at most, taken at once rather than grown.
    void Reserve(std::size_t entries);
    void Add(const JournalEntry& entry);
    // A night's entry of a record as found, put straight into its bytes.
    void AddNight(std::uint32_t number, const AccountRecord& found);
    JournalKind Kind() const { return kind_; }
    std::size_t Count() const;
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    JournalKind kind_;
    std::vector<std::uint8_t> bytes_;
};

// The record as found, from the record as it is now: a night's entry puts its fields into it;
// nothing when the rest of the record is no longer as found.
bool FoundFrom(const JournalEntry& entry, JournalKind kind, const AccountRecord& now, AccountRecord& found);

// The rotation of the nights' copies a night makes (backups.h), carried in its journal so that a
// run that finishes the night finishes the rotation too, each step once: the copies the night
// keeps (0 when it made none), and which of USER.N01 .. USER.N0(keep) were there before it.
struct CopyRotation {
    int keep = 0;
    std::vector<bool> found;
    bool operator==(const CopyRotation&) const = default;
};

// The file a journal belongs to, as the opened USER.NRV is.
struct JournalOwner {
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0600;
};

// A new file made at `path` (none may be there) with the owner's owner, group and mode: its
// descriptor for writing, or -1 with errno, as the system call it stands for.
int CreateLike(const std::string& path, const JournalOwner& owner);

enum class JournalFound {
    none,        // no journal
    unfinished,  // a run to finish (R)
    done,        // its records are all on the disk (D, or S for a night logged): a night's receipt, or
                 // an apply stopped before it removed it
    cutShort,    // cut short while it was written (W, or nothing on the disk yet): no record touched
    damaged,     // not a journal, not whole, of another kind, or changed by hand
};

struct Commit;

class Journal {
public:
    explicit Journal(JournalKind kind) : kind_(kind) {}
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    // The journal's path beside the account file's.
    static std::string PathBeside(const std::string& accountPath, JournalKind kind);
    static const char* NameOf(JournalKind kind);

    // What lies at `path`; an unfinished or done one is read whole. A journal of any kind is
    // read when `kind` is not checked (nvdump); else one of the other kind is damaged.
    JournalFound Read(const std::string& path, bool anyKind = false);
    // Whether it was made for the account file `owner` (the same device and inode).
    bool Belongs(const JournalOwner& owner) const;
    JournalKind Kind() const { return kind_; }
    // When the run began: by the wall clock (Began), and as a rerun judges it (BeganClock; no
    // boot told in a journal of an earlier version).
    std::int64_t Began() const { return began_.wall; }
    const NightClock& BeganClock() const { return began_; }
    // A done night's line is in the system log (S).
    bool Said() const { return said_; }
    const CopyRotation& Copies() const { return copies_; }
    dev_t Device() const { return device_; }
    ino_t Inode() const { return inode_; }
    std::int64_t FileSize() const { return fileSize_; }
    // A read journal's entries, decoded from its bytes on each call (a night's receipt is read
    // at every run, its entries seldom wanted).
    std::vector<JournalEntry> Entries() const;
    std::size_t EntryCount() const;

    // Made here or read whole: a journal on the disk to mark.
    bool Known() const { return !path_.empty(); }
    // The entries read let go, for a journal that gives way to the one made next in its place
    // (their bytes are the bulk of a night's receipt).
    void ForgetEntries() { entryBytes_ = std::vector<std::uint8_t>(); }

private:
    friend Failed BeginJournaledWrite(Journal&, const std::string&, const JournalOwner&, std::int64_t, const NightClock&,
                                      const JournalEntries&, CopyRotation);
    friend Commit CommitJournaledWrite(Journal&, const std::function<Failed()>&);
    friend void MarkNightLogged(Journal&);
    // The journal made at `path` with these entries, of its kind (the protocol's rule 1). It
    // fails, with nothing left behind, where it cannot be made (a folder that takes no new file,
    // a full disk). A journal made keeps no entries of its own (Entries is a read journal's).
    Failed Make(const std::string& path, const JournalOwner& owner, std::int64_t fileSize, const NightClock& began,
                const JournalEntries& entries, CopyRotation copies);
    // Once USER.NRV is flushed: marked D and flushed (rule 2). A journal read (not made here)
    // is marked done through the path it was read from. It fails when the mark is not on the disk.
    Failed MarkDone();
    // A done night's line is in the system log: marked S, not flushed (a power cut that loses
    // the mark has the next run log the line once more, never lose it).
    void MarkSaid();
    Failed Mark(std::uint8_t state, bool flushed);
    JournalFound Take(const std::string& path, std::span<const std::uint8_t> bytes, JournalKind kind,
                      std::size_t firstEntry);

    JournalKind kind_;
    int fd_ = -1;
    std::string path_;
    NightClock began_;
    bool said_ = false;
    CopyRotation copies_;
    std::int64_t fileSize_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::vector<std::uint8_t> entryBytes_;  // as they lie in the journal
    bool firstVersion_ = false;             // a night's "NVNIGHT1", whose entries have their own form
};

// A journal that has served: removed, and its folder flushed.
void RemoveJournal(const std::string& path);

// When a run began, as the sysop reads it: "2026-12-25 03:00:01".
std::string JournalTime(std::int64_t seconds);

}  // namespace nv
