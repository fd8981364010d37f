#include "exchange/fieldvalue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "program/shownname.h"
#include "record/recordfield.h"

namespace nv {

namespace {

constexpr std::int16_t kMaxDecimalsShown = 11;  // the most a six-byte real's fixed form gives

using u128 = unsigned __int128;

// Ten to the 0th to the 22nd: as integers, and as doubles, which hold each exactly.
constexpr auto kIntegerPowersOfTen = [] {
    std::array<u128, 23> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();
constexpr auto kPowersOfTen = [] {
    std::array<double, kIntegerPowersOfTen.size()> powers{};
    for (std::size_t i = 0; i < powers.size(); ++i) powers[i] = static_cast<double>(kIntegerPowersOfTen[i]);
    return powers;
}();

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

// A decimal of at most 15 digits, q x 10^scale, |scale| <= 22: as a double, q and the power of
// ten are exact and one operation rounds (correctly) the decimal itself.
struct ScaledDecimal {
    bool negative;
    std::uint64_t q;
    int scale;

    double Magnitude() const {
        return scale >= 0 ? static_cast<double>(q) * kPowersOfTen[static_cast<std::size_t>(scale)]
                          : static_cast<double>(q) / kPowersOfTen[static_cast<std::size_t>(-scale)];
    }
    // Without an exponent, as FixedText gives the double it reads to: fewer than 16 digits are
    // the shortest decimal of their double.
    std::string Text() const {
        std::uint64_t digits = q;
        int shift = scale;
        for (; shift < 0 && digits % 10 == 0; ++shift) digits /= 10;
        char whole[24];
        const auto end = std::to_chars(whole, whole + sizeof whole, digits).ptr;
        std::string text = negative ? "-" : "";
        const auto length = static_cast<int>(end - whole);
        if (shift >= 0) return text.append(whole, end).append(static_cast<std::size_t>(shift), '0');
        const int point = length + shift;  // the digits before the point
        if (point <= 0) return text.append("0.").append(static_cast<std::size_t>(-point), '0').append(whole, end);
        return text.append(whole, whole + point).append(".").append(whole + point, end);
    }
};

// A double's first fifteen digits, N x 10^(k-14) with 10^14 <= N < 10^15, and what is left below
// the last of them: each shorter rounding from them in a division of 64 bits. For magnitudes
// from 10^-8 to 10^15, where N's work fits in 128 bits and every rounding is below 2^53 (above
// it, the fixed form of a whole double gives its exact value, not its shortest digits).
struct FifteenDigits {
    bool negative;
    std::uint64_t digits;  // N
    int k;
    bool exact;     // nothing is left below the last digit
    int leftOver;   // what is left against half of the last digit: -1 below, 0 half, 1 above

    // To `count` digits, ties to the even, as the text forms round; nothing past fifteen.
    std::optional<ScaledDecimal> Rounded(int count) const {
        if (count > 15) return std::nullopt;
        const auto divisor =
            static_cast<std::uint64_t>(kIntegerPowersOfTen[static_cast<std::size_t>(15 - count)]);
        const std::uint64_t whole = digits / divisor, rest = digits % divisor;
        const bool odd = (whole & 1) != 0;
        const bool up = divisor == 1 ? leftOver > 0 || (leftOver == 0 && odd)
                                     : rest > divisor / 2 || (rest == divisor / 2 && (!exact || odd));
        return ScaledDecimal{negative, whole + (up ? 1 : 0), k + 1 - count};
    }
};

std::optional<FifteenDigits> FifteenDigitsOf(double v) {
    const double magnitude = std::fabs(v);
    if (!(magnitude >= 1e-8 && magnitude < 1e15)) return std::nullopt;
    // magnitude = m x 2^-shift, m of 53 bits; below 2^52, shift is above 0.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const u128 m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);
    const auto digitsAt = [&](int k) {
        const u128 scaled = m * kIntegerPowersOfTen[static_cast<std::size_t>(14 - k)];
        const u128 rest = scaled & ((u128{1} << shift) - 1), half = u128{1} << (shift - 1);
        return FifteenDigits{v < 0, static_cast<std::uint64_t>(scaled >> shift), k, rest == 0,
                             rest < half ? -1 : rest == half ? 0 : 1};
    };
    // The decimal exponent from the binary one (magnitude from 2^b to 2^(b+1)): floor(b log10 2),
    // or one more, which the digits say.
    const int b = 52 - shift;
    const int k = std::clamp((b * 78913) >> 18, -8, 14);
    FifteenDigits first = digitsAt(k);
    if (first.digits >= kIntegerPowersOfTen[15]) first = digitsAt(k + 1);
    if (first.digits < kIntegerPowersOfTen[14]) first = digitsAt(k - 1);
    return first;
}

// The magnitudes of the doubles that read back to x, a six-byte real of FifteenDigits' range
// (to the nearest six-byte real, a tie away from zero): from halfway to the real below, which
// lies a quarter of a step below where x is a power of two, to halfway to the one above.
class MagnitudesReadBack {
public:
    MagnitudesReadBack(Real6 x, double exact) {
        const double magnitude = std::fabs(exact);
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        const double step = std::bit_cast<double>(static_cast<std::uint64_t>(x.bytes[0] - 168 + 1023) << 52);
        const bool powerOfTwo = (bits & ((std::uint64_t{1} << 52) - 1)) == 0;
        lowest_ = magnitude - step * (powerOfTwo ? 0.25 : 0.5);
        above_ = magnitude + step * 0.5;
    }
    bool Holds(double magnitude) const { return magnitude >= lowest_ && magnitude < above_; }

private:
    double lowest_, above_;
};

// A JSON number as it was meant: an integer as it is, a fraction to the 15 digits a double
// holds, as the shortest decimal without an exponent (jq's 65000.01 + 1000 is
// 66000.01000000001, meant as 66000.01; its 1e-05 is 0.00001).
std::string NumberText(const Json& value) {
    if (value.is_number_integer()) return value.dump();
    return FixedText(value.get<double>(), 15);
}

// A text that JSON's writer gives as it is between its quotes: no control character, quote or
// backslash, and well-formed UTF-8 (nlohmann's writer takes any character above U+007F as it is).
bool WrittenAsItIs(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte >= 0x80) {
            const std::size_t length = DecodeUtf8Char(text.substr(at)).length;
            if (length == 0) return false;
            at += length;
            continue;
        }
        if (byte < 0x20 || byte == 0x7f || byte == '"' || byte == '\\') return false;
        ++at;
    }
    return true;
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
    // Copies the text before the next line moves it away.
    Json json = utf8;
    return {std::move(utf8), std::move(json), std::nullopt};
}

ShownValue ShownValue::Name(std::string_view cp437) {
    std::string glyphs = Cp437ToUtf8(cp437);
    // Without control bytes, the name's JSON text is its glyphs.
    Json json = HoldsControlBytes(cp437) ? Json(Cp437ToUtf8KeepingControls(cp437)) : Json(glyphs);
    return {std::move(glyphs), std::move(json), std::nullopt};
}

ShownValue ShownValue::Number(std::int64_t n) { return {std::to_string(n), n, std::nullopt}; }

ShownValue ShownValue::Flag(std::uint8_t state) {
    const std::string text = state == 0 ? "no" : state == 1 ? "yes" : "yes (state byte " + std::to_string(state) + ")";
    // State 5 gives "yes (state byte 5)", true and a stateByte of 5. For 0 and 1 the boolean
    // already tells the byte, so stateByte stays empty.
    return {text, state != 0, state > 1 ? std::optional<std::int64_t>(state) : std::nullopt};
}

ShownValue FieldValue(std::span<const std::uint8_t> record, const FieldDescription& field, ShownForms forms) {
    const bool json = forms != ShownForms::text;
    switch (field.kind) {
        case FieldKind::text: {
            const std::string_view cp437 = GetShortString(record, field.bytes);
            if (!json) return ShownValue{Cp437ToUtf8(cp437), {}, std::nullopt};
            // A name without control bytes is its glyphs in JSON, as CSV shows it too.
            if (forms == ShownForms::json && !HoldsControlBytes(cp437)) {
                return ShownValue{{}, Cp437ToUtf8(cp437), std::nullopt};
            }
            return ShownValue::Name(cp437);
        }
        case FieldKind::wholeNumber: {
            const std::int64_t n = GetWholeNumber(record, field);
            if (forms == ShownForms::text) return ShownValue{std::to_string(n), {}, std::nullopt};
            return forms == ShownForms::json ? ShownValue{{}, n, std::nullopt} : ShownValue::Number(n);
        }
        case FieldKind::fixedDecimal: {
            ShownValue value;
            if (forms != ShownForms::json) value.text = FieldText(record, field);
            if (json) value.json = ExactText(GetReal6(record, field.bytes));
            return value;
        }
        case FieldKind::checkBox: return ShownValue::Flag(record[field.bytes.offset]);
    }
    return ShownValue::Text({});
}

// What the file holds, to the last bit, for a script's arithmetic: each count of digits in turn,
// from one, rounded from the exact value and read back as an apply reads it (to the nearest
// double, then to the nearest six-byte real). In integers where they hold the step, as the text
// forms would give it; else by the text forms themselves.
std::string ExactText(Real6 x) {
    if (x.bytes[0] == 0) return "0";
    const double exact = Real6AsDouble(x);  // a six-byte real is a double exactly
    const std::optional<FifteenDigits> digits = FifteenDigitsOf(exact);
    const MagnitudesReadBack readBack(x, exact);
    for (int count = 1; count <= 17; ++count) {
        if (const std::optional<ScaledDecimal> rounded = digits ? digits->Rounded(count) : std::nullopt) {
            if (readBack.Holds(rounded->Magnitude())) return rounded->Text();
            continue;
        }
        const std::string candidate = FixedText(exact, count);
        const std::optional<Real6> back = NearestReal6(candidate);
        if (back && back->bytes == x.bytes) return candidate;
    }
    return Real6ToText(x, 0, kMaxDecimalsShown);  // never met: 17 digits give the double, which is the value
}

std::string RecordVersion(std::span<const std::uint8_t> record) {
    // The digest's sixteen hexadecimal digits, in small letters.
    std::string text(16, '0');
    std::uint64_t digest = BytesDigest(record);
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit, digest >>= 4) {
        *digit = "0123456789abcdef"[digest & 15];
    }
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

bool HoldsControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) < 32 || c == 127; });
}

void AppendJsonString(std::string& out, std::string_view text) {
    if (!WrittenAsItIs(text)) {
        out += JsonText(Json(text));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

void AppendJsonText(std::string& out, const Json& value) {
    std::array<char, 24> digits;  // room for any 64-bit number
    if (value.is_string()) return AppendJsonString(out, value.get_ref<const std::string&>());
    const auto put = [&](auto n) {
        out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr);
    };
    if (value.is_number_unsigned()) {
        put(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        put(value.get<std::int64_t>());
    } else if (value.is_null()) {
        out += "null";
    } else {
        out += JsonText(value);
    }
}

}  // namespace nv
