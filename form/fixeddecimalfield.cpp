#include <algorithm>
#include <utility>

#include "form/fixeddecimalfield.h"

namespace nv {

namespace {

bool IsDigit(int code) { return code >= '0' && code <= '9'; }

std::string WithoutSpaces(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ') kept += c;
    }
    return kept;
}

}  // namespace

FixedDecimalField::FixedDecimalField(const FormLook& look, const FormRules& rules, int x, int y, int whole, int decimals)
    : LabelledField(look, rules, x, y), whole_(whole), decimals_(decimals),
      cells_(static_cast<std::size_t>(whole + 1 + decimals), ' ') {
    CellAt(DotPosition()) = '.';
}

// The value with D decimals: the whole part right-aligned in the whole cells, so zero shows as
// "0" and D zeros. A whole part longer than the cells is never cut into another number: every
// cell but the "." shows the overflow mark, and the field still gives the value back whole.
void FixedDecimalField::SetValue(Real6 value) {
    const std::string text = Real6ToText(value, 0, static_cast<std::int16_t>(decimals_));
    const auto dot = text.find('.');
    std::string whole = text.substr(0, dot);
    const std::string decimals = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    const auto wholeCells = static_cast<std::size_t>(whole_);
    setValue_ = value;
    if (whole.size() > wholeCells) {
        cells_ = std::string(wholeCells, kOverflowMark) + '.' + std::string(static_cast<std::size_t>(decimals_), kOverflowMark);
        return;
    }
    whole.insert(0, wholeCells - whole.size(), ' ');
    cells_ = whole + '.' + decimals;
    cells_.resize(static_cast<std::size_t>(LastPosition()), ' ');
}

