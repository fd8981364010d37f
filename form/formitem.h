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
#include "program/failure.h"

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

// What a number field's cells show for a value wider than they are: a mark that reads as no
// number, never the value's first digits, which would be another one.
inline constexpr char kOverflowMark = '*';

// A form's colours.
struct FormLook {
    std::uint8_t labelText = 0, labelHot = 0, focusedLabelText = 0, focusedLabelHot = 0;
    std::uint8_t field = 0, focusedField = 0;
    std::uint8_t itemText = 0, itemHot = 0, cursorItemText = 0, cursorItemHot = 0;
};

// How a form's fields take keys: a value of their own, given to each item with its look.
struct FormRules {
    // The first key after entering a field empties it. (Empty fields exempt from the range,
    // zero shown as blanks and moving on when full are all off here, and the items do not
    // carry them.)
    bool eraseOnFirstKey = false;
    // Money and players, over the one above: a number is a text typed as in any editor and
    // read by the one rule of what a text means (data/fielddescription.h) when it is left; the
    // first key a field takes starts its value afresh, also after the invalid-input box and
    // after a click into it; insert is shown on the help row.
    bool typingReplaces = false;
};
// The configuration form's rules, as its fields have always taken keys, and the account form's.
inline constexpr FormRules kConfigFormRules{.eraseOnFirstKey = true};
inline constexpr FormRules kAccountFormRules{.eraseOnFirstKey = true, .typingReplaces = true};

// The look for the items made after it: the programs' colours, which BuildConfigForm and the
// account form give each item they make.
void SetFormLook();
const FormLook& CurrentFormLook();

// The text with its hot letter in hotAttr.
void DrawHotText(Screen& screen, int x, int y, const HotText& text, std::uint8_t attr,
                 std::uint8_t hotAttr);

// Every item takes the look it is made with, and keeps it.
class FormItem {
public:
    FormItem(const FormLook& look, const FormRules& rules) : look_(look), rules_(rules) {}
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
    // A text typed that the item's field cannot take (the one rule refuses it).
    virtual bool HoldsRefusedText() const { return false; }

    // Whether a click at x,y falls on the item itself, or on its label.
    virtual bool Covers(int x, int y) const = 0;
    virtual bool LabelCovers(int /*x*/, int /*y*/) const { return false; }

protected:
    virtual void PlaceCursor(Screen& screen) const = 0;
    // Why the value may not be left: for nvconfig's fields, the range its invalid-input box shows.
    virtual Failed Refusal() { return std::nullopt; }
    // The box that says why the value may not be left: the invalid-input box with its range.
    virtual void ShowRefusal(Console& console, const Failure& refusal);
    // The value may be left: it is shown as it will be stored.
    virtual void Settle() {}
    // Insert on or off, marked on the help row where the rules say so.
    void MarkInsert(Screen& screen, bool on) const;
    virtual bool InsertOn() const { return false; }
    // The key is refused: a beep, nothing changes.
    static void Refuse(Console& console) { console.display().Beep(); }
    // Whether this key is the first since the field was entered, which it uses up; a click into
    // the field leaves it armed where typing replaces.
    bool TakeFirstKey(const Key& key) {
        if (key.code == kKeyClick && rules_.typingReplaces) return false;
        return std::exchange(firstKey_, false);
    }

    const FormLook look_;
    const FormRules rules_;
    bool firstKey_ = false;

private:
    int hotKey_ = 0;
    int helpX_ = 0, helpY_ = 0;
    std::string help_;
};

// A field with a label that ends one blank column left of it.
class LabelledField : public FormItem {
public:
    LabelledField(const FormLook& look, const FormRules& rules, int x, int y) : FormItem(look, rules), x_(x), y_(y) {}
    void SetLabel(std::string_view stored) { label_ = HotText(stored); }
    bool LabelCovers(int x, int y) const override;

protected:
    void DrawLabel(Screen& screen, bool focused) const;
    void SetCursorShape(Screen& screen) const;
    void ToggleInsert(Screen& screen);
    bool InsertOn() const override { return insert_; }

    int x_, y_;
    bool insert_ = false;

private:
    int LabelStart() const { return x_ - 1 - static_cast<int>(label_.text.size()); }
    HotText label_{""};
};

}  // namespace nv
