/*
 * Edits a line of text through a row of cells, and builds whole-number fields on that. The cursor
 * and the first visible character are counted from 1, and HandleKey changes text or cursor first,
 * then moves the window, redraws and places the cursor. Number fields filter characters as they
 * are typed through Accepts, but check the range in Refusal, when the field is left.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "form/textfield.h"

namespace nv {

namespace {

constexpr std::uint8_t kFillCharacter = 250;  // the middle dot

// The refused key counts as a character so that HandleKey beeps for it; other codes from 256 up
// that it has no case for are ignored silently.
bool IsCharacter(int code) { return code < 256 || code == kKeyRefused; }

// Digits with at most one leading sign, as a number that fits 32 bits.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || negative)) text.remove_prefix(1);
    // The digits are checked first because from_chars would take a second minus sign, as in "+-5",
    // and would stop without an error at the letter in "12a". A sign alone is refused too.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // 64 bits hold the magnitude 2147483648, which is valid with a minus sign but too large for a
    // positive 32-bit number.
    std::int64_t magnitude = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), magnitude).ec != std::errc()) {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

// ---- Text and scrolling text fields -------------------------------------------------------

TextField::TextField(const FormLook& look, const FormRules& rules, int x, int y, int width, int capacity)
    : LabelledField(look, rules, x, y), width_(width), capacity_(capacity) {}

void TextField::Draw(Screen& screen, bool focused) const {
    DrawLabel(screen, focused);
    const std::uint8_t attr = focused ? look_.focusedField : look_.field;
    // A number the cells cannot show as it will be stored: wider than they are, as it was set or
    // where the field does not scroll.
    if (IsNumber() && static_cast<int>(text_.size()) > width_ && (!edited_ || capacity_ <= width_)) {
        return WriteAt(screen, x_, y_, std::string(static_cast<std::size_t>(width_), kOverflowMark), attr);
    }
    for (int i = 0; i < width_; ++i) {
        // With firstVisible_ at 4, cell 0 shows text_[3]; cells past the end of the text get the
        // fill character.
        const auto at = static_cast<std::size_t>(firstVisible_ - 1 + i);
        const std::uint8_t ch = at < text_.size() ? static_cast<std::uint8_t>(text_[at]) : kFillCharacter;
        if (screen.Contains(x_ + i, y_)) screen.Set(x_ + i, y_, {ch, attr});
    }
}

bool TextField::Covers(int x, int y) const { return y == y_ && x >= x_ && x < x_ + width_; }

void TextField::PlaceCursor(Screen& screen) const {
    screen.SetCursor(x_ + cursor_ - firstVisible_, y_);
    SetCursorShape(screen);
}

bool TextField::Accepts(std::uint8_t ch, std::string_view, int) const { return ch >= 32; }

int TextField::LastCell() const {
    // The cursor may stand one past the last character, where typing appends; the cap holds also
    // for a text set longer than the capacity.
    return std::min(static_cast<int>(text_.size()), capacity_) + 1;
}

void TextField::ShowFromStart() {
    firstVisible_ = 1;
    cursor_ = std::min({cursor_, LastCell(), width_});
}

void TextField::Settle() {
    // A value that was set and never edited is left exactly as it was.
    if (!asStored_ || !edited_) return;
    text_ = asStored_(text_);
    // The stored form can be shorter: if "Ann  " becomes "Ann", a cursor at 6 comes back to 4.
    cursor_ = std::min(cursor_, LastCell());
    FollowCursor();
}

// Only a scrolling field moves its window; a plain field shows its first characters.
void TextField::FollowCursor() {
    if (capacity_ <= width_) return;
    if (cursor_ < firstVisible_) firstVisible_ = cursor_;
    // The window moves just far enough: with width 10 and the window at 1, a cursor at 11 moves it
    // to 2.
    if (cursor_ >= firstVisible_ + width_) firstVisible_ = cursor_ - width_ + 1;
}

void TextField::Type(Console& console, std::uint8_t ch, bool first) {
    const bool erase = first && rules_.eraseOnFirstKey;
    // The character is judged against the text it would join, so a first key that erases is tested
    // as cell 1 of an empty text. The old text is cleared only after that, and a character not
    // accepted leaves it whole.
    if (!Accepts(ch, erase ? std::string_view() : text_, erase ? 1 : cursor_)) return Refuse(console);
    if (erase) {
        text_.clear();
        cursor_ = firstVisible_ = 1;
    }
    const auto at = static_cast<std::size_t>(cursor_ - 1);
    // In a full field of capacity 5, a cursor at 3 can still overwrite but not insert, and a
    // cursor at 6 can do neither.
    if (cursor_ > capacity_ || (insert_ && static_cast<int>(text_.size()) >= capacity_)) {
        return Refuse(console);
    }
    if (insert_) {
        text_.insert(at, 1, static_cast<char>(ch));
    } else if (at < text_.size()) {
        text_[at] = static_cast<char>(ch);
    } else {
        text_ += static_cast<char>(ch);
    }
    ++cursor_;
}

FormAction TextField::HandleKey(Console& console, const Key& key) {
    // This comes before the switch, so an arrow key also uses up the first key: Left and then a
    // digit edits the old value instead of replacing it.
    const bool first = TakeFirstKey(key);
    Screen& screen = console.screen();
    const std::string before = text_;
    switch (key.code) {
        case kKeyEnter: return FormAction::enterPressed;
        case kKeyLeft: cursor_ = std::max(1, cursor_ - 1); break;
        case kKeyRight: cursor_ = std::min(LastCell(), cursor_ + 1); break;
        case kKeyHome: cursor_ = 1; break;
        case kKeyEnd: cursor_ = LastCell(); break;
        case kKeyBackspace:
            // Backspace is a step left followed by Del, so at the first cell it must stop here or
            // it would delete the character under the cursor.
            if (cursor_ == 1) break;
            --cursor_;
            [[fallthrough]];
        case kKeyDel:
            if (static_cast<std::size_t>(cursor_ - 1) < text_.size()) text_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
            break;
        case kKeyIns: ToggleInsert(screen); break;
        default:
            if (!IsCharacter(key.code)) return FormAction::none;
            if (key.code == kKeyRefused) {
                Refuse(console);
                break;
            }
            Type(console, static_cast<std::uint8_t>(key.code), first);
    }
    // Comparing texts means that cursor moves, or typing a character over itself, do not count as
    // an edit; once set, the flag stays.
    edited_ = edited_ || text_ != before;
    FollowCursor();
    Draw(screen, true);
    PlaceCursor(screen);
    return FormAction::none;
}

// ---- Whole-number fields --------------------------------------------------------------------

void WholeNumberField::SetRange(std::int32_t minimum, std::int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

std::int32_t WholeNumberField::Value() const { return ParseWholeNumber(Text()).value_or(0); }

// A sign only in the first cell and only once; "-" only where the range goes below zero and
// "+" only where it goes above (or where it is one number).
bool WholeNumberField::Accepts(std::uint8_t ch, std::string_view text, int cell) const {
    if (ch >= '0' && ch <= '9') return true;
    if (ch != '+' && ch != '-') return false;
    // The sign already there must be deleted before another is typed, even with the cursor on it.
    if (cell != 1 || (!text.empty() && (text[0] == '+' || text[0] == '-'))) return false;
    if (minimum_ == maximum_) return true;
    // A range of 0 to 99 takes "+" but not "-"; one of -10 to 10 takes both.
    return ch == '-' ? minimum_ < 0 : maximum_ > 0;
}

Failed WholeNumberField::Refusal() {
    // An empty text counts as 0, so with a range of 1 to 10 it is refused with the words "1 - 10".
    const auto value = Text().empty() ? std::optional<std::int32_t>(0) : ParseWholeNumber(Text());
    if (value && *value >= minimum_ && *value <= maximum_) return std::nullopt;
    return Failure{std::to_string(minimum_) + " - " + std::to_string(maximum_)};
}

}  // namespace nv
