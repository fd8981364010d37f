// A field of a record described once: its kind, its bytes, its label and hot letter, where a
// form shows it, its cells, range and decimals, its help text, and how a text is stored. The
// configuration's settings and the account's fields are tables of these: the forms are made
// from them, and nvdump names, lines up and shows the values by them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "number/real6.h"
#include "record/recordfield.h"
#include "program/failure.h"

namespace nv {

enum class FieldKind { text, wholeNumber, fixedDecimal, checkBox };

// How a text is stored: as typed (and, while it is as loaded, not at all, so that a damaged
// length stays as it was); as typed without blanks at either end (a name); in capitals; or as
// a path, in capitals and ending in a backslash.
enum class TextStore { asTyped, trimmed, capitals, path };

struct FieldDescription {
    FieldKind kind;
    FieldSpan bytes;
    const char* label;  // as stored: the hot letter between tildes, which Alt takes too
    int x, y;           // where the form shows it
    const char* help;
    // A text's and a whole number's cells; a fixed decimal's whole cells; a check box's width.
    int cells = 0;
    // A text's characters, where it takes more than its cells (it scrolls); else its cells.
    int capacity = 0;
    int decimals = 0;
    // A whole number's and a fixed decimal's range, as written.
    const char* minimum = "";
    const char* maximum = "";
    bool isSigned = false;  // a whole number of one or two bytes, read as signed
    TextStore store = TextStore::asTyped;
    // An account field's name in nvdump's listing (a JSON member), and its column's title there
    // and in the account list.
    const char* name = "";
    const char* column = "";
    // An amount whose range is only what the form's cells show: the game holds any amount a
    // six-byte real can, and a script may give it one.
    bool rangeOfCells = false;
};

// The widest value the field takes, in characters: a text's cells, a whole number's limits as
// written, an amount's limits with its decimals; a column's width is the wider of that and its
// title.
constexpr std::size_t ValueWidth(const FieldDescription& field) {
    const std::string_view lowest(field.minimum), highest(field.maximum);
    switch (field.kind) {
        case FieldKind::text: return static_cast<std::size_t>(field.cells);
        case FieldKind::wholeNumber: return std::max(lowest.size(), highest.size());
        case FieldKind::fixedDecimal: {
            const std::size_t whole = std::max(lowest.substr(0, lowest.find('.')).size(),
                                               highest.substr(0, highest.find('.')).size());
            return whole + (field.decimals > 0 ? 1 + static_cast<std::size_t>(field.decimals) : 0);
        }
        case FieldKind::checkBox: return 1;
    }
    return 0;
}
constexpr std::size_t ColumnWidth(const FieldDescription& field) {
    return std::max(ValueWidth(field), std::string_view(field.column).size());
}
// Numbers line up on the right of their column, texts on the left.
constexpr bool AlignsRight(const FieldDescription& field) { return field.kind != FieldKind::text; }

// A text as its field stores it (cut to what the field holds).
std::string StoredText(const FieldDescription& field, std::string_view text);
// A path as the game wants it: upper case, ending in a backslash unless it is empty or ends in
// ":" or "\"; at most 79 characters.
std::string NormalisePath(std::string_view path);

// A whole number's value in the record, as its bytes and sign say; and stored as its low bits.
std::int32_t GetWholeNumber(std::span<const std::uint8_t> record, const FieldDescription& field);
void SetWholeNumber(std::span<std::uint8_t> record, const FieldDescription& field, std::int32_t value);
std::int32_t WholeNumberLimit(const char* text);
// A fixed decimal's limit, as written.
Real6 DecimalLimit(const char* text);

// The value in the record as nvdump and the account editor show it: a text as stored, a number
// in decimal, an amount with the field's decimals rounded from its exact value.
std::string FieldText(std::span<const std::uint8_t> record, const FieldDescription& field);

// Where a value comes from: typed into the account form, or given by a script (--apply).
enum class ValueSource { typed, script };

// What a text means for a field: the one rule that the account form and --apply both ask, so
// that a text gives the same value, or the same refusal, through either door.
// - A name: no control character, at most the field's characters, blanks at either end
//   dropped, not blanks only.
// - A whole number or an amount: blanks at either end dropped; a "-" where the range goes below
//   zero, or a "+"; the whole digits, which may be grouped by commas in their thousands places
//   ("1,000.00"); for an amount, a point and the decimals, either part empty but not both
//   (".25"); in the field's range. Any other character (a comma elsewhere, an exponent) refuses
//   the whole text, so that it never becomes another number ("1,5" is not 15).
// - Typed, an amount has at most the field's decimals and must be stored as the number it says
//   at them; from a script it may have more (JSON carries what the file holds, 99.995), and is
//   stored as the nearest six-byte real; and where the range is only the form's cells
//   (rangeOfCells), a script's amount is refused only past what a six-byte real holds.
// A refusal says why the value was not stored, in words that say how such a value is written;
// the record is then as it was.
Failed StoreTypedValue(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed,
                       ValueSource source = ValueSource::typed);
// The six-byte real nearest the number a plain decimal text says ("-1234.56"): the value the
// one rule gives an amount, typed or from a script, and what JSON's exact amounts read back to.
// Nothing when the text is no number or the value is past the six-byte real's range.
std::optional<Real6> NearestReal6(std::string_view number);

// Whether the field's values may reach 1,000, so that their thousands may be grouped by commas.
bool GroupsThousands(const FieldDescription& field);

// How a value of the field is typed, for a refusal: "type it as -250.50, .25 or 1,000.00, with
// at most 2 decimals, from -999999999.99 to 999999999.99"; from a script, as the rule reads a
// script's: "write it as -250.50, .25 or 1,000.00" (any decimals; the range where it holds).
std::string HowWritten(const FieldDescription& field, ValueSource source = ValueSource::typed);

}  // namespace nv
