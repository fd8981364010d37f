#include "accounts/accountlist.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"
#include "data/dosname.h"
#include "program/shownname.h"
#include "data/real6.h"

namespace nv {

namespace {

constexpr std::uint8_t kRowAttr = Attr(kLightCyan, kBlack);
constexpr std::uint8_t kFocusAttr = Attr(kYellow, kBlue);
constexpr std::uint8_t kDamagedAttr = Attr(kLightRed, kBlack);
constexpr std::uint8_t kTitleAttr = Attr(kYellow, kBlack);
constexpr std::uint8_t kStatusAttr = Attr(kLightCyan, kBlack);
constexpr std::uint8_t kKeysAttr = Attr(kLightBlue, kBlack);

// The columns, as nvdump's, in the frame's 78 inner cells.
struct Column {
    const char* title;
    int x, width;
    bool alignRight;
};
// (A blank is kept before the frame's right border.)
constexpr Column kRecColumn{"Rec", 2, 5, true}, kStateColumn{"State", 8, 5, true}, kNameColumn{"Name", 14, 25, false},
    kBalanceColumn{"Balance", 40, 12, true}, kSafeColumn{"Safe deposit", 53, 12, true},
    kRateColumn{"Rate", 66, 7, true}, kTurnsColumn{"Turns", 74, 5, true};
constexpr Column kColumns[] = {kRecColumn, kStateColumn, kNameColumn, kBalanceColumn, kSafeColumn, kRateColumn, kTurnsColumn};

constexpr std::string_view kKeys = "Up Down PgUp PgDn Home End / type to find, ^N next / ^G record / ENTER / ESC";
constexpr int kKeyFindNext = 14;  // Ctrl+N
constexpr int kKeyGoTo = 7;       // Ctrl+G
constexpr std::size_t kRecordDigits = 10;

// A value in its column; one wider than the column shows as a row of '*', never cut into
// another number.
void Put(Screen& screen, const Column& column, int y, std::string_view text, std::uint8_t attr) {
    const auto width = static_cast<std::size_t>(column.width);
    const std::string shown = text.size() > width ? std::string(width, '*') : std::string(text);
    const int pad = column.alignRight ? column.width - static_cast<int>(shown.size()) : 0;
    WriteAt(screen, column.x + pad, y, shown, attr);
}

bool NameDamaged(const AccountRecord& r) { return ShortStringOverflows(r.bytes, account_field::kAccountName); }

void DrawAccount(Screen& screen, int y, std::int64_t number, const AccountRecord& r, std::uint8_t attr) {
    using namespace account_field;
    FillRect(screen, 2, y, Screen::kWidth - 1, y, ' ', attr);
    Put(screen, kRecColumn, y, std::to_string(number), attr);
    Put(screen, kStateColumn, y, std::to_string(AccountState(r)), attr);
    Put(screen, kNameColumn, y, AccountName(r), attr);
    Put(screen, kBalanceColumn, y, Real6ToText(GetReal6(r.bytes, kBalance), 0, 2), attr);
    Put(screen, kSafeColumn, y, Real6ToText(GetReal6(r.bytes, kSafeDeposit), 0, 2), attr);
    Put(screen, kRateColumn, y, Real6ToText(GetReal6(r.bytes, kInterestRate), 0, 5), attr);
    Put(screen, kTurnsColumn, y, std::to_string(GetWord(r.bytes, kDailyTurns)), attr);
}

bool NameHolds(const AccountRecord& r, std::string_view search) {
    const std::string_view name = AccountName(r);
    const auto same = [](char a, char b) {
        return Cp437Lower(static_cast<std::uint8_t>(a)) == Cp437Lower(static_cast<std::uint8_t>(b));
    };
    return std::search(name.begin(), name.end(), search.begin(), search.end(), same) != name.end();
}

}  // namespace

void AccountList::Draw(Screen& screen) {
    count_ = file_.RecordCountNow();
    focus_ = std::clamp<std::int64_t>(focus_, 0, std::max<std::int64_t>(count_ - 1, 0));
    top_ = std::clamp<std::int64_t>(top_, std::max<std::int64_t>(focus_ - kRows + 1, 0), focus_);
    FillRect(screen, 1, 1, Screen::kWidth, Screen::kHeight, ' ', Attr(kLightGrey, kBlack));
    // The file as it was found (user.nrv, User.Nrv...) and what it holds.
    const std::string title = " Norvane Accounts: " + ShownName(NameOf(file_.Path())) + ", " + std::to_string(count_) +
                              (count_ == 1 ? " account " : " accounts ");
    DrawFrameBox(screen, 1, 1, 80, 22, {.border = Attr(kWhite, kBlack), .interior = kRowAttr, .title = kTitleAttr},
                 title);
    for (const Column& column : kColumns) Put(screen, column, 2, column.title, kTitleAttr);
    AccountRecord record, focused;
    bool focusRead = false;
    for (int row = 0; row < kRows && top_ + row < count_; ++row) {
        const std::int64_t number = top_ + row;
        if (file_.ReadRecord(number, record) != 0) break;
        const bool isFocus = number == focus_;
        DrawAccount(screen, kFirstRow + row, number, record, isFocus ? kFocusAttr : NameDamaged(record) ? kDamagedAttr : kRowAttr);
        if (isFocus) focused = record, focusRead = true;
    }
    if (count_ == 0) WriteAt(screen, kNameColumn.x, kFirstRow, "(no accounts)", kRowAttr);
    WriteAt(screen, 2, 23, StatusLine(focusRead ? &focused : nullptr), kStatusAttr);
    // Where the focus is, at the row's end; a part record at the end of the file, on the frame.
    const std::string where = count_ > 0 ? "record " + std::to_string(focus_) + " of " + std::to_string(count_) : "";
    WriteAt(screen, Screen::kWidth - static_cast<int>(where.size()), 23, where, kStatusAttr);
    if (const std::int64_t tail = file_.TailBytesNow(); tail > 0) {
        WriteCentred(screen, 22, " and a part record of " + std::to_string(tail) + " bytes at the end ", kTitleAttr);
    }
    WriteCentred(screen, 24, kKeys, kKeysAttr);
    screen.ShowCursor(false);
}

std::string AccountList::StatusLine(const AccountRecord* focused) const {
    if (goingTo_) return "Go to record: " + goTo_ + "_   (ENTER goes, ESC does not)";
    if (!search_.empty()) return "Find: " + search_ + (searchFailed_ ? "   (no name holds it)" : "");
    if (!notice_.empty()) return notice_;
    if (focused != nullptr && NameDamaged(*focused)) {
        return "Record " + std::to_string(focus_) + " damaged: name length " +
               std::to_string(focused->bytes[account_field::kAccountName.offset]) + " is more than 25";
    }
    if (file_.NightUnfinished()) return "A night was cut short: run nvmaint to finish it.";
    if (file_.ReadOnly()) return "Not to be saved: " + file_.ReadOnlyWhy();
    return {};
}

ListAction AccountList::Open() {
    if (count_ == 0) return ListAction::none;
    search_.clear();  // the search has found what it was for
    searchFailed_ = false;
    return ListAction::open;
}

void AccountList::MoveTo(std::int64_t record) {
    focus_ = std::clamp<std::int64_t>(record, 0, std::max<std::int64_t>(count_ - 1, 0));
    search_.clear();
    searchFailed_ = false;
}

bool AccountList::FindFromFocus() {
    AccountRecord record;
    for (std::int64_t i = 0; i < count_; ++i) {
        const std::int64_t number = (focus_ + i) % count_;
        if (file_.ReadRecord(number, record) == 0 && NameHolds(record, search_)) {
            focus_ = number;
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
        if (!goTo_.empty()) MoveTo(std::stoll(goTo_));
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
    count_ = file_.RecordCountNow();  // the game may have added accounts since the list was drawn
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
        case kKeyPgUp: MoveTo(focus_ - kRows); break;
        case kKeyPgDn: MoveTo(focus_ + kRows); break;
        case kKeyHome: MoveTo(0); break;
        case kKeyEnd: MoveTo(count_ - 1); break;
        case kKeyClick: {
            const std::int64_t target = top_ + (key.y - kFirstRow);
            if (key.y < kFirstRow || key.y >= kFirstRow + kRows || target >= count_) break;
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
