#include "accounts/accountlist.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "console/wordfit.h"
#include "record/accountfields.h"
#include "store/dosname.h"
#include "program/shownname.h"

namespace nv {

namespace {

constexpr std::uint8_t kRowAttr = Attr(kLightCyan, kBlack);
constexpr std::uint8_t kFocusAttr = Attr(kYellow, kBlue);
constexpr std::uint8_t kDamagedAttr = Attr(kLightRed, kBlack);
constexpr std::uint8_t kTitleAttr = Attr(kYellow, kBlack);
constexpr std::uint8_t kStatusAttr = Attr(kLightCyan, kBlack);
constexpr std::uint8_t kKeysAttr = Attr(kLightBlue, kBlack);

// The account's fields as columns, as nvdump's and at its widths, a blank apart and clear of
// the frame; the focus's record number is said below the list.
struct Column {
    const FieldDescription* field;
    int x, width;
};
constexpr auto LayColumns() {
    std::array<Column, std::size(kAccountFields)> columns{};
    int x = 3;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int width = static_cast<int>(ColumnWidth(kAccountFields[i]));
        columns[i] = {&kAccountFields[i], x, width};
        x += width + 1;
    }
    return columns;
}
constexpr auto kColumns = LayColumns();
// The last column ends a blank before the frame's right border.
static_assert(kColumns.back().x + kColumns.back().width - 1 <= Screen::kWidth - 2, "the columns fit inside the frame");

constexpr std::string_view kKeys = "\x18\x19 PgUp PgDn Home End / type: find, ^N next / ^G record / ^O order / ENTER / ESC";
constexpr int kKeyFindNext = 14;  // Ctrl+N
constexpr int kKeyGoTo = 7;       // Ctrl+G
constexpr int kKeySort = 15;      // Ctrl+O (not Ctrl+S, which a terminal takes to stop its output): the next order
constexpr int kTitleRow = 2;
constexpr std::uint8_t kSortedDown = 25, kSortedUp = 24;  // the arrows of code page 437

// A record's value in a number column, as the sort orders it, largest first (ties keep the
// file's order; names are ordered in Order). A six-byte real and a whole number of the file are
// each a double exactly.
double SortValue(const AccountRecord& r, const FieldDescription& field) {
    switch (field.kind) {
        case FieldKind::text: break;
        case FieldKind::wholeNumber: return static_cast<double>(GetWholeNumber(r.bytes, field));
        case FieldKind::fixedDecimal: return Real6AsDouble(GetReal6(r.bytes, field.bytes));
        case FieldKind::checkBox: break;
    }
    return 0;
}

constexpr std::size_t kRecordDigits = 10;
constexpr int kWheelRows = 3;  // a notch of the wheel moves the focus, and the view with it

// A value in its column (numbers to the right); one wider than the column, which only a
// damaged or foreign file holds, shows as a row of '*', never cut into another number.
void Put(Screen& screen, const Column& column, int y, std::string_view text, std::uint8_t attr) {
    const auto width = static_cast<std::size_t>(column.width);
    const std::string shown = text.size() > width ? std::string(width, '*') : std::string(text);
    const int pad = AlignsRight(*column.field) ? column.width - static_cast<int>(shown.size()) : 0;
    WriteAt(screen, column.x + pad, y, shown, attr);
}

constexpr int kStatusX = 2;
constexpr char kCutMark = '\xAF';  // a message cut short ends in >>

bool NameDamaged(const AccountRecord& r) { return ShortStringOverflows(r.bytes, account_field::kAccountName); }

void DrawAccount(Screen& screen, int y, const AccountRecord& r, std::uint8_t attr) {
    FillRect(screen, 2, y, Screen::kWidth - 1, y, ' ', attr);
    for (const Column& column : kColumns) Put(screen, column, y, FieldText(r.bytes, *column.field), attr);
}

bool NameHolds(const AccountRecord& r, std::string_view search) {
    const std::string_view name = AccountName(r);
    const auto same = [](char a, char b) {
        return Cp437Lower(static_cast<std::uint8_t>(a)) == Cp437Lower(static_cast<std::uint8_t>(b));
    };
    return std::search(name.begin(), name.end(), search.begin(), search.end(), same) != name.end();
}

}  // namespace

