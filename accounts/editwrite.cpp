/*
 * Carries an edit plan to USER.NRV, or for a dry run prints it, and says how it ended.
 * ReadyToWrite comes first: it waits for a night, stops on a refused journal or a cut-short night
 * and, outside a dry run, finishes an apply cut short; nothing returned means the run may go on.
 * WriteEdits then hands the whole plan to one save. Both take out a failed write through
 * WriteFailedEnd, then put any other refusal into words with NotSaved and into an exit status with
 * StatusOf.
 */
#include "accounts/editwrite.h"

#include <ostream>
#include <thread>

#include "record/accountfields.h"
#include "store/dosname.h"
#include "store/recordfile.h"
#include "program/exitstatus.h"
#include "program/runtimeerror.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The pause between two looks at the lock: a wait of 3 seconds gives about 60 of them.
constexpr auto kLockLook = std::chrono::milliseconds(50);

void SayWaiting(std::ostream& err) { err << kSaid << "waiting for USER.NRV: a night holds it...\n"; }

// A night that holds the file, waited for as a save waits: whether it holds it still after the
// wait. A save holds it for milliseconds; only a night holds it for seconds.
bool NightHolds(const AccountFile& file, const EditRun& run) {
    const auto giveUp = std::chrono::steady_clock::now() + run.wait;
    // The lock is looked at before the time, so a wait of zero still gets one look. A lock free at
    // once prints nothing, and the waiting line comes once however long the loop runs. The lock is
    // only looked at, not taken: a night can start after this returns, so the save is given a wait
    // of its own too.
    for (bool told = false; LockHeldElsewhere(file.Path()); told = true) {
        if (!told) SayWaiting(run.err);
        if (std::chrono::steady_clock::now() >= giveUp) return true;
        std::this_thread::sleep_for(kLockLook);
    }
    return false;
}

std::string NightRunning(AuditDoor door) {
    return "a night is running now (it holds USER.NRV): run the " + std::string(DoorName(door)) + " again once it is done";
}

void SayChanges(const AccountFile::RecordEdit& edit, std::ostream& out) {
    for (const FieldDescription& field : kAccountFields) {
        if (SameFieldBytes(edit.loaded.bytes, edit.edited.bytes, field.bytes)) continue;
        out << "record " << edit.number << " (" << ShownField(edit.loaded, kAccountFields[0]) << "): " << field.name << " "
            << ShownField(edit.loaded, field) << " -> " << ShownField(edit.edited, field) << "\n";
    }
}

// `changed` follows directly on the space that Accounts ends with: two edits can give "2 accounts
// changed, 1 already as asked, 0 left as they were".
std::string Counts(const EditPlan& plan, std::string_view changed) {
    return Accounts(static_cast<std::int64_t>(plan.edits.size())) + std::string(changed) + ", " +
           std::to_string(plan.alreadyAsAsked) + " already as asked, " + std::to_string(plan.left) +
           " left as they were";
}

// Why the save did not land, as a line.
std::string NotSaved(const AccountFile::SaveResult& saved, const AccountFile& file, AuditDoor door) {
    const std::string again = "run the " + std::string(DoorName(door)) + " again";
    switch (saved.outcome) {
        case SaveOutcome::nightUnfinished: return "a night was cut short and waits to be finished: run nvmaint first";
        case SaveOutcome::journalRefused: {
            const std::string said = JournalSentence(file.JournalBeside(JournalKind::apply), JournalKind::apply);
            // The callers go on with "; nothing was ...", so the sentence loses its last
            // character, the full stop.
            return said.substr(0, said.size() - 1);
        }
        case SaveOutcome::readOnly: return "USER.NRV may not be written: " + file.ReadOnlyWhy();
        case SaveOutcome::inUse: return NightRunning(door);
        case SaveOutcome::changed:
            return "record " + std::to_string(saved.changed) + " changed while the " + std::string(DoorName(door)) +
                   " was checked: " + (door == AuditDoor::apply ? "dump it again" : again);
        case SaveOutcome::replaced: return "USER.NRV was replaced since it was opened: " + again;
        case SaveOutcome::noJournal: return NoJournalWords(file.Path(), JournalKind::apply, saved.failure);
        case SaveOutcome::writeFailed:  // its run-time error (WriteFailedEnd)
        case SaveOutcome::saved: break;
    }
    return {};
}

int StatusOf(SaveOutcome outcome) {
    switch (outcome) {
        case SaveOutcome::saved: return 0;
        case SaveOutcome::inUse:
        case SaveOutcome::nightUnfinished: return kStatusInUse;
        case SaveOutcome::journalRefused: return kStatusJournalRefused;
        case SaveOutcome::changed: return kStatusRefused;
        case SaveOutcome::noJournal: return kStatusCannotJournal;
        case SaveOutcome::readOnly:
        case SaveOutcome::replaced:
        case SaveOutcome::writeFailed: break;
    }
    return kStatusCannotRead;
}

// A write or a flush that failed ends the run with its run-time error (101 for a full disk): the
// journal lets the next program finish the apply.
std::optional<RunEnd> WriteFailedEnd(const AccountFile::SaveResult& saved) {
    if (saved.outcome != SaveOutcome::writeFailed) return std::nullopt;
    return RuntimeErrorEnd(saved.failure.error);
}

