// The input items of a form: text field, scrolling text field, whole-number field,
// fixed-decimal field and check box, with the look they share, their editing keys, the range
// test on leaving and the invalid-input box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/real6.h"
#include "config/hottext.h"

namespace nv {

// How an item or the form's key table answers a key.
enum class FormAction : std::uint8_t {
    none = 0,
    next = 1,
    previous = 2,
    finish = 3,
    escape = 4,
    enterPressed = 7,  // Enter in a text or number field: nothing for the form to do
};

struct FormLook {
    std::uint8_t labelText = 0, labelHot = 0, focusedLabelText = 0, focusedLabelHot = 0;
    std::uint8_t field = 0, focusedField = 0;
    // The one field rule this form uses: the first key after entering a field empties it.
    // (Empty fields exempt from the range, zero shown as blanks and moving on when full are
    // all off here, and the items do not carry them.)
    bool eraseOnFirstKey = false;
    std::uint8_t itemText = 0, itemHot = 0, cursorItemText = 0, cursorItemHot = 0;
};

// The look for the items made after it: the configuration program's colours and rules, which
// BuildConfigForm gives each item it makes.
void SetFormLook();
const FormLook& CurrentFormLook();

// The text with its hot letter in hotAttr.
void DrawHotText(Screen& screen, int x, int y, const HotText& text, std::uint8_t attr,
                 std::uint8_t hotAttr);

// Every item takes the look it is made with, and keeps it.
class FormItem {
public:
    explicit FormItem(const FormLook& look) : look_(look) {}
    virtual ~FormItem() = default;

    void SetHotKey(int code) { hotKey_ = code; }
    int HotKey() const { return hotKey_; }
    void SetHelp(int x, int y, std::string_view text);

    virtual void Draw(Screen& screen, bool focused) const = 0;
    // Takes the focus: drawn focused, the help text shown, the first key armed, the cursor set.
    void Enter(Console& console);
    // Asked before the focus goes elsewhere. A value that may not be left brings up the
    // invalid-input box, and the item keeps the focus.
    bool Leave(Console& console);
    virtual FormAction HandleKey(Console& console, const Key& key) = 0;

    // Whether a click at x,y falls on the item itself, or on its label.
    virtual bool Covers(int x, int y) const = 0;
    virtual bool LabelCovers(int /*x*/, int /*y*/) const { return false; }

protected:
    virtual void PlaceCursor(Screen& screen) const = 0;
    // The range to show in the invalid-input box when the value may not be left.
    virtual std::optional<std::string> Refusal() { return std::nullopt; }
    // The key is refused: a beep, nothing changes.
    static void Refuse(Console& console) { console.display().Beep(); }

    const FormLook look_;
    bool firstKey_ = false;

private:
    int hotKey_ = 0;
    int helpX_ = 0, helpY_ = 0;
    std::string help_;
};

// A field with a label that ends one blank column left of it.
class LabelledField : public FormItem {
public:
    LabelledField(const FormLook& look, int x, int y) : FormItem(look), x_(x), y_(y) {}
    void SetLabel(std::string_view stored) { label_ = HotText(stored); }
    bool LabelCovers(int x, int y) const override;

protected:
    void DrawLabel(Screen& screen, bool focused) const;
    void SetCursorShape(Screen& screen) const;
    void ToggleInsert(Screen& screen);

    int x_, y_;
    bool insert_ = false;

private:
    int LabelStart() const { return x_ - 1 - static_cast<int>(label_.text.size()); }
    HotText label_{""};
};

// A text of up to `capacity` characters shown through `width` cells. With a capacity above
// the width it is a scrolling text field: the window follows the cursor.
class TextField : public LabelledField {
public:
    TextField(const FormLook& look, int x, int y, int width, int capacity);
    TextField(const FormLook& look, int x, int y, int width) : TextField(look, x, y, width, width) {}
    void SetText(std::string_view text) { text_ = text; }
    const std::string& Text() const { return text_; }

