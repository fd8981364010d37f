#include "bulletin/bulletin.h"

#include <algorithm>

#include "console/cp437.h"

namespace nv {

namespace {

using namespace account_field;

// Higher net worth first; of equal ones, by name as a reader sorts it, then as stored, then by
// record, so that the order never depends on the file's.
bool Ahead(const Standing& a, const Standing& b) {
    if (const auto order = a.worth <=> b.worth; order != 0) return order > 0;
    if (const auto order = Cp437LowerText(a.name) <=> Cp437LowerText(b.name); order != 0) return order < 0;
    if (const auto order = a.name <=> b.name; order != 0) return order < 0;
    return a.record < b.record;
}

// The line's layout: a margin, then the columns with a gap between them; 78 columns in all.
struct BulletinColumn {
    std::string_view title;
    std::size_t width;
    bool alignRight;
};
constexpr std::string_view kMargin = " ";
constexpr std::size_t kGap = 2;
constexpr BulletinColumn kColumns[] = {
    {"Rank", 4, true},
    {"Player", 25, false},  // the name field's 25 characters
    {"In hand", 13, true},  // "-999999999.99", the most the account form takes
    {"Safe deposit", 13, true},
    {"Net worth", 14, true},  // the sum of two of those
};
constexpr std::size_t LineWidth() {
    std::size_t width = kMargin.size();
    for (const BulletinColumn& column : kColumns) width += column.width + kGap;
    return width - kGap;
}
constexpr std::size_t kLineWidth = LineWidth();
static_assert(kLineWidth <= 79, "a BBS's screen shows 79 columns without wrapping");

// An amount wider than its column shows as a mark that reads as no number, never cut to another.
constexpr char kTooWideMark = '*';

// The colours of the ANSI file as SGR parameters, each from a reset (the bold ones are the
// bright colours a PC shows).
namespace sgr {
constexpr std::string_view kTitle = "0;1;33", kBbsName = "0;1;37", kDate = "0;1;36", kRule = "0;36",
                           kHeader = "0;1;37", kRank = "0;36", kName = "0;1;33", kAmount = "0;32",
                           kWorth = "0;1;32", kTotals = "0;37", kTotalsValue = "0;1;37";
}  // namespace sgr

constexpr const char* kNoPlayers = "No one plays yet: the game has no players.";
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kLineEnd = "\r\n";
// A rule's character in code page 437 (box drawing) and in ASCII.
struct RuleChar {
    char cp437, ascii;
};
constexpr RuleChar kDoubleRule{'\xCD', '='}, kSingleRule{'\xC4', '-'};

// A name's bytes as stored, but the control bytes: a caller's terminal would act on them.
std::string SafeText(std::string_view cp437) {
    std::string safe(cp437);
    for (char& c : safe) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return safe;
}

std::string Fitted(std::string text, const BulletinColumn& column) {
    if (text.size() > column.width) text.assign(column.width, kTooWideMark);
    const std::string pad(column.width - text.size(), ' ');
    return column.alignRight ? pad + text : text + pad;
}

// A line of the bulletin, in parts of one colour each: in ANSI each part in its colour and the
// line's end reset, in the plain file the text alone.
class BulletinLine {
public:
    explicit BulletinLine(BulletinStyle style) : style_(style) {}
    BulletinLine& Put(std::string_view colour, std::string_view text) {
        if (text.empty()) return *this;
        if (style_ == BulletinStyle::ansi && colour != colour_) bytes_ += "\x1b[" + std::string(colour) + 'm';
        colour_ = colour;
        bytes_ += text;
        return *this;
    }
    // The cell at kColumns[column], the gap before it included.
    BulletinLine& Cell(std::size_t column, std::string_view colour, std::string text) {
        const std::string lead(column == 0 ? kMargin.size() : kGap, ' ');
        return Put(colour, lead + Fitted(std::move(text), kColumns[column]));
    }
    void EndInto(std::string& out) const {
        out += bytes_;
        if (style_ == BulletinStyle::ansi) out += kReset;
        out += kLineEnd;
    }

private:
    BulletinStyle style_;
    std::string bytes_;
    std::string_view colour_;  // the one in force
};

void Rule(std::string& out, BulletinStyle style, RuleChar c) {
    const std::string rule(kLineWidth - kMargin.size(), style == BulletinStyle::ansi ? c.cp437 : c.ascii);
    BulletinLine(style).Put(sgr::kRule, std::string(kMargin) + rule).EndInto(out);
}

// "Norvane's top players at THE BBS", and the date at the line's right end.
void Title(std::string& out, BulletinStyle style, const BulletinHeading& heading) {
    const std::string lead = std::string(kMargin) + "Norvane's top players" + (heading.bbsName.empty() ? "" : " at ");
    const std::string bbs = SafeText(heading.bbsName);
    const std::size_t used = lead.size() + bbs.size() + heading.date.size();
    BulletinLine(style)
        .Put(sgr::kTitle, lead)
        .Put(sgr::kBbsName, bbs)
        .Put(sgr::kDate, std::string(used < kLineWidth ? kLineWidth - used : 1, ' ') + heading.date)
        .EndInto(out);
}

void Header(std::string& out, BulletinStyle style) {
    BulletinLine line(style);
    for (std::size_t i = 0; i < std::size(kColumns); ++i) line.Cell(i, sgr::kHeader, std::string(kColumns[i].title));
    line.EndInto(out);
}

// An amount in cents, exactly as its six bytes hold it (as the system log's totals are), so that
// a player's two amounts add up to the net worth beside them: the text form of the game's own
// screens keeps only eleven or twelve digits, and a large amount would be off by cents.
std::string Cents(Real6 x) {
    MoneySum exact;
    exact.Add(x);
    return exact.Text();
}

void PlayerLine(std::string& out, BulletinStyle style, std::size_t rank, const Standing& s) {
    BulletinLine(style)
        .Cell(0, sgr::kRank, std::to_string(rank))
        .Cell(1, sgr::kName, SafeText(s.name))
        .Cell(2, sgr::kAmount, Cents(s.balance))
        .Cell(3, sgr::kAmount, Cents(s.safeDeposit))
        .Cell(4, sgr::kWorth, s.worth.Text())
        .EndInto(out);
}

void Totals(std::string& out, BulletinStyle style, const Standings& standings) {
    BulletinLine(style)
        .Put(sgr::kTotals, std::string(kMargin) + "Players: ")
        .Put(sgr::kTotalsValue, std::to_string(standings.Players()))
        .Put(sgr::kTotals, "    Money in the game: ")
        .Put(sgr::kTotalsValue, standings.Money().Text())
        .EndInto(out);
}

}  // namespace

void Standings::Take(std::int64_t record, const AccountRecord& r) {
    const Real6 balance = GetReal6(r.bytes, kBalance), safeDeposit = GetReal6(r.bytes, kSafeDeposit);
    money_.Add(balance);
    money_.Add(safeDeposit);
    if (AccountState(r) <= 0) return;
    ++players_;
    MoneySum worth;
    worth.Add(balance);
    worth.Add(safeDeposit);
    // Most accounts of a large game are below the last of the top, told by the sums alone.
    const bool full = top_.size() == most_;
    if (full && (top_.empty() || worth < top_.back().worth)) return;
    Standing s{record, std::string(AccountName(r)), balance, safeDeposit, worth};
    if (full && !Ahead(s, top_.back())) return;
    top_.insert(std::upper_bound(top_.begin(), top_.end(), s, Ahead), std::move(s));
    if (top_.size() > most_) top_.pop_back();
}

std::string BulletinText(const Standings& standings, BulletinStyle style, const BulletinHeading& heading) {
    std::string out;
    Title(out, style, heading);
    Rule(out, style, kDoubleRule);
    if (standings.Players() == 0) {
        BulletinLine(style).Put(sgr::kTotals, std::string(kMargin) + kNoPlayers).EndInto(out);
    } else {
        Header(out, style);
        Rule(out, style, kSingleRule);
        for (std::size_t i = 0; i < standings.Top().size(); ++i) PlayerLine(out, style, i + 1, standings.Top()[i]);
        Rule(out, style, kSingleRule);
        Totals(out, style, standings);
    }
    if (style == BulletinStyle::ansi) out += kReset;
    return out;
}

}  // namespace nv