void FixedDecimalField::SetRange(Real6 minimum, Real6 maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

// The whole part right-aligned (a "-" in its first cell stays there), the decimals
// left-aligned and filled with zeros.
void FixedDecimalField::Normalise() {
    const auto wholeCells = static_cast<std::size_t>(whole_);
    const bool signFirst = cells_[0] == '-';
    std::string whole = WithoutSpaces(std::string_view(cells_).substr(signFirst ? 1 : 0, wholeCells - (signFirst ? 1 : 0)));
    whole.insert(0, wholeCells - (signFirst ? 1 : 0) - whole.size(), ' ');
    if (signFirst) whole.insert(0, 1, '-');
    std::string decimals = WithoutSpaces(std::string_view(cells_).substr(wholeCells + 1));
    decimals.resize(static_cast<std::size_t>(decimals_), '0');
    cells_ = whole + '.' + decimals;
}

std::string FixedDecimalField::ReadText() {
    Normalise();
    std::string text = WithoutSpaces(cells_);
    if (text.front() == '.') text.insert(0, 1, '0');
    if (text.starts_with("-.")) text.insert(1, 1, '0');
    if (text.back() == '.') text.pop_back();
    return text;
}

Real6Parse FixedDecimalField::Read() { return Real6FromText(ReadText()); }

Real6 FixedDecimalField::Value() {
    if (setValue_) return *setValue_;
    const Real6Parse parse = Read();
    return parse.errorPos == 0 ? parse.value : Real6{};
}

Failed FixedDecimalField::Refusal() {
    const Real6Parse parse = setValue_ ? Real6Parse{*setValue_, 0} : Read();
    if (parse.errorPos == 0 && Real6Compare(parse.value, minimum_) >= 0 && Real6Compare(parse.value, maximum_) <= 0) {
        return std::nullopt;
    }
    const auto decimals = static_cast<std::int16_t>(decimals_);
    return Failure{Real6ToText(minimum_, 0, decimals) + " - " + Real6ToText(maximum_, 0, decimals)};
}

void FixedDecimalField::Draw(Screen& screen, bool focused) const {
    DrawLabel(screen, focused);
    WriteAt(screen, x_, y_, cells_, focused ? look_.focusedField : look_.field);
}

bool FixedDecimalField::Covers(int x, int y) const {
    return y == y_ && x >= x_ && x <= x_ + LastPosition() - 1;
}

void FixedDecimalField::PlaceCursor(Screen& screen) const {
    screen.SetCursor(x_ + cursor_ - 1, y_);
    SetCursorShape(screen);
}

int FixedDecimalField::Left(int position) const {
    if (position == 1) return 1;
    return position - 1 == DotPosition() ? position - 2 : position - 1;
}

int FixedDecimalField::Right(int position) const {
    if (position == LastPosition()) return position;
    return position + 1 == DotPosition() ? position + 2 : position + 1;
}

// Insert mode in the whole part: a digit takes a free cell under the cursor; otherwise a space
// of the whole part makes room, the last one before the cursor first, so that digits typed on
// the last cell push in from the right.
void FixedDecimalField::InsertWholeDigit(Console& console, char digit) {
    if (CellAt(cursor_) == ' ' || CellAt(cursor_) == '-') {
        CellAt(cursor_) = digit;
        cursor_ = Right(cursor_);
        return;
    }
    const auto before = std::string_view(cells_).substr(0, static_cast<std::size_t>(cursor_ - 1)).rfind(' ');
    const auto after = std::string_view(cells_).substr(0, static_cast<std::size_t>(whole_)).find(' ', static_cast<std::size_t>(cursor_));
    const auto at = static_cast<std::size_t>(cursor_ - 1);
    if (before != std::string_view::npos) {
        cells_.erase(before, 1);
        cells_.insert(at, 1, digit);
    } else if (after != std::string_view::npos) {
        cells_.erase(after, 1);
        cells_.insert(at, 1, digit);
    } else {
        return Refuse(console);
    }
    if (cursor_ != whole_) cursor_ = Right(cursor_);
}

// Insert mode in the decimal part: the digits from the cursor on move right into the first
// space, or push the last digit out.
void FixedDecimalField::InsertDecimalDigit(char digit) {
    const auto at = static_cast<std::size_t>(cursor_ - 1);
    if (cells_[at] != ' ') {
        const auto space = cells_.find(' ', at);
        cells_.erase(space == std::string::npos ? cells_.size() - 1 : space, 1);
        cells_.insert(at, 1, digit);
    } else {
        cells_[at] = digit;
    }
    cursor_ = Right(cursor_);
}

void FixedDecimalField::Clear() {
    std::fill(cells_.begin(), cells_.end(), ' ');
    CellAt(DotPosition()) = '.';
    cursor_ = 1;
}

void FixedDecimalField::TypeDigit(Console& console, char digit, bool first) {
    if (first && rules_.eraseOnFirstKey) Clear();
    if (!insert_) {
        CellAt(cursor_) = digit;
        cursor_ = Right(cursor_);
    } else if (cursor_ < DotPosition()) {
        InsertWholeDigit(console, digit);
    } else {
        InsertDecimalDigit(digit);
    }
}

bool FixedDecimalField::SignAllowed() const {
    return Real6Compare(minimum_, Real6{}) < 0 || Real6Compare(minimum_, maximum_) == 0;
}

// "-" where the range lets it: the sign goes to the first whole cell.
void FixedDecimalField::SetSign(Console& console) {
    if (!SignAllowed()) return Refuse(console);
    Normalise();
    if (cells_[0] != ' ') return Refuse(console);
    cells_[0] = '-';
}

FormAction FixedDecimalField::HandleKey(Console& console, const Key& key) {
    const bool first = TakeFirstKey(key);
    Screen& screen = console.screen();
    const std::string before = cells_;
    switch (key.code) {
        case kKeyEnter: return FormAction::enterPressed;
        case kKeyLeft: cursor_ = Left(cursor_); break;
        case kKeyRight: cursor_ = Right(cursor_); break;
        case kKeyHome: cursor_ = 1; break;
        case kKeyEnd: cursor_ = LastPosition(); break;
        case kKeyDel: CellAt(cursor_) = ' '; break;
        case kKeyBackspace:
            if (cursor_ == 1) break;
            cursor_ = Left(cursor_);
            CellAt(cursor_) = ' ';
            break;
        case kKeyIns: ToggleInsert(screen); break;
        case '.':
            Normalise();
            cursor_ = DotPosition() + 1;
            break;
        case '+': std::replace(cells_.begin(), cells_.begin() + whole_, '-', ' '); break;
        case '-': SetSign(console); break;
        default:
            if (IsDigit(key.code)) {
                TypeDigit(console, static_cast<char>(key.code), first);
            } else if (key.code < 256 || key.code == kKeyRefused) {
                Refuse(console);
            } else {
                return FormAction::none;
            }
    }
    if (cells_ != before) setValue_.reset();
    Draw(screen, true);
    PlaceCursor(screen);
    return FormAction::none;
}

}  // namespace nv