    void Draw(Screen& screen, bool focused) const override;
    FormAction HandleKey(Console& console, const Key& key) override;
    bool Covers(int x, int y) const override;

protected:
    // Whether ch may be typed into the text at cell `cell`.
    virtual bool Accepts(std::uint8_t ch, std::string_view text, int cell) const;
    void PlaceCursor(Screen& screen) const override;

private:
    void Type(Console& console, std::uint8_t ch, bool first);
    int LastCell() const;
    void FollowCursor();

    int width_, capacity_;
    std::string text_;
    int cursor_ = 1;        // 1 .. characters + 1, never above capacity + 1
    int firstVisible_ = 1;  // the text's character in the first cell
};

class WholeNumberField : public TextField {
public:
    WholeNumberField(const FormLook& look, int x, int y, int width) : TextField(look, x, y, width) {}
    void SetValue(std::int32_t value) { SetText(std::to_string(value)); }
    void SetRange(std::int32_t minimum, std::int32_t maximum);
    // The text as a number: an empty text, or one that is not a whole number, gives 0.
    std::int32_t Value() const;

protected:
    bool Accepts(std::uint8_t ch, std::string_view text, int cell) const override;
    std::optional<std::string> Refusal() override;

private:
    std::int32_t minimum_ = 0, maximum_ = 0;
};

// W whole cells, ".", D decimal cells; empty cells are spaces.
class FixedDecimalField : public LabelledField {
public:
    FixedDecimalField(const FormLook& look, int x, int y, int whole, int decimals);
    void SetValue(Real6 value);
    void SetRange(Real6 minimum, Real6 maximum);
    // Normalises the cells and reads them; a text that is not a number gives 0.
    Real6 Value();
    std::string_view Cells() const { return cells_; }

    void Draw(Screen& screen, bool focused) const override;
    FormAction HandleKey(Console& console, const Key& key) override;
    bool Covers(int x, int y) const override;

protected:
    void PlaceCursor(Screen& screen) const override;
    std::optional<std::string> Refusal() override;

private:
    void Normalise();
    Real6Parse Read();
    void TypeDigit(Console& console, char digit, bool first);
    void InsertWholeDigit(Console& console, char digit);
    void InsertDecimalDigit(char digit);
    void SetSign(Console& console);
    char& CellAt(int position) { return cells_[static_cast<std::size_t>(position - 1)]; }
    int DotPosition() const { return whole_ + 1; }
    int LastPosition() const { return whole_ + 1 + decimals_; }
    int Left(int position) const;
    int Right(int position) const;

    int whole_, decimals_;
    std::string cells_;
    int cursor_ = 1;  // 1 .. W and W + 2 .. W + 1 + D: never the "."
    Real6 minimum_{}, maximum_{};
    // The value set, bit for bit: what the field gives back until a key changes its cells, so
    // that an amount with more decimals than the cells show, or a whole part too long for them,
    // is never cut down by merely saving.
    std::optional<Real6> setValue_;
};

// Items of one row each, ticked "[X]" or not "[ ]".
class CheckBox : public FormItem {
public:
    CheckBox(const FormLook& look, int x, int y, int width, int height)
        : FormItem(look), x_(x), y_(y), width_(width), height_(height) {}
    void AddItem(std::string_view stored, std::uint8_t state);
    // The state byte as set, or 0/1 once toggled.
    std::uint8_t State(std::size_t item) const { return items_.at(item).state; }

    void Draw(Screen& screen, bool focused) const override;
    FormAction HandleKey(Console& console, const Key& key) override;
    bool Covers(int x, int y) const override;

protected:
    void PlaceCursor(Screen& screen) const override;

private:
    struct Item {
        HotText text;
        std::uint8_t state;
    };
    void Toggle(Console& console, std::size_t item);

    int x_, y_, width_, height_;
    std::vector<Item> items_;
    std::size_t current_ = 0;
};

// The box that explains a refused value, until Enter, O, Esc or a click on its button; the
// screen beneath it comes back as it was.
void ShowInvalidInputBox(Console& console, std::string_view range);

}  // namespace nv
