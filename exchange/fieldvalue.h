// A field's value as it leaves the programs, and as it comes back: the text of nvdump's table,
// the value of its JSON, and a JSON value read into a record by the field's rules. What nvdump
// writes for a field and what an apply takes for "as it is" are the same value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "record/fielddescription.h"

namespace nv {

// Members in the order they are added, as nvdump writes them.
using Json = nlohmann::ordered_json;

struct ShownValue {
    std::string text;  // the table's: a name's bytes as their glyphs in UTF-8
    Json json;         // a name with its control bytes kept (JSON escapes them), a number, an amount as text
    std::optional<std::int64_t> stateByte;  // a flag's state byte other than 0 and 1

    static ShownValue Text(std::string utf8);
    // A name of the game's (code page 437): the table shows its glyphs, JSON gives it back exactly.
    static ShownValue Name(std::string_view cp437);
    static ShownValue Number(std::int64_t n);
    // A flag's state byte: "no" for 0, "yes" for 1, and "yes (state byte N)" for the others,
    // which JSON gives as true with the byte beside it.
    static ShownValue Flag(std::uint8_t state);
};

// The field's value in the record: numbers as numbers, flags by their state byte, texts as
// text; an amount as text at its field's decimals, rounded from its exact value, for the table,
// and in JSON as the shortest decimal that reads back to its six bytes (99.995, 0.001574321), so
// that a script's arithmetic keeps every digit the file holds.
// A table's value may be asked for its text alone: the exact decimal and a name's JSON form are
// then not worked out. JSON's and CSV's for its JSON value, with a text only where CSV shows it
// instead (a name's glyphs where the name holds control bytes).
enum class ShownForms { textAndJson, text, json };
ShownValue FieldValue(std::span<const std::uint8_t> record, const FieldDescription& field,
                      ShownForms forms = ShownForms::textAndJson);

// An amount as JSON carries it: the shortest decimal, without an exponent, that reads back to
// its six bytes (99.995, 0.001574321); a zero whose other bytes are not all 0 (which no text
// gives) is "0".
std::string ExactText(Real6 x);

// A short text that changes whenever any byte of the record does (a digest of them).
std::string RecordVersion(std::span<const std::uint8_t> record);

// A JSON value stored into the field of `record` by the field's rules (StoreTypedValue): a name
// as a string, a whole number as a number, an amount as a string or a number. A refusal says
// why not, and the record is as it was.
Failed StoreJsonValue(std::span<std::uint8_t> record, const FieldDescription& field, const Json& value);

// Whether the text holds a control byte (0 to 31, 127), in code page 437 or UTF-8 alike.
bool HoldsControlBytes(std::string_view text);

// JSON's text of a value, on one line, every control character escaped.
std::string JsonText(const Json& value);
// The same text added to `out`: a text or a number with nothing to escape written straight, as
// most of a listing's values are, the others by JsonText.
void AppendJsonText(std::string& out, const Json& value);
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace nv