// An apply cut short that this save finished first: one line, and the audit line of each
// account it wrote now.
void SayFinished(const AccountFile& file, const AccountFile::JournalFinish& finish, std::ostream& err,
                 const AuditSink& audit) {
    if (!finish.Finished()) return;
    AuditFinishedApply(file, finish, audit);
    err << kSaid << "finished the apply begun " << JournalTime(finish.began) << ", which was cut short: "
        << Accounts(finish.written) << "written now";
    if (!finish.changed.empty()) {
        err << "; changed since it began, and left as they are: records";
        for (std::size_t i = 0; i < finish.changed.size(); ++i) err << (i == 0 ? " " : ", ") << finish.changed[i];
    }
    err << ".\n";
}

AccountFile::SaveOptions SavingFor(const EditRun& run) {
    // The callback keeps a reference to the stream itself, not to `run`, so only the stream has to
    // outlive the options.
    return {.wait = run.wait, .waiting = [&err = run.err] { SayWaiting(err); }};
}

}  // namespace

// Ends with a space, ready for the next word: 1 gives "1 account ", 0 gives "0 accounts ".
std::string Accounts(std::int64_t n) { return std::to_string(n) + (n == 1 ? " account " : " accounts "); }

// Both texts must begin with a small n: ReadyToWrite drops that letter and puts a capital N in its
// place to start a sentence.
std::string NothingDone(AuditDoor door) {
    return door == AuditDoor::restore ? "nothing was restored" : "nothing was applied";
}

std::optional<RunEnd> ReadyToWrite(AccountFile& file, const EditRun& run) {
    std::ostream& err = run.err;
    if (NightHolds(file, run)) {
        err << kSaid << NightRunning(run.door) << "; " << NothingDone(run.door) << ".\n";
        return RunEnd{kStatusInUse};
    }
    const JournalNow night = file.JournalBeside(JournalKind::night), apply = file.JournalBeside(JournalKind::apply);
    // A refused journal of either kind stops even a dry run; the night's is looked at first, so
    // when both are refused its sentence is the one given.
    for (const auto& [journal, kind] : {std::pair{&night, JournalKind::night}, std::pair{&apply, JournalKind::apply}}) {
        if (!journal->Refused()) continue;
        err << kSaid << JournalSentence(*journal, kind) << "\n";
        return RunEnd{kStatusJournalRefused};
    }
    if (night.CutShort()) {
        err << kSaid << JournalSentence(night, JournalKind::night) << " N" << NothingDone(run.door).substr(1) << ".\n";
        return RunEnd{kStatusInUse};
    }
    if (file.ReadOnly() && !run.dryRun) {
        AccountFile::SaveResult readOnly;
        readOnly.outcome = SaveOutcome::readOnly;
        err << kSaid << NotSaved(readOnly, file, run.door) << "; " << NothingDone(run.door) << ".\n";
        return RunEnd{StatusOf(SaveOutcome::readOnly)};
    }
    if (!apply.Unfinished()) return std::nullopt;
    // Finishing the apply would write, so a dry run leaves it and says that its changes are
    // measured against the file as it stands.
    if (run.dryRun) {
        err << kSaid << JournalSentence(apply, JournalKind::apply) << " The changes below are against the file as it is.\n";
        return std::nullopt;
    }
    // A save with no edits of its own, made so that the cut-short apply is finished before this
    // returns; what the caller reads from the file afterwards then includes it.
    const AccountFile::SaveResult saved = file.SaveRecords({}, SavingFor(run));
    if (std::optional<RunEnd> failed = WriteFailedEnd(saved)) return failed;
    if (saved.outcome != SaveOutcome::saved) {
        err << kSaid << NotSaved(saved, file, run.door) << "; " << NothingDone(run.door) << ".\n";
        return RunEnd{StatusOf(saved.outcome)};
    }
    SayFinished(file, saved.finish, err, run.audit);
    return std::nullopt;
}

RunEnd WriteEdits(AccountFile& file, const EditPlan& plan, const EditRun& run) {
    if (run.dryRun) {
        for (const auto& edit : plan.edits) SayChanges(edit, run.out);
        run.out << kSaid << "a dry run, nothing was written: " << Counts(plan, "would change") << ".\n";
        return {};
    }
    AccountFile::SaveOptions options = SavingFor(run);
    // The source is found once and kept in the callback, not looked up for each account; `run` is
    // held by reference, which is enough because the options are gone when this function returns.
    options.written = [&run, source = AuditSourceOf(file.Path())](const AccountFile::RecordEdit& edit) {
        run.audit(AuditLine(source, run.door, edit.number, edit.loaded, edit.edited));
    };
    // Saved even when nothing differs: the flush puts on the disk what an apply cut short wrote.
    const AccountFile::SaveResult saved = file.SaveRecords(plan.edits, options);
    // Told before the outcome is judged: the save may have finished the earlier apply and still
    // refused this plan, and those accounts need their audit lines either way.
    SayFinished(file, saved.finish, run.err, run.audit);
    if (std::optional<RunEnd> failed = WriteFailedEnd(saved)) return std::move(*failed);
    if (saved.outcome != SaveOutcome::saved) {
        run.err << kSaid << NotSaved(saved, file, run.door) << "; nothing was written.\n";
        return RunEnd{StatusOf(saved.outcome)};
    }
    run.out << kSaid << ShownName(AbsolutePath(file.Path())) << ": " << Counts(plan, "changed") << ".\n";
    return {};
}

}  // namespace nv