bool AccountList::Refresh() {
    const AccountFile::Stamp now = file_.StampNow();
    if (now == stamp_ && now.size >= 0) return false;
    stamp_ = now;
    const AccountRecord* shown = FocusedRecord();
    const std::optional<AccountRecord> before = shown ? std::optional<AccountRecord>(*shown) : std::nullopt;
    const std::int64_t shownNumber = Focus();
    if (!Succeeded(file_.ReadRecordsNow(records_))) records_.clear();  // shrunk under the read: the next key reads again
    lowerNames_.clear();
    if (records_.empty()) stamp_ = {};
    count_ = static_cast<std::int64_t>(records_.size());
    Order();
    const auto at = std::find(order_.begin(), order_.end(), shownNumber);
    focus_ = at == order_.end() ? std::min(focus_, std::max<std::int64_t>(count_ - 1, 0)) : at - order_.begin();
    const AccountRecord* after = FocusedRecord();
    if (!before || !after) return before.has_value() != (after != nullptr);
    return Focus() != shownNumber || after->bytes != before->bytes;
}

void AccountList::Order() {
    order_.resize(static_cast<std::size_t>(count_));
    std::iota(order_.begin(), order_.end(), std::int64_t{0});
    if (sortColumn_ < 0) return;
    const FieldDescription& field = *kColumns[static_cast<std::size_t>(sortColumn_)].field;
    if (field.kind == FieldKind::text) {  // each name in small letters once a read, not at every sort
        if (lowerNames_.size() != records_.size()) {
            lowerNames_.resize(records_.size());
            for (std::size_t n = 0; n < records_.size(); ++n) lowerNames_[n] = Cp437LowerText(AccountName(records_[n]));
        }
        std::stable_sort(order_.begin(), order_.end(), [&](std::int64_t a, std::int64_t b) {
            const auto& x = lowerNames_[static_cast<std::size_t>(a)];
            const auto& y = lowerNames_[static_cast<std::size_t>(b)];
            return reversed_ ? y < x : x < y;
        });
        return;
    }
    // Each value worked out once, not at every comparison.
    std::vector<double> values(records_.size());
    for (std::size_t n = 0; n < records_.size(); ++n) values[n] = SortValue(records_[n], field);
    std::stable_sort(order_.begin(), order_.end(), [&](std::int64_t a, std::int64_t b) {
        const double x = values[static_cast<std::size_t>(a)], y = values[static_cast<std::size_t>(b)];
        return reversed_ ? y > x : x > y;
    });
}

void AccountList::SortBy(int column) {
    const std::int64_t focused = Focus();
    reversed_ = column == sortColumn_ && column >= 0 && !reversed_;
    sortColumn_ = column;
    Order();
    focus_ = std::find(order_.begin(), order_.end(), focused) - order_.begin();
    search_.clear();
    searchFailed_ = false;
}

