// The writing half of an apply and a restore: what every write of edits waits for and checks
// first (a night running now, one cut short, a journal no program applies, a read-only file, an
// apply cut short to finish), and the edits saved as one under the nightly run's lock, through
// the apply journal, each account audited as it is written; or, for a dry run, listed.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/audit.h"
#include "program/programend.h"
#include "store/accountfile.h"

namespace nv {

inline constexpr std::string_view kSaid = "nvaccounts: ";

// A door's run: which one (an apply or a restore), whether it only lists, where it speaks,
// where its audit lines go, and how long it waits for a night that holds the file (as a save
// waits).
struct EditRun {
    AuditDoor door;
    bool dryRun;
    std::ostream& out;
    std::ostream& err;
    const AuditSink& audit;
    std::chrono::milliseconds wait;
};

// The edits a run writes, and the accounts counted beside them.
struct EditPlan {
    std::vector<AccountFile::RecordEdit> edits;
    std::int64_t alreadyAsAsked = 0, left = 0;
    std::vector<std::string> problems;
};

// "1 account ", "3 accounts ".
std::string Accounts(std::int64_t n);
// "nothing was applied", "nothing was restored".
std::string NothingDone(AuditDoor door);

// What every write of edits does before any version is judged: a night that holds the file is
// waited for and then refuses the run (75), a night cut short refuses it (75), a journal no
// program applies too (65), a read-only file too; an apply cut short is finished (a dry run
// says it lists against the file as it is), so that the accounts it wrote, or left torn, are
// what the edits are checked against. The run's end when it may not go on (a write that failed
// finishing the apply: its run-time error).
std::optional<RunEnd> ReadyToWrite(AccountFile& file, const EditRun& run);

// The plan's edits saved as one (or, for a dry run, listed), each account's audit line sent as
// its record is written; the run's end (a write or flush that failed: its run-time error).
RunEnd WriteEdits(AccountFile& file, const EditPlan& plan, const EditRun& run);

}  // namespace nv
