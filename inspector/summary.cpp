/*
 * Reads a player file once, record by record, and prints its economy as one JSON object or as a
 * table with bars. DumpSummary opens the file and hands each whole record to Summary::Take, which
 * updates the counts, the sums, the histogram, the list of the richest and the list of oddities.
 * PrintJson or PrintTable runs after the last record, so a read that fails midway leaves the
 * output stream untouched. Each amount is kept in memory for the medians, so the memory used grows
 * with the file. The printers take the summary as non-const because finding a median reorders
 * those amounts.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "record/accountfields.h"
#include "store/accountfile.h"
#include "number/moneysum.h"
#include "number/real6.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"
#include "program/shownname.h"

namespace nv {

namespace {

using namespace account_field;

constexpr std::size_t kRichest = 10;
// The length of the fullest bar; the other bars are scaled to it.
constexpr int kBarCells = 50;
// That longest label has 23 characters, so one blank is left over. Another decade would make
// longer labels and need a wider column.
constexpr std::size_t kLabelCells = 24;  // "100000000 to 1000000000"

// One account as the summary weighs it.
struct Weighed {
    // Counted from 0, in file order.
    std::int64_t record;
    std::string name;  // UTF-8, safe for a terminal
    Real6 balance, safeDeposit;
    // A floating sum is enough to rank by; the totals printed come from MoneySum instead.
    long double wealth;  // balance and safe deposit, for the order of the richest only
};

// A total of amounts, their median (the lower middle one of an even count) and the largest.
struct Amounts {
    MoneySum sum;
    // Kept whole because a median cannot be worked out from a running total. The order is file
    // order only until Median is called.
    std::vector<Real6> values;
    void Add(Real6 x) {
        sum.Add(x);
        values.push_back(x);
    }
    // Rearranges `values`, hence not const. The result is an amount some account really holds,
    // never an average of two: for 5, 1, 9, 3 the index is (4 - 1) / 2 = 1, which in sorted order
    // is 3.
    std::optional<Real6> Median() {
        // Without this an empty list would make size() - 1 wrap round to a huge index.
        if (values.empty()) return std::nullopt;
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
        std::nth_element(values.begin(), middle, values.end(), [](Real6 a, Real6 b) { return Real6Compare(a, b) < 0; });
        return *middle;
    }
    // Looks at every value, so it gives the same answer before and after Median has reordered
    // them.
    std::optional<Real6> Largest() const {
        if (values.empty()) return std::nullopt;
        return *std::max_element(values.begin(), values.end(), [](Real6 a, Real6 b) { return Real6Compare(a, b) < 0; });
    }
};

std::string AmountText(std::optional<Real6> x) { return x ? Real6ToRoundedText(*x, 2) : std::string("none"); }

// The balances' histogram: below 0, 0, then a decade a bar, from under 1 to 10^9 and more.
constexpr int kDecades = 10;
struct Histogram {
    std::int64_t negative = 0, zero = 0;
    // Entry d from 1 to 9 counts balances from 10^(d-1) up to, but not including, 10^d.
    std::array<std::int64_t, kDecades + 1> decades{};  // [0, 1), [1, 10), ..., [10^9, ...)
    void Add(Real6 balance) {
        const double value = Real6AsDouble(balance);
        if (value < 0) {
            ++negative;
        } else if (value == 0) {
            ++zero;
        } else {
            // 250 has a log10 of about 2.4, cut to 2, so it lands in entry 3, [100, 1000). Values
            // under 1 are sorted out first, as 0.5 has a log10 of about -0.3, which the cast would
            // cut to 0 and so count in [1, 10). 5 * 10^12 would give 13 and is clamped to the last
            // entry.
            decades[static_cast<std::size_t>(std::clamp(value < 1 ? 0 : 1 + static_cast<int>(std::log10(value)), 0, kDecades))]++;
        }
    }
};

// These labels are also the keys of the JSON histogram, so rewording one changes what a reader of
// the JSON must look for. Decade 3 is '1' and two zeros, giving "100 to 1000".
std::string DecadeLabel(std::size_t decade) {
    if (decade == 0) return "under 1";
    std::string from(1, '1');
    from.append(decade - 1, '0');
    return decade == kDecades ? from + " and more" : from + " to " + from + '0';
}

// A bar of cells in proportion to the largest count: block characters, or '#' where the
// character set has none.
std::string Bar(std::int64_t count, std::int64_t most, bool utf8) {
    // Rounded up so that a count above 0 always shows: 1 out of 1000 is 0.05 of a cell and gets
    // one. With no accounts at all `most` is 0, and the test avoids dividing by it.
    const auto cells = most == 0 ? 0 : static_cast<int>(std::ceil(static_cast<double>(count) * kBarCells / static_cast<double>(most)));
    std::string bar;
    for (int i = 0; i < cells; ++i) bar += utf8 ? "\u2588" : "#";
    return bar;
}

// What the form could not take as it is: an amount past its nine whole digits, a rate out of
// its range, a name whose length is more than its field holds.
std::string NotForTheForm(const AccountRecord& r) {
    // Stays empty when nothing is odd, which is how Take knows to leave the record off the list.
    std::string why;
    const auto add = [&why](const std::string& part) { why += (why.empty() ? "" : ", ") + part; };
    for (const FieldDescription& field : kAccountFields) {
        if (field.kind != FieldKind::fixedDecimal) continue;
        const Real6 value = GetReal6(r.bytes, field.bytes);
        // Both limits are themselves accepted. The comparison is made on six-byte reals, before
        // any rounding for display.
        if (Real6Compare(value, DecimalLimit(field.minimum)) < 0 || Real6Compare(value, DecimalLimit(field.maximum)) > 0) {
            add(std::string(field.name) + " " + Real6ToRoundedText(value, field.decimals) +
                " out of " + field.minimum + " to " + field.maximum);
        }
    }
    // The record's first byte is the name's length byte.
    if (ShortStringOverflows(r.bytes, kAccountName)) add("a damaged name (length " + std::to_string(r.bytes[0]) + ")");
    return why;
}

// Filled by Take alone. The three state counts add up to `accounts`, and so do the histogram's
// entries.
struct Summary {
    std::int64_t accounts = 0, inService = 0, stateZero = 0, belowZero = 0;
    Amounts balances, safeDeposits;
    Histogram histogram;
    std::vector<Weighed> richest;
    std::vector<std::pair<Weighed, std::string>> notForTheForm;
    // Kept apart from notForTheForm because a damaged name changes the exit status and an amount
    // out of range does not.
    std::int64_t damagedNames = 0;

    void Take(std::int64_t n, const AccountRecord& r) {
        ++accounts;
        const int state = AccountState(r);
        (state > 0 ? inService : state == 0 ? stateZero : belowZero)++;
        const Real6 balance = GetReal6(r.bytes, kBalance), safeDeposit = GetReal6(r.bytes, kSafeDeposit);
        // The name is taken by its position, the first entry of kAccountFields, so reordering that
        // table would change what is shown here.
        const Weighed w{n, ShownName(FieldValue(r.bytes, kAccountFields[0]).text), balance, safeDeposit,
                        static_cast<long double>(Real6AsDouble(balance)) + Real6AsDouble(safeDeposit)};
        balances.Add(w.balance);
        safeDeposits.Add(w.safeDeposit);
        histogram.Add(w.balance);
        KeepRichest(w);
        if (std::string why = NotForTheForm(r); !why.empty()) notForTheForm.emplace_back(w, std::move(why));
        damagedNames += ShortStringOverflows(r.bytes, kAccountName) ? 1 : 0;
    }
    void KeepRichest(const Weighed& w) {
        const auto richer = [](const Weighed& a, const Weighed& b) { return a.wealth > b.wealth; };
        // The list runs from richest down, and upper_bound puts an equal after those already
        // there, so on a tie the earlier record stays ahead. With ten held, a newcomer no richer
        // than the last goes in at the end and is dropped again on the next line.
        richest.insert(std::upper_bound(richest.begin(), richest.end(), w, richer), w);
        if (richest.size() > kRichest) richest.pop_back();
    }
};

// Amounts go out as strings, not JSON numbers, and a missing median or largest is null rather than
// the table's "none".
Json AmountsJson(Amounts& a) {
    const auto median = a.Median(), largest = a.Largest();
    return Json{{"sum", a.sum.Text()},
                {"median", median ? Json(AmountText(median)) : Json()},
                {"largest", largest ? Json(AmountText(largest)) : Json()}};
}

void PrintJson(Summary& s, const std::optional<DumpNotice>& notice, const std::string& shownFile, std::ostream& out) {
    // A copy, so that adding the safe deposits leaves the balances' own sum as it was for the
    // output below.
    MoneySum all = s.balances.sum;
    all += s.safeDeposits.sum;
    Json j = {{"file", shownFile},
              {"accounts", {{"all", s.accounts}, {"inService", s.inService}, {"stateZero", s.stateZero}, {"belowZero", s.belowZero}}},
              {"money", {{"all", all.Text()}, {"balances", AmountsJson(s.balances)}, {"safeDeposits", AmountsJson(s.safeDeposits)}}}};
    Json richest = Json::array();
    for (const Weighed& w : s.richest) {
        richest.push_back({{"record", w.record}, {"name", w.name}, {"balance", AmountText(w.balance)}, {"safeDeposit", AmountText(w.safeDeposit)}});
    }
    j["richest"] = richest;
    Json histogram = {{"belowZero", s.histogram.negative}, {"zero", s.histogram.zero}};
    for (std::size_t d = 0; d <= kDecades; ++d) histogram[DecadeLabel(d)] = s.histogram.decades[d];
    // This top-level "balances" is the histogram; the one under "money" holds the sum, median and
    // largest.
    j["balances"] = histogram;
    Json odd = Json::array();
    for (const auto& [w, why] : s.notForTheForm) odd.push_back({{"record", w.record}, {"name", w.name}, {"why", why}});
    j["notForTheForm"] = odd;
    if (notice) {
        Json members = Json::object();
        for (const auto& [key, text] : notice->members) members[std::string(key)] = text;
        j[std::string(notice->key)] = members;
    }
    out << JsonText(j) << '\n';
}

void PrintTable(Summary& s, const std::optional<DumpNotice>& notice, const std::string& shownFile, bool utf8,
                std::ostream& out) {
    if (notice) out << notice->line << '\n';
    MoneySum all = s.balances.sum;
    all += s.safeDeposits.sum;
    out << shownFile << ": " << s.accounts << " accounts: " << s.inService << " in service, " << s.stateZero
        << " of state 0, " << s.belowZero << " below 0.\n";
    out << "Money in the game: " << all.Text() << " (sums exact)\n";
    // The address tells which of the two is in hand, and both labels are padded to the same width.
    for (auto* a : {&s.balances, &s.safeDeposits}) {
        out << "  " << (a == &s.balances ? "balances     " : "safe deposits") << "  sum " << a->sum.Text() << ", median "
            << AmountText(a->Median()) << ", largest " << AmountText(a->Largest()) << '\n';
    }
    out << "The richest (balance and safe deposit):\n";
    for (const Weighed& w : s.richest) {
        out << "  record " << w.record << "  " << w.name << "  " << AmountText(w.balance) << " + "
            << AmountText(w.safeDeposit) << '\n';
    }
    out << "Balances (a bar a decade):\n";
    // The largest of all the counts, those below 0 and at 0 included, so that every bar is drawn
    // to one scale.
    std::int64_t most = std::max(s.histogram.negative, s.histogram.zero);
    for (const std::int64_t n : s.histogram.decades) most = std::max(most, n);
    const auto line = [&](const std::string& label, std::int64_t n) {
        // Both widths are guarded because the subtractions are unsigned and would wrap for a
        // longer text. A count of 42 is followed by five blanks, one of seven digits or more by
        // none.
        out << "  " << label << std::string(label.size() < kLabelCells ? kLabelCells - label.size() : 0, ' ') << ' ' << n
            << std::string(7 - std::min<std::size_t>(std::to_string(n).size(), 7), ' ') << Bar(n, most, utf8) << '\n';
    };
    line("below 0", s.histogram.negative);
    line("0", s.histogram.zero);
    for (std::size_t d = 0; d <= kDecades; ++d) line(DecadeLabel(d), s.histogram.decades[d]);
    // The list of oddities comes last; output added after it would be skipped whenever the list is
    // empty.
    if (s.notForTheForm.empty()) return;
    out << "Not as the account form takes them:\n";
    for (const auto& [w, why] : s.notForTheForm) out << "  record " << w.record << "  " << w.name << ": " << why << '\n';
}

}  // namespace

int DumpSummary(const std::string& path, DumpForm form, bool utf8, std::ostream& out, std::ostream& err) {
    AccountFile input;
    if (const auto opening = input.Open(path, AccountFileUse::stream); opening != AccountFileOpening::opened) {
        err << "nvdump: " << AccountFileProblem(input, opening, path) << "\n";
        return kStatusCannotRead;
    }
    Summary summary;
    AccountRecord record;
    std::int64_t got = 0;
    for (std::int64_t n = 0;; ++n) {
        if (const Failed failed = input.ReadNextRecord(record, got)) return SayUnreadable(err, path, *failed);
        // Ends the loop at the file's end and at a tail shorter than a record alike. The tail is
        // not counted, but it leaves `got` above 0 for the status below.
        if (got != AccountFile::kRecordSize) break;
        summary.Take(n, record);
    }
    const std::optional<DumpNotice> notice = UnfinishedWork(path);
    if (form == DumpForm::json) {
        PrintJson(summary, notice, ShownName(path), out);
    } else {
        PrintTable(summary, notice, ShownName(path), utf8, out);
    }
    // A damaged name or a leftover tail picks kStatusRefused even though the summary was printed
    // in full.
    return StatusAfter(notice, summary.damagedNames == 0 && got == 0 ? kStatusDone : kStatusRefused);  // as the listing's
}

}  // namespace nv