void AccountList::Draw(Screen& screen) {
    Refresh();
    rows_ = RowsOf(screen.Rows());
    focus_ = std::clamp<std::int64_t>(focus_, 0, std::max<std::int64_t>(count_ - 1, 0));
    top_ = std::clamp<std::int64_t>(top_, std::max<std::int64_t>(focus_ - rows_.accounts + 1, 0), focus_);
    FillScreen(screen, ' ', Attr(kLightGrey, kBlack));
    // The file as it was found (user.nrv, User.Nrv...) and what it holds.
    const std::string title = " Norvane Accounts: " + ShownName(NameOf(file_.Path())) + ", " + std::to_string(count_) +
                              (count_ == 1 ? " account " : " accounts ");
    DrawFrameBox(screen, 1, 1, Screen::kWidth, rows_.frameBottom,
                 {.border = Attr(kWhite, kBlack), .interior = kRowAttr, .title = kTitleAttr}, title);
    for (const Column& column : kColumns) Put(screen, column, kTitleRow, column.field->column, kTitleAttr);
    if (sortColumn_ >= 0) {  // the sort's mark, in the blank after its column's title
        const Column& sorted = kColumns[static_cast<std::size_t>(sortColumn_)];
        const bool down = !reversed_;
        screen.Set(sorted.x + sorted.width, kTitleRow, {down ? kSortedDown : kSortedUp, kTitleAttr});
    }
    AccountRecord focused;
    bool focusRead = false;
    for (int row = 0; row < rows_.accounts && top_ + row < count_; ++row) {
        const std::int64_t place = top_ + row;
        const AccountRecord& record = At(order_[static_cast<std::size_t>(place)]);
        const bool isFocus = place == focus_;
        DrawAccount(screen, kFirstRow + row, record, isFocus ? kFocusAttr : NameDamaged(record) ? kDamagedAttr : kRowAttr);
        if (isFocus) focused = record, focusRead = true;
    }
    if (count_ == 0) WriteAt(screen, kColumns.front().x, kFirstRow, "(no accounts)", kRowAttr);
    // The row below the list: what there is to say, and where the focus is at its end; a part
    // record at the end of the file, on the frame.
    const std::string where = count_ > 0 ? "record " + std::to_string(Focus()) + " of " + std::to_string(count_) : "";
    const int whereX = Screen::kWidth - static_cast<int>(where.size());
    const auto room = static_cast<std::size_t>(std::max(whereX - 1 - kStatusX, 1));
    WriteAt(screen, kStatusX, rows_.status, FitWords(StatusLine(focusRead ? &focused : nullptr), room, kCutMark), kStatusAttr);
    WriteAt(screen, whereX, rows_.status, where, kStatusAttr);
    if (const std::int64_t tail = file_.TailBytesNow(); tail > 0) {
        WriteCentred(screen, rows_.frameBottom, " and a part record of " + std::to_string(tail) + " bytes at the end ", kTitleAttr);
    }
    WriteCentred(screen, rows_.keys, kKeys, kKeysAttr);
    screen.ShowCursor(false);
}

std::string AccountList::StatusLine(const AccountRecord* focused) const {
    if (goingTo_) return "Go to record: " + goTo_ + "_   (ENTER goes, ESC does not)";
    if (!search_.empty()) return "Find: " + search_ + (searchFailed_ ? "   (no name holds it)" : "");
    if (!notice_.empty()) return notice_;
    if (focused != nullptr && NameDamaged(*focused)) {
        return "Record " + std::to_string(Focus()) + " damaged: name length " +
               std::to_string(focused->bytes[account_field::kAccountName.offset]) + " is more than 25";
    }
    for (const JournalKind kind : {JournalKind::night, JournalKind::apply}) {
        if (std::string said = JournalSentence(file_.JournalBeside(kind), kind); !said.empty()) return said;
    }
    if (file_.ReadOnly()) return "Not to be saved: " + file_.ReadOnlyWhy();
    return {};
}

ListAction AccountList::Open() {
    if (count_ == 0) return ListAction::none;
    if (focusChanged_) {
        notice_ = ShownName(NameOf(file_.Path())) + " changed under the list: ENTER again opens this row.";
        return ListAction::none;
    }
    search_.clear();  // the search has found what it was for
    searchFailed_ = false;
    return ListAction::open;
}

void AccountList::MoveTo(std::int64_t position) {
    focus_ = std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(count_ - 1, 0));
    search_.clear();
    searchFailed_ = false;
}

bool AccountList::FindFromFocus() {
    for (std::int64_t i = 0; i < count_; ++i) {
        const std::int64_t place = (focus_ + i) % count_;
        if (NameHolds(At(order_[static_cast<std::size_t>(place)]), search_)) {
            focus_ = place;
            return true;
        }
    }
    return false;
}

