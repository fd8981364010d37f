/*
 * Works out what a night has to do and what it did to the money, reading the account file and
 * writing nothing to it. A fresh night gathers its journal entries, its record order and the
 * opening money in a single pass; a night cut short is rebuilt by holding each journal entry
 * against the record as it stands now. Totals for the log are recomputed the same way, so they
 * cover the whole night whichever run wrote the records.
 */
#include "maint/nightplan.h"

#include <algorithm>
#include <optional>

#include "store/crashprotocol.h"

namespace nv {

namespace {

// Each record that can be read, with its number: the file read whole, once (a record at a time
// where it cannot be), its bytes given back for the night's copy (none where it could not be
// read whole).
template <typename Visit>
std::vector<std::uint8_t> ForEachRecord(const AccountFile& file, Visit visit) {
    std::vector<std::uint8_t> bytes;
    const bool whole = Succeeded(file.ReadWhole(bytes));
    AccountRecord record;
    for (std::int64_t n = 0; n < file.RecordCount(); ++n) {
        if (whole) {
            std::copy_n(bytes.begin() + n * AccountFile::kRecordSize, record.bytes.size(), record.bytes.begin());
        } else if (!Succeeded(file.ReadRecord(n, record))) {
            // An unreadable record is skipped, so it reaches neither the money sums nor a fresh
            // night's entries and order.
            continue;
        }
        visit(n, record);
    }
    // Empty bytes tell the caller that there is no complete image to serve or copy from.
    if (!whole) bytes.clear();
    return bytes;
}

}  // namespace

void Money::Add(const AccountRecord& r) {
    balances.Add(GetReal6(r.bytes, account_field::kBalance));
    safeDeposits.Add(GetReal6(r.bytes, account_field::kSafeDeposit));
}

void Money::Subtract(const AccountRecord& r) {
    balances.Subtract(GetReal6(r.bytes, account_field::kBalance));
    safeDeposits.Subtract(GetReal6(r.bytes, account_field::kSafeDeposit));
}

std::string Money::Text() const {
    MoneySum all = balances;
    all += safeDeposits;
    return all.Text() + " (balances " + balances.Text() + ", safe deposits " + safeDeposits.Text() + ")";
}

// Expects `after` to start equal to `before`; each call swaps one account's old money for its new.
// With 1000.00 in the game, an account going from 100.00 to 101.00 leaves `after` at 1001.00.
void NightTotals::Served(const AccountNight& n, const AccountRecord& found, const AccountRecord& left) {
    ++served;
    if (Real6Compare(n.balance, Real6{}) > 0) interest.Add(n.interest);
    if (n.charged) charges.Add(n.charge);
    after.Subtract(found);
    after.Add(left);
}

JournalEntries GatherEntries(const AccountFile& file, Money& money, NightPlan& plan) {
    JournalEntries entries(JournalKind::night);
    entries.Reserve(static_cast<std::size_t>(file.RecordCount()));
    plan.order.reserve(static_cast<std::size_t>(file.RecordCount()));
    plan.fileFound = ForEachRecord(file, [&](std::int64_t n, const AccountRecord& record) {
        money.Add(record);
        // Unserviced accounts still count as money in the game, so this test comes after the sum.
        if (AccountState(record) <= 0) return;
        entries.AddNight(static_cast<std::uint32_t>(n), record);
        plan.order.push_back(n);
    });
    return entries;
}

Money MoneyOf(const AccountFile& file) {
    Money money;
    ForEachRecord(file, [&](std::int64_t, const AccountRecord& record) { money.Add(record); });
    return money;
}

NightTotals TotalsOf(const AccountFile& file, const Journal& journal) {
    std::vector<AccountRecord> records(static_cast<std::size_t>(file.RecordCount()));
    NightTotals totals;
    ForEachRecord(file, [&](std::int64_t n, const AccountRecord& record) {
        records[static_cast<std::size_t>(n)] = record;
        totals.before.Add(record);
    });
    std::vector<std::pair<AccountRecord, AccountRecord>> served;  // as found, as left
    AccountRecord found;
    for (const JournalEntry& entry : journal.Entries()) {
        if (entry.record >= records.size()) continue;
        const AccountRecord& now = records[entry.record];
        if (!FoundFrom(entry, JournalKind::night, now, found)) continue;
        const std::optional<AccountRecord> left = ServedRecord(found);
        // Only a record matching the recomputed result in every byte counts as served; a torn one
        // does not.
        if (!left || left->bytes != now.bytes) continue;
        totals.before.Subtract(now);
        totals.before.Add(found);
        served.emplace_back(found, *left);
    }
    // Copied only once every served account in `before` is back to its found state, because Served
    // subtracts that state from `after`.
    totals.after = totals.before;
    for (const auto& [was, left] : served) totals.Served(WorkOutNight(was), was, left);
    return totals;
}

NightPlan PlanFinish(const AccountFile& file, const Journal& journal) {
    NightPlan plan;
    plan.finishing = true;
    AccountRecord now, found;
    for (const JournalEntry& entry : journal.Entries()) {
        const std::int64_t n = entry.record;
        const bool known = Succeeded(file.ReadRecord(n, now)) && FoundFrom(entry, JournalKind::night, now, found);
        const std::optional<AccountRecord> left = known ? ServedRecord(found) : std::nullopt;
        // An account whose night overflows is served again, to stop the run where it stopped.
        const RecordStanding standing = !known ? RecordStanding::changed
                                        : left ? StandingOf(found, *left, now)
                                               : (now.bytes == found.bytes ? RecordStanding::toWrite : RecordStanding::changed);
        if (standing == RecordStanding::asLeft) continue;
        // Changed records count here too, though they are never served.
        if (plan.stoppedAt < 0) plan.stoppedAt = n;
        if (standing == RecordStanding::changed) {
            plan.changed.push_back(n);
            continue;
        }
        plan.toServe.push_back(n);
        plan.found.push_back(found);
        // Servable but no longer as found means that part of the new record had already reached
        // the file.
        if (now.bytes != found.bytes) plan.torn.push_back(n);
    }
    plan.order = plan.toServe;
    return plan;
}

}  // namespace nv
