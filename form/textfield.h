// Text fields (fixed or scrolling) and whole-number fields.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "form/formitem.h"

namespace nv {

// A text of up to `capacity` characters shown through `width` cells. With a capacity above
// the width it is a scrolling text field: the window follows the cursor.
class TextField : public LabelledField {
public:
    TextField(const FormLook& look, const FormRules& rules, int x, int y, int width, int capacity);
    TextField(const FormLook& look, const FormRules& rules, int x, int y, int width)
        : TextField(look, rules, x, y, width, width) {}
    void SetText(std::string_view text) { text_ = text; }
    const std::string& Text() const { return text_; }
    // A key changed the text since the field was made: until then its value is the one set.
    bool Edited() const { return edited_; }
    // How the text is stored, where that is more than its characters as typed (a name without
    // the blanks at its ends): an edited text shows so once it is left.
    void ShowAsStored(std::function<std::string(std::string_view)> asStored) { asStored_ = std::move(asStored); }

    void Draw(Screen& screen, bool focused) const override;
    FormAction HandleKey(Console& console, const Key& key) override;
    bool Covers(int x, int y) const override;

protected:
    // Whether ch may be typed into the text at cell `cell`.
    virtual bool Accepts(std::uint8_t ch, std::string_view text, int cell) const;
    void PlaceCursor(Screen& screen) const override;
    // A number's field: a value wider than the cells shows the mark, never its first digits.
    virtual bool IsNumber() const { return false; }
    // The text from its first character on, the cursor in view: the value as it will be stored.
    void ShowFromStart();
    void Settle() override;

private:
    void Type(Console& console, std::uint8_t ch, bool first);
    int LastCell() const;
    void FollowCursor();

    int width_, capacity_;
    std::string text_;
    int cursor_ = 1;        // 1 .. characters + 1, never above capacity + 1
    int firstVisible_ = 1;  // the text's character in the first cell
    bool edited_ = false;
    std::function<std::string(std::string_view)> asStored_;
};

class WholeNumberField : public TextField {
public:
    WholeNumberField(const FormLook& look, const FormRules& rules, int x, int y, int width)
        : TextField(look, rules, x, y, width) {}
    void SetValue(std::int32_t value) { SetText(std::to_string(value)); }
    void SetRange(std::int32_t minimum, std::int32_t maximum);
    // The text as a number: an empty text, or one that is not a whole number, gives 0.
    std::int32_t Value() const;

protected:
    bool Accepts(std::uint8_t ch, std::string_view text, int cell) const override;
    Failed Refusal() override;
    bool IsNumber() const override { return true; }

private:
    std::int32_t minimum_ = 0, maximum_ = 0;
};

}  // namespace nv