// A record's number typed on the status row: digits, Backspace, Enter to go, Esc not to.
void AccountList::TypeRecordNumber(Console& console, const Key& key) {
    if (key.code >= '0' && key.code <= '9' && goTo_.size() < kRecordDigits) {
        goTo_ += static_cast<char>(key.code);
    } else if (key.code == kKeyBackspace && !goTo_.empty()) {
        goTo_.pop_back();
    } else if (key.code == kKeyEnter) {
        goingTo_ = false;
        if (goTo_.empty()) return;
        const std::int64_t asked = std::stoll(goTo_);
        const std::int64_t record = std::clamp<std::int64_t>(asked, 0, std::max<std::int64_t>(count_ - 1, 0));
        MoveTo(std::find(order_.begin(), order_.end(), record) - order_.begin());
        if (asked >= count_ && count_ > 0) {
            notice_ = "No record " + goTo_ + ": the last is record " + std::to_string(count_ - 1) + ".";
        }
    } else if (key.code == kKeyEsc) {
        goingTo_ = false;
    } else {
        console.display().Beep();
    }
}

// The next account after the focus, round to the first, whose name holds the last search.
void AccountList::FindNext(Console& console) {
    if (lastSearch_.empty() || count_ == 0) return console.display().Beep();
    const std::int64_t from = focus_;
    focus_ = (focus_ + 1) % count_;
    search_ = lastSearch_;
    searchFailed_ = !FindFromFocus();
    if (searchFailed_) {
        focus_ = from;
        console.display().Beep();
    }
}

ListAction AccountList::HandleKey(Console& console, const Key& key) {
    notice_.clear();
    // The game may have added accounts since the list was drawn, or the file been cut: a row that
    // changed under the focus is shown before Enter opens it.
    focusChanged_ = Refresh();
    if (goingTo_) {
        TypeRecordNumber(console, key);
        return ListAction::none;
    }
    switch (key.code) {
        case kKeyGoTo:
            goingTo_ = true;
            goTo_.clear();
            break;
        case kKeyFindNext: FindNext(console); break;
        case kKeyEsc:
            if (search_.empty()) return ListAction::leave;
            MoveTo(focus_);  // a search typed is cleared first
            break;
        case kKeyEnter: return Open();
        case kKeyUp: MoveTo(focus_ - 1); break;
        case kKeyDown: MoveTo(focus_ + 1); break;
        case kKeyPgUp: MoveTo(focus_ - rows_.accounts); break;
        case kKeyPgDn: MoveTo(focus_ + rows_.accounts); break;
        case kKeyHome: MoveTo(0); break;
        case kKeyEnd: MoveTo(count_ - 1); break;
        case kKeyWheelUp: MoveTo(focus_ - kWheelRows); break;
        case kKeyWheelDown: MoveTo(focus_ + kWheelRows); break;
        case kKeySort: SortBy(sortColumn_ + 1 < static_cast<int>(kColumns.size()) ? sortColumn_ + 1 : -1); break;
        case kKeyClick: {
            if (key.y == kTitleRow) {  // a column's title sorts by it; again, the other way round
                for (int c = 0; c < static_cast<int>(kColumns.size()); ++c) {
                    const Column& column = kColumns[static_cast<std::size_t>(c)];
                    if (key.x >= column.x && key.x <= column.x + column.width) SortBy(c);
                }
                break;
            }
            const std::int64_t target = top_ + (key.y - kFirstRow);
            if (key.y < kFirstRow || key.y >= kFirstRow + rows_.accounts || target >= count_) break;
            if (target == focus_) return Open();
            MoveTo(target);
            break;
        }
        case kKeyBackspace:
            if (search_.empty()) break;
            search_.pop_back();
            searchFailed_ = !search_.empty() && !FindFromFocus();
            break;
        default:
            if (key.code < 32 || key.code > 255) break;  // keys of no use here
            search_ += static_cast<char>(key.code);
            lastSearch_ = search_;
            searchFailed_ = !FindFromFocus();
            if (searchFailed_) console.display().Beep();
    }
    return ListAction::none;
}

}  // namespace nv
