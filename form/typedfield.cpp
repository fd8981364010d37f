#include "form/typedfield.h"

#include <cctype>
#include <vector>

#include "form/invalidinputbox.h"

namespace nv {

namespace {

// Room for what a sysop may type around a number: blanks, a sign, thousands commas.
constexpr int kCapacity = 24;

int CellsOf(const FieldDescription& field) {
    return field.kind == FieldKind::fixedDecimal ? field.cells + 1 + field.decimals : field.cells;
}

// A record of the field's bytes only, for the rule to store into.
std::vector<std::uint8_t> Scratch(const FieldDescription& field) {
    return std::vector<std::uint8_t>(field.bytes.offset + field.bytes.size);
}

}  // namespace

TypedField::TypedField(const FormLook& look, const FormRules& rules, const FieldDescription& field,
                       std::span<const std::uint8_t> record)
    : TextField(look, rules, field.x, field.y, CellsOf(field), kCapacity), field_(field) {
    SetText(FieldText(record, field));
}

// Digits; a "-" where the range goes below zero, a "+" where it goes above; an amount's point;
// the thousands' commas.
bool TypedField::Accepts(std::uint8_t ch, std::string_view, int) const {
    if (ch >= '0' && ch <= '9') return true;
    switch (ch) {
        case '-': return Real6Compare(DecimalLimit(field_.minimum), Real6{}) < 0;
        case '+': return Real6Compare(DecimalLimit(field_.maximum), Real6{}) > 0;
        case '.': return field_.kind == FieldKind::fixedDecimal;
        case ',': return GroupsThousands(field_);
        default: return false;
    }
}

void TypedField::Store(std::span<std::uint8_t> record) const {
    // A text the field's rule refuses never reaches a save (the form asks first): nothing to tell.
    if (!Edited()) return;
    [[maybe_unused]] const Failed refused = StoreTypedValue(record, field_, Text());
}

bool TypedField::HoldsRefusedText() const {
    std::vector<std::uint8_t> scratch = Scratch(field_);
    return Edited() && StoreTypedValue(scratch, field_, Text());
}

// A value as loaded is the file's, not the sysop's: it is left as it is, in range or not (a
// balance the game let grow past the form's range).
Failed TypedField::Refusal() {
    if (!Edited()) return std::nullopt;
    std::vector<std::uint8_t> scratch = Scratch(field_);
    return StoreTypedValue(scratch, field_, Text());
}

// The box over the field as it stands, from its first character: what is typed next replaces it.
void TypedField::ShowRefusal(Console& console, const Failure& refusal) {
    ShowFromStart();
    Draw(console.screen(), true);
    std::string said = refusal.words + ".";
    said.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(said.front())));
    const std::vector<std::string> lines = BoxLines(said);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    ShowMessageBox(console, " Invalid Input! ", views);
}

// Shown as a loaded value is, from its first character: "-250.50" for "-250.5", "1000.00" for
// "1,000".
void TypedField::Settle() {
    ShowFromStart();
    if (!Edited()) return;
    std::vector<std::uint8_t> scratch = Scratch(field_);
    if (Succeeded(StoreTypedValue(scratch, field_, Text()))) SetText(FieldText(scratch, field_));
}

}  // namespace nv
