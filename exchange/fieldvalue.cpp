/*
 * Converts record fields to display text and JSON, and JSON values back into record bytes.
 * FieldValue chooses the form by the field's kind. In the other direction, StoreJsonValue checks
 * the JSON type of names and numbers, turns them into text and passes that to StoreTypedValue,
 * which also decides what is refused. The storing functions return the reason for a refusal, and
 * an empty string means success.
 */
#include "exchange/fieldvalue.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "data/recordfield.h"

namespace nv {

namespace {

// A JSON number as it was meant: an integer as it is, a fraction to the 15 digits a double
// holds, as the shortest decimal without an exponent (jq's 65000.01 + 1000 is
// 66000.01000000001, meant as 66000.01; its 1e-05 is 0.00001).
std::string NumberText(const Json& value) {
    // Integers skip the double, which cannot hold every whole number above 2^53.
    if (value.is_number_integer()) return value.dump();
    char digits[32];
    // Rounding to 15 digits removes binary noise but may leave an exponent; reading the digits
    // back lets to_chars write the shortest fixed form.
    std::snprintf(digits, sizeof digits, "%.15g", value.get<double>());
    std::array<char, 512> text;  // room for any double in fixed notation
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), std::strtod(digits, nullptr),
                                            std::chars_format::fixed);
    return error == std::errc() ? std::string(text.data(), end) : std::string();
}

std::string StoreJsonName(std::span<std::uint8_t> record, const FieldDescription& field, const Json& value) {
    if (!value.is_string()) return "not a text";
    char32_t missing = 0;
    const std::string cp437 = Utf8ToCp437(value.get_ref<const std::string&>(), missing);
    // Refused before StoreTypedValue is called, so the record is not touched. A euro sign, for
    // example, is reported as U+20AC.
    if (missing != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
        return std::string("a character code page 437 has not (") + code + ")";
    }
    return StoreTypedValue(record, field, cp437);
}

}  // namespace

ShownValue ShownValue::Text(std::string utf8) {
    // Copies the text before the next line moves it away.
    Json json = utf8;
    return {std::move(utf8), std::move(json), std::nullopt};
}

ShownValue ShownValue::Name(std::string_view cp437) {
    return {Cp437ToUtf8(cp437), Cp437ToUtf8KeepingControls(cp437), std::nullopt};
}

ShownValue ShownValue::Number(std::int64_t n) { return {std::to_string(n), n, std::nullopt}; }

ShownValue ShownValue::Flag(std::uint8_t state) {
    const std::string text = state == 0 ? "no" : state == 1 ? "yes" : "yes (state byte " + std::to_string(state) + ")";
    // State 5 gives "yes (state byte 5)", true and a stateByte of 5. For 0 and 1 the boolean
    // already tells the byte, so stateByte stays empty.
    return {text, state != 0, state > 1 ? std::optional<std::int64_t>(state) : std::nullopt};
}

ShownValue FieldValue(std::span<const std::uint8_t> record, const FieldDescription& field) {
    switch (field.kind) {
        case FieldKind::text: return ShownValue::Name(GetShortString(record, field.bytes));
        case FieldKind::wholeNumber: return ShownValue::Number(GetWholeNumber(record, field));
        case FieldKind::fixedDecimal: return ShownValue::Text(FieldText(record, field));
        case FieldKind::checkBox: return ShownValue::Flag(record[field.bytes.offset]);
    }
    return ShownValue::Text({});
}

std::string RecordVersion(std::span<const std::uint8_t> record) {
    // Sixteen hex digits and the closing zero. Padding keeps the length fixed: a digest of 0x1f
    // becomes fourteen zeros and "1f".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(BytesDigest(record)));
    return text;
}

std::string StoreJsonValue(std::span<std::uint8_t> record, const FieldDescription& field, const Json& value) {
    switch (field.kind) {
        case FieldKind::text: return StoreJsonName(record, field, value);
        case FieldKind::wholeNumber:
            // The JSON type decides, not the value: 5.0 is a floating-point number and is refused.
            return value.is_number_integer() ? StoreTypedValue(record, field, value.dump()) : "not a whole number";
        case FieldKind::fixedDecimal:
            if (value.is_string()) return StoreTypedValue(record, field, value.get_ref<const std::string&>());
            return value.is_number() ? StoreTypedValue(record, field, NumberText(value)) : "not an amount";
        case FieldKind::checkBox: break;
    }
    return StoreTypedValue(record, field, {});
}

std::string JsonText(const Json& value) {
    // Indent -1 keeps the text on one line, and invalid UTF-8 is replaced where the default
    // handler would throw.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // JSON escapes the controls below the blank; DEL too, so that none reaches a terminal.
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        // Testing single bytes is enough, since 0x7F never occurs inside a multi-byte UTF-8
        // character.
        if (c == '\x7f') {
            safe += "\\u007f";
        } else {
            safe += c;
        }
    }
    return safe;
}

}  // namespace nv
