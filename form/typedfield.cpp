#include "form/typedfield.h"

#include <cctype>
#include <vector>

#include "form/fixeddecimalfield.h"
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
    : TextField(look, rules, field.x, field.y, CellsOf(field), kCapacity), field_(field), cells_(CellsOf(field)) {
    SetText(FieldText(record, field));
}

bool TypedField::Accepts(std::uint8_t ch, std::string_view, int) const { return ch >= 32; }

void TypedField::Store(std::span<std::uint8_t> record) const {
    if (edited_) StoreTypedValue(record, field_, Text());
}

// A value as loaded is the file's, not the sysop's: it is left as it is, in range or not (a
// balance the game let grow past the form's range).
Failed TypedField::Refusal() {
    if (!edited_) return std::nullopt;
    std::vector<std::uint8_t> scratch = Scratch(field_);
    return StoreTypedValue(scratch, field_, Text());
}

void TypedField::ShowRefusal(Console& console, const Failure& refusal) {
    std::string said = refusal.words + ".";
    said.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(said.front())));
    const std::vector<std::string> lines = BoxLines(said);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    ShowMessageBox(console, " Invalid Input! ", views);
}

// Shown as a loaded value is: "-250.50" for "-250.5", "1000.00" for "1,000".
void TypedField::Settle() {
    if (!edited_) return;
    std::vector<std::uint8_t> scratch = Scratch(field_);
    if (Succeeded(StoreTypedValue(scratch, field_, Text()))) SetText(FieldText(scratch, field_));
}

FormAction TypedField::HandleKey(Console& console, const Key& key) {
    const std::string before = Text();
    const FormAction action = TextField::HandleKey(console, key);
    edited_ = edited_ || Text() != before;
    return action;
}

// A value wider than the cells (only the game can store one) shows as none, never as another
// number, until a key changes it.
void TypedField::Draw(Screen& screen, bool focused) const {
    if (edited_ || static_cast<int>(Text().size()) <= cells_) return TextField::Draw(screen, focused);
    DrawLabel(screen, focused);
    WriteAt(screen, x_, y_, std::string(static_cast<std::size_t>(cells_), FixedDecimalField::kOverflowMark),
            focused ? look_.focusedField : look_.field);
}

}  // namespace nv
