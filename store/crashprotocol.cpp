/*
 * Carries a journaled write from start to end and judges what an earlier one left. The caller
 * begins the journal, writes its records, then commits; after that an apply ends the write by
 * removing the journal, while a night marks it as logged. For recovery, MeaningOf sorts the
 * journal that was found and StandingOf sorts each record.
 */
#include "store/crashprotocol.h"

namespace nv {

JournalMeaning MeaningOf(const Journal& journal, JournalFound found, const JournalOwner& owner, bool held,
                         const NightClock* now) {
    switch (found) {
        case JournalFound::none: return JournalMeaning::none;
        case JournalFound::cutShort: return JournalMeaning::cutShort;
        case JournalFound::damaged: return JournalMeaning::damaged;
        case JournalFound::unfinished:
            // Ownership is asked before the lock, so a journal made for another file is foreign
            // even while this one is held.
            if (!journal.Belongs(owner)) return JournalMeaning::foreign;
            return held ? JournalMeaning::running : JournalMeaning::unfinished;
        case JournalFound::done: {
            const bool tonight = now != nullptr && journal.Kind() == JournalKind::night && journal.Belongs(owner) &&
                                 SameNight(journal.BeganClock(), *now);
            return tonight ? JournalMeaning::tonightsDone : JournalMeaning::done;
        }
    }
    return JournalMeaning::damaged;
}

Failed BeginJournaledWrite(Journal& journal, const std::string& path, const JournalOwner& owner, std::int64_t fileSize,
                           const NightClock& began, const JournalEntries& entries, CopyRotation copies) {
    // Whatever journal lies at the path is given up here without being read, so an unfinished one
    // must be dealt with before this call.
    RemoveJournal(path);
    return journal.Make(path, owner, fileSize, began, entries, std::move(copies));
}

Failed BeginJournaledWrite(Journal& journal, const std::string& path, const JournalOwner& owner, std::int64_t fileSize,
                           const NightClock& began, const std::vector<JournalEntry>& entries, CopyRotation copies) {
    JournalEntries gathered(journal.Kind());
    gathered.Reserve(entries.size());
    for (const JournalEntry& entry : entries) gathered.Add(entry);
    return BeginJournaledWrite(journal, path, owner, fileSize, began, gathered, std::move(copies));
}

Commit CommitJournaledWrite(Journal& journal, const std::function<Failed()>& flush) {
    Commit commit;
    commit.unflushed = flush();
    // Without a known journal the flush still runs but done stays false, so done alone does not
    // tell a failure: look at unflushed as well.
    if (commit.unflushed || !journal.Known()) return commit;
    commit.done = Succeeded(journal.MarkDone());
    return commit;
}

void EndJournaledWrite(const std::string& path) { RemoveJournal(path); }

void MarkNightLogged(Journal& journal) { journal.MarkSaid(); }

RecordStanding StandingOf(const AccountRecord& found, const AccountRecord& left, const AccountRecord& now) {
    // Must come before the loop, which would answer toWrite for a finished record. With found 10
    // 20 and left 11 21, a record of 11 20 is toWrite and one of 11 99 is changed.
    if (now.bytes == left.bytes) return RecordStanding::asLeft;
    for (std::size_t i = 0; i < now.bytes.size(); ++i) {
        if (now.bytes[i] != found.bytes[i] && now.bytes[i] != left.bytes[i]) return RecordStanding::changed;
    }
    return RecordStanding::toWrite;
}

}  // namespace nv
