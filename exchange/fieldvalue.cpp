#include "exchange/fieldvalue.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "record/recordfield.h"

namespace nv {

namespace {

constexpr std::int16_t kMaxDecimalsShown = 11;  // the most a six-byte real's fixed form gives

// A double rounded to so many significant digits, as the shortest decimal without an exponent
// that gives that rounded double; in the C locale's form whatever the program's.
std::string FixedText(double value, int digits) {
    std::array<char, 512> text;  // room for any double in fixed notation
    const auto digitsEnd = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, digits - 1);
    double rounded = 0;
    std::from_chars(text.data(), digitsEnd.ptr, rounded);
    const auto fixed = std::to_chars(text.data(), text.data() + text.size(), rounded, std::chars_format::fixed);
    return fixed.ec == std::errc() ? std::string(text.data(), fixed.ptr) : std::string();
}

// A JSON number as it was meant: an integer as it is, a fraction to the 15 digits a double
// holds, as the shortest decimal without an exponent (jq's 65000.01 + 1000 is
// 66000.01000000001, meant as 66000.01; its 1e-05 is 0.00001).
std::string NumberText(const Json& value) {
    if (value.is_number_integer()) return value.dump();
    return FixedText(value.get<double>(), 15);
}

Failed StoreJsonName(std::span<std::uint8_t> record, const FieldDescription& field, const Json& value) {
    if (!value.is_string()) return Failure{"not a text"};
    char32_t missing = 0;
    const std::string cp437 = Utf8ToCp437(value.get_ref<const std::string&>(), missing);
    if (missing != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
        return Failure{std::string("a character code page 437 has not (") + code + ")"};
    }
    return StoreTypedValue(record, field, cp437, ValueSource::script);
}

}  // namespace

ShownValue ShownValue::Text(std::string utf8) {
    Json json = utf8;
    return {std::move(utf8), std::move(json), std::nullopt};
}

ShownValue ShownValue::Name(std::string_view cp437) {
    return {Cp437ToUtf8(cp437), Cp437ToUtf8KeepingControls(cp437), std::nullopt};
}

ShownValue ShownValue::Number(std::int64_t n) { return {std::to_string(n), n, std::nullopt}; }

ShownValue ShownValue::Flag(std::uint8_t state) {
    const std::string text = state == 0 ? "no" : state == 1 ? "yes" : "yes (state byte " + std::to_string(state) + ")";
    return {text, state != 0, state > 1 ? std::optional<std::int64_t>(state) : std::nullopt};
}

ShownValue FieldValue(std::span<const std::uint8_t> record, const FieldDescription& field, ShownForms forms) {
    const bool json = forms == ShownForms::textAndJson;
    switch (field.kind) {
        case FieldKind::text: {
            const std::string_view cp437 = GetShortString(record, field.bytes);
            return json ? ShownValue::Name(cp437) : ShownValue{Cp437ToUtf8(cp437), {}, std::nullopt};
        }
        case FieldKind::wholeNumber: return ShownValue::Number(GetWholeNumber(record, field));
        case FieldKind::fixedDecimal: {
            ShownValue value{FieldText(record, field), {}, std::nullopt};
            if (json) value.json = ExactText(GetReal6(record, field.bytes));
            return value;
        }
        case FieldKind::checkBox: return ShownValue::Flag(record[field.bytes.offset]);
    }
    return ShownValue::Text({});
}

// What the file holds, to the last bit, for a script's arithmetic.
std::string ExactText(Real6 x) {
    if (x.bytes[0] == 0) return "0";
    const double exact = Real6AsDouble(x);  // a six-byte real is a double exactly
    for (int digits = 1; digits <= 17; ++digits) {
        const std::string candidate = FixedText(exact, digits);
        const std::optional<Real6> back = NearestReal6(candidate);
        if (back && back->bytes == x.bytes) return candidate;
    }
    return Real6ToText(x, 0, kMaxDecimalsShown);  // never met: 17 digits give the double, which is the value
}

std::string RecordVersion(std::span<const std::uint8_t> record) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(BytesDigest(record)));
    return text;
}

Failed StoreJsonValue(std::span<std::uint8_t> record, const FieldDescription& field, const Json& value) {
    switch (field.kind) {
        case FieldKind::text: return StoreJsonName(record, field, value);
        case FieldKind::wholeNumber:
            if (value.is_string()) return StoreTypedValue(record, field, value.get_ref<const std::string&>(), ValueSource::script);
            return value.is_number_integer() ? StoreTypedValue(record, field, value.dump(), ValueSource::script)
                                             : Failure{"not a whole number"};
        case FieldKind::fixedDecimal:
            if (value.is_string()) return StoreTypedValue(record, field, value.get_ref<const std::string&>(), ValueSource::script);
            return value.is_number() ? StoreTypedValue(record, field, NumberText(value), ValueSource::script) : Failure{"not an amount"};
        case FieldKind::checkBox: break;
    }
    return StoreTypedValue(record, field, {});
}

std::string JsonText(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // JSON escapes the controls below the blank; DEL too, so that none reaches a terminal.
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        if (c == '\x7f') {
            safe += "\\u007f";
        } else {
            safe += c;
        }
    }
    return safe;
}

}  // namespace nv
