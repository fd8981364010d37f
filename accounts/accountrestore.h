// A night to go back to: the accounts of a copy of USER.NRV (a night's USER.N03, say) put back,
// every one or the records asked, by the apply's rules: under the lock, all or nothing, through
// the apply journal, each account that differs an audit line and the restore one more; accounts
// made since the copy stay. Only a copy that could be a player file of the game is taken, and
// before anything is written the file as it stands is kept as USER.R01 beside it, so that a
// restore of USER.R01 undoes the restore.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "accounts/accountsrun.h"
#include "accounts/audit.h"
#include "store/accountfile.h"

namespace nv {

struct RestoreRequest {
    std::string copyPath;
    std::vector<std::int64_t> records;  // the records to put back; none: every one the copy holds
    bool dryRun = false;
};

// Puts the copy's accounts back into the file (opened for an edit), or for a dry run lists what
// would change. Refused while a night runs (waited for, as a save waits), or waits to be
// finished, and for a copy that is no player file. Returns how the program is to end.
RunEnd RestoreAccounts(AccountFile& file, const RestoreRequest& request, std::ostream& out, std::ostream& err,
                       const AuditSink& audit, std::chrono::milliseconds nightWait = kSaveLockWait);

// Why a copy's bytes could be no player file of the game, as the nights keep them, beside a
// file that holds `recordsNow` records and the part record `tailNow` after them: not a whole
// number of 308-byte records (but for the file's own part record, which a night's copy keeps
// and no restore writes), none, more than the file holds now, or a name longer than the 25
// bytes a name holds. Nothing when they could be one: every value the game may hold is taken.
std::optional<std::string> CopyProblem(std::span<const std::uint8_t> copy, std::int64_t recordsNow,
                                       std::span<const std::uint8_t> tailNow);

// Which night a copy is, from its name and its time: "the night 3 back (taken 2027-01-02
// 03:00:01)" for USER.N03, "the file as the last restore found it (kept ...)" for USER.R01.
std::string CopyNight(const std::string& copyPath);

}  // namespace nv
