// A number of the account form: a text typed as in any editor (Ins puts a character before the
// one under the cursor, Del closes the gap), read by the one rule of what a text means for its
// field (StoreTypedValue) when it is left, and then shown as it will be stored. So a character
// no number holds never joins the digits around it into another number: "1,000.00" is 1000.00,
// "1,5" and "1e3" bring up the box that says how such a number is typed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "record/fielddescription.h"
#include "form/textfield.h"

namespace nv {

class TypedField : public TextField {
public:
    // The field's value in `record` as its text (the description lives as long as the form).
    TypedField(const FormLook& look, const FormRules& rules, const FieldDescription& field,
               std::span<const std::uint8_t> record);
    // The value into the field of `record`: as loaded, bit for bit, until a key changed it.
    void Store(std::span<std::uint8_t> record) const;
    bool HoldsRefusedText() const override;

protected:
    // Only the characters a number of the field's kind is written with; the rule judges the
    // whole text when it is left.
    bool Accepts(std::uint8_t ch, std::string_view text, int cell) const override;
    bool IsNumber() const override { return true; }
    Failed Refusal() override;
    void ShowRefusal(Console& console, const Failure& refusal) override;
    void Settle() override;  // in place of the text field's: the one rule says how it is stored

private:
    const FieldDescription& field_;
};

}  // namespace nv
