// The crash protocol of USER.NRV, in one place. Every write of its records that a stop must not
// leave half done (a night, a save, an apply, a restore) is a journaled write made here (begin,
// write, commit), a run cut short is finished by the recovery here, and every program that finds
// a journal beside the file reads what it means here. No write of USER.NRV goes around it.
//
// The rules, in this order, so that each state a power cut can leave is one the next program
// can tell and finish:
// 1. Begin: the journal is written in state W, flushed, marked R, flushed, and its folder
//    flushed, before the first record is written (or the first copy of a night moved). A journal
//    in W, or of zeros, never let a record be written: it is removed, as a night's receipt is by
//    the next night. Where no journal can be made nothing is written: a write that could not be
//    finished is never begun.
// 2. Commit: USER.NRV is flushed before the journal is marked D, and the D is flushed before the
//    write says it is done. An apply's journal is then removed (and its folder flushed) as the
//    run's last act; a night's stays as its receipt, marked S once its line is logged.
// 3. Recover: a record is finished byte by byte: it may be written when each of its bytes is as
//    found or as the run leaves it (a record torn by a power cut included); one with any other
//    byte was changed by something else, and is left as it is and named.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "program/failure.h"
#include "record/accountrecord.h"
#include "store/journal.h"
#include "store/nightclock.h"

namespace nv {

// What a journal found beside USER.NRV means, for every door.
enum class JournalMeaning {
    none,          // no journal
    cutShort,      // cut short while it was written (W): no record was touched
    running,       // in R while another program holds the file: a night or an apply now
    unfinished,    // in R, the file free: a run cut short, to be finished byte by byte
    tonightsDone,  // a night's receipt of tonight's night (nightclock.h)
    done,          // done: an earlier night's receipt, or an apply stopped before its removal
    damaged,       // not a journal, not whole, of another kind, or changed by hand: never applied
    foreign,       // unfinished, and made for another USER.NRV: never applied
};
// `found` as Journal::Read gave it for the file `owner`; `held` whether another program holds
// the file's lock now; `now` the clocks a night judges tonight by (none for an apply's journal).
JournalMeaning MeaningOf(const Journal& journal, JournalFound found, const JournalOwner& owner, bool held,
                         const NightClock* now = nullptr);

// Rule 1: the journal made at `path` before the first record is written; whatever lay there
// (one cut short while written, an earlier night's receipt, an apply's left done) gives way. It
// fails, with nothing written, where no journal can be made.
Failed BeginJournaledWrite(Journal& journal, const std::string& path, const JournalOwner& owner, std::int64_t fileSize,
                           const NightClock& began, const JournalEntries& entries, CopyRotation copies = {});
// The same from entries one by one, of the journal's kind.
Failed BeginJournaledWrite(Journal& journal, const std::string& path, const JournalOwner& owner, std::int64_t fileSize,
                           const NightClock& began, const std::vector<JournalEntry>& entries, CopyRotation copies = {});

// Rule 2: the records written are put on the disk (`flush`), and only then is the journal (if
// one was made or read) marked done. `unflushed` where the flush failed: the journal stays as it
// was, for the next program to finish; `done` once the mark is on the disk.
struct Commit {
    Failed unflushed;
    bool done = false;
};
Commit CommitJournaledWrite(Journal& journal, const std::function<Failed()>& flush);
// The end of an apply's journaled write, once committed, and of an apply's journal found done or
// cut short while it was written: the journal at `path` removed and its folder flushed, as the
// run's last act.
void EndJournaledWrite(const std::string& path);
// A night committed whose line is in the system log: its receipt says so.
void MarkNightLogged(Journal& journal);

// Rule 3: where a record stands against what a run found and what it leaves.
enum class RecordStanding { asLeft, toWrite, changed };
RecordStanding StandingOf(const AccountRecord& found, const AccountRecord& left, const AccountRecord& now);

}  // namespace nv
