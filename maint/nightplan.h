// What a night works from: its plan (its own night over every record, or the rest of one cut
// short, finished byte by byte) and its totals for the system log (the money in the game,
// added exactly).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/accountfile.h"
#include "store/journal.h"
#include "number/moneysum.h"
#include "maint/accountnight.h"

namespace nv {

// What a run does: its own night over every record, or the rest of a night that was cut short,
// which serves only the accounts that night had not written.
struct NightPlan {
    bool finishing = false;
    std::vector<std::int64_t> toServe;  // a finishing run's, with each one's record as found
    std::vector<AccountRecord> found;
    std::vector<std::int64_t> torn;     // of those, the ones part of the way to what the night leaves
    std::vector<std::int64_t> changed;  // neither as that night found them nor as it leaves them
    std::int64_t stoppedAt = -1;        // the first record that night had not written
    std::vector<std::int64_t> order;    // the records the run writes, in their order
    // Its own night's: the file as found, read once under the lock, which the pass serves from
    // (none where it could not be read whole).
    std::vector<std::uint8_t> fileFound;
};

// The money in the game: every account's balance and safe deposit, added exactly.
struct Money {
    MoneySum balances, safeDeposits;
    void Add(const AccountRecord& r);
    void Subtract(const AccountRecord& r);
    // "1234.56 (balances 1000.00, safe deposits 234.56)".
    std::string Text() const;
};

// What a night did, for the system log: the economy's history, a line a night.
struct NightTotals {
    std::int64_t served = 0;
    MoneySum interest, charges;  // paid where the balance was above 0; taken where the safe deposit was
    Money before, after;
    void Served(const AccountNight& n, const AccountRecord& found, const AccountRecord& left);
};

// The serviced accounts as the night finds them (its journal's entries, and their numbers as the
// plan's order), the money in the game then, and the file's bytes as found, read once (the
// plan's fileFound).
JournalEntries GatherEntries(const AccountFile& file, Money& money, NightPlan& plan);
Money MoneyOf(const AccountFile& file);

// What the night of `journal` did, from the file as it is now: the accounts that hold what that
// night leaves them, their interest and charges, and the money in the game before that night and
// now. A run that finishes a night, or logs one stopped before its line, tells the whole night.
NightTotals TotalsOf(const AccountFile& file, const Journal& journal);

// Each account of the unfinished night, as it is now, byte by byte: left where that night wrote
// it, served where each byte of it is as that night found it or as it leaves it (a record torn
// by a power cut included), named where it is neither.
NightPlan PlanFinish(const AccountFile& file, const Journal& journal);

}  // namespace nv
