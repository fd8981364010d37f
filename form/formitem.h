// What every item of a form shares: the action codes it answers keys with, the look, the hot
// letters of labels, entering and leaving an item, and the label of a field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/hottext.h"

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
    // The account editor's rule for money and players, over the one above: the first key a
    // field takes ("-" and "." in an amount too) starts its value afresh, also after the
    // invalid-input box and after a click into it; more decimals than it holds are refused;
    // Backspace empties it from any place; an emptied number is refused; and a value is left
    // only in the form it is stored in.
    bool typingReplaces = false;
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
    // Whether this key is the first since the field was entered, which it uses up; a click into
    // the field leaves it armed where typing replaces.
    bool TakeFirstKey(const Key& key) {
        if (key.code == kKeyClick && look_.typingReplaces) return false;
        return std::exchange(firstKey_, false);
    }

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

}  // namespace nv
