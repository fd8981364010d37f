// The journal of a night: what nvmaint records, durably, before it writes its first record, so
// that a night cut short (Ctrl-C, a failing disk, a kill, a power cut) is finished by the next
// run, never paid twice. It lies beside USER.NRV as NIGHT.JNL, with USER.NRV's owner, group
// and mode, and holds, for each account the night serves, its record number and the bytes the
// night reads and changes as the night found them (balance, safe deposit, rate, daily turns).
//
// On the disk: a header of 64 bytes, little-endian ("NVNIGHT1"; a state byte: W while it is
// written, R once records may be written, D when the night is done; when the night began; the
// device and inode of USER.NRV; its size then; the number of entries; a check of 64 bits over
// all but the state), then 24 bytes an entry (record 4, balance 6, safe deposit 6, rate 6,
// turns 2). A journal in W was cut short before any record was touched; one in D was done.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/accountrecord.h"

namespace nv {

inline constexpr const char* kNightJournalName = "NIGHT.JNL";

// The fields an entry keeps, in its order: what the night reads, all but the rate changed by it.
inline constexpr FieldSpan kJournaledFields[] = {account_field::kBalance, account_field::kSafeDeposit,
                                                account_field::kInterestRate, account_field::kDailyTurns};
inline constexpr std::size_t kJournaledBytes = [] {
    std::size_t bytes = 0;
    for (const FieldSpan& field : kJournaledFields) bytes += field.size;
    return bytes;
}();

// An account as the night found it: the bytes of those fields.
struct JournalEntry {
    std::uint32_t record = 0;
    std::array<std::uint8_t, kJournaledBytes> fields{};

    // The entry's bytes put into a record (the record's other bytes as they are).
    void PutInto(AccountRecord& record) const;
    // Whether the record holds the entry's balance, safe deposit and daily turns.
    bool MoneyAndTurnsOf(const AccountRecord& record) const;
};
JournalEntry EntryOf(std::uint32_t number, const AccountRecord& record);

// The file a journal belongs to, as the opened USER.NRV is.
struct JournalOwner {
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0600;
};

enum class JournalFound {
    none,        // no journal: no night was cut short
    unfinished,  // a night to finish
    done,        // its night was done (the power went between the mark and the removal)
    cutShort,    // cut short while it was written: no record had been touched
    foreign,     // made for another USER.NRV (replaced since, or restored)
    damaged,     // not a journal, or not whole
};

class NightJournal {
public:
    // The journal's path beside the account file's.
    static std::string PathBeside(const std::string& accountPath);
    // What lies at `path`, for the account file `owner`; an unfinished one is read.
    JournalFound Read(const std::string& path, const JournalOwner& owner);
    std::int64_t Began() const { return began_; }
    const std::vector<JournalEntry>& Entries() const { return entries_; }

    // The journal of a night made at `path` with these entries: written, flushed, marked ready
    // and its folder entry flushed. False, with nothing left behind, where it cannot be made
    // (a folder that takes no new file, a full disk): the night then goes on without one.
    bool Make(const std::string& path, const JournalOwner& owner, std::int64_t began,
              std::vector<JournalEntry> entries);
    bool Made() const { return fd_ >= 0; }
    // After the last flush of USER.NRV: marked done, flushed, removed.
    void MarkDoneAndRemove();
    ~NightJournal();

private:
    int fd_ = -1;
    std::string path_;
    std::int64_t began_ = 0;
    std::vector<JournalEntry> entries_;
};

// A journal that is left over from a night done or never begun: removed, and its folder flushed.
void RemoveJournal(const std::string& path);

// When a night began, as the sysop reads it: "2026-12-25 03:00:01".
std::string JournalTime(std::int64_t seconds);

}  // namespace nv
