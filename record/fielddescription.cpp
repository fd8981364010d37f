/*
 * Turns a text into the bytes of a record's field and those bytes back into text, led throughout
 * by the field's description. StoreTypedValue picks a rule by the field's kind; the number rules
 * first split the text with ReadNumber, then check its value against the limits, which the table
 * holds as text. Each refusal returns before the record is touched, so the write must stay the
 * last step of a rule. FieldText goes the other way. No state is kept between calls: all of it is
 * in the record and the description passed in.
 */
#include "record/fielddescription.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "number/moneysum.h"
#include "record/shortstring.h"

namespace nv {

namespace {

constexpr std::size_t kPathCapacity = 79;

// The first byte of the field is the string's length, so the 26 bytes of an account's name hold 25
// characters. The size must be at least 1, or the subtraction wraps.
std::size_t Capacity(const FieldDescription& field) { return field.bytes.size - 1; }

// The text without blanks at either end.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // With nothing but blanks there is no first character to cut from, and substr at npos would
    // throw.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string RangeText(const FieldDescription& field) {
    return std::string(field.minimum) + " to " + std::string(field.maximum);
}

Failed StoreName(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed) {
    // The cast matters where char is signed: a character above 127 would be negative there, and so
    // be refused as below 32.
    if (std::any_of(typed.begin(), typed.end(), [](char c) { return static_cast<std::uint8_t>(c) < 32 || c == 127; })) {
        return Failure{"a control character, which no one can type"};
    }
    const std::string_view kept = field.store == TextStore::trimmed ? Trimmed(typed) : typed;
    if (field.store == TextStore::trimmed && kept.empty()) return Failure{"blanks only: an account needs a name"};
    if (kept.size() > Capacity(field)) return Failure{"longer than " + std::to_string(Capacity(field)) + " characters"};
    // StoredText gets the text as typed, not the trimmed one, because it applies the field's own
    // way of storing, trimming included.
    SetShortString(record, field.bytes, StoredText(field, typed));
    return std::nullopt;
}

// A number's text as the rule reads it: the sign, the whole digits without their thousands
// commas, the decimals; nothing when it is not written as a number is.
struct NumberParts {
    // "-1,000.50" gives negative, whole "1000", decimals "50" and point.
    bool negative = false;
    std::string whole, decimals;
    bool point = false;
};

bool AllDigits(std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole digits, or groups of three after a first of one to three, each behind a comma.
std::optional<std::string> WholeDigits(std::string_view text) {
    // An empty text passes here as no digits, which lets ".25" through; ReadNumber refuses it when
    // there are no decimals either.
    if (text.find(',') == std::string_view::npos) return AllDigits(text) ? std::optional<std::string>(text) : std::nullopt;
    std::string digits;
    std::size_t group = 0;
    for (std::size_t start = 0;; ++group) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // "1,000" splits into "1" and "000" and gives "1000"; "1,5" fails as its second group has
        // one digit, and "1,,000" as one group is empty.
        if (!AllDigits(part) || part.empty() || part.size() > 3 || (group > 0 && part.size() != 3)) return std::nullopt;
        digits += part;
        if (comma == std::string_view::npos) return digits;
        start = comma + 1;
    }
}

std::optional<NumberParts> ReadNumber(std::string_view text, bool decimalsAllowed) {
    text = Trimmed(text);
    NumberParts parts;
    parts.negative = text.starts_with('-');
    // One sign at most is taken off. A second one, as in "+-5", stays in the text and fails as no
    // digit.
    if (parts.negative || text.starts_with('+')) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    parts.point = point != std::string_view::npos;
    if (parts.point && !decimalsAllowed) return std::nullopt;
    const std::optional<std::string> whole = WholeDigits(text.substr(0, point));
    const std::string_view decimals = parts.point ? text.substr(point + 1) : std::string_view();
    // Either side of the point may be empty, so "5." and ".5" are numbers, but "." alone is not.
    if (!whole || !AllDigits(decimals) || whole->size() + decimals.size() == 0) return std::nullopt;
    parts.whole = *whole;
    parts.decimals = decimals;
    return parts;
}

Failure NotWritten(const FieldDescription& field, ValueSource source) {
    return {(source == ValueSource::typed ? "not a number as typed: " : "not a number as the rule reads one: ") +
            HowWritten(field, source)};
}

Failed StoreWholeNumber(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed,
                        ValueSource source) {
    const std::optional<NumberParts> parts = ReadNumber(typed, false);
    if (!parts) return NotWritten(field, source);
    std::int64_t value = 0;
    const std::string& digits = parts->whole;
    // The digits carry no sign or comma by now, so the only failure left is a number past 64 bits.
    // That leaves value at 0, which could lie in the range, so the error is tested as well.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (parts->negative) value = -value;
    if (error != std::errc() || value < WholeNumberLimit(field.minimum) || value > WholeNumberLimit(field.maximum)) {
        return Failure{"out of range: " + RangeText(field)};
    }
    // The narrowing loses nothing, as both limits are themselves 32-bit numbers and the value lies
    // between them.
    SetWholeNumber(record, field, static_cast<std::int32_t>(value));
    return std::nullopt;
}

Failed StoreAmount(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed,
                   ValueSource source) {
    const std::optional<NumberParts> parts = ReadNumber(typed, true);
    if (!parts) return NotWritten(field, source);
    // The decimals are counted as written, so "1.000" typed for a field of two decimals is refused
    // although its value would fit.
    if (source == ValueSource::typed && parts->decimals.size() > static_cast<std::size_t>(field.decimals)) {
        return Failure{"more than " + std::to_string(field.decimals) + " decimals: " + HowWritten(field, source)};
    }
    // Puts the number back together in the plain form that from_chars reads: ".25" becomes "0.25",
    // "1,000." becomes "1000", and a plus, which from_chars does not take, is gone.
    const std::string number = (parts->negative ? "-" : "") + (parts->whole.empty() ? "0" : parts->whole) +
                               (parts->decimals.empty() ? "" : "." + parts->decimals);
    const std::optional<Real6> nearest = NearestReal6(number);
    // The zero only stands in until the tests below, each of which refuses when there is no
    // nearest value; it is never stored.
    const Real6 value = nearest.value_or(Real6{});
    // A balance of 2000000000 is refused when typed, being above 999999999.99, but stored when a
    // script gives it.
    const bool rangeHolds = !(source == ValueSource::script && field.rangeOfCells);
    if (!nearest && !rangeHolds) return Failure{"past what the game's six-byte real holds (about 1.7E38)"};
    const bool signAllowed = Real6Compare(DecimalLimit(field.minimum), Real6{}) < 0;
    const bool inRange = Real6Compare(value, DecimalLimit(field.minimum)) >= 0 &&
                         Real6Compare(value, DecimalLimit(field.maximum)) <= 0;
    // The sign is tested apart from the value, so that "-0" is refused for a field whose range
    // starts at 0.
    if (!nearest || (parts->negative && !signAllowed) || (rangeHolds && !inRange)) {
        return Failure{"out of range: " + RangeText(field)};
    }
    // Typed, the form shows the stored value at the field's decimals: it must be this number.
    const std::string stored = Real6ToRoundedText(value, field.decimals);
    const std::optional<Real6> shown = NearestReal6(stored);
    if (source == ValueSource::typed && (!shown || Real6Compare(*shown, value) != 0)) {
        return Failure{"stored as " + stored + ", another number"};
    }
    SetReal6(record, field.bytes, value);
    return std::nullopt;
}

}  // namespace

Failed StoreTypedValue(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed,
                       ValueSource source) {
    switch (field.kind) {
        case FieldKind::text: return StoreName(record, field, typed);
        case FieldKind::wholeNumber: return StoreWholeNumber(record, field, typed, source);
        case FieldKind::fixedDecimal: return StoreAmount(record, field, typed, source);
        case FieldKind::checkBox: break;
    }
    // A check box ends here, with the record unchanged.
    return Failure{"not a field to be set from outside the form"};
}

std::optional<Real6> NearestReal6(std::string_view number) {
    // The decimal is read to the nearest double, correctly rounded and whatever the locale,
    // which holds every six-byte real exactly; the six-byte real nearest it is the one meant.
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so the end is compared too: "1e5" in
    // fixed format stops after the 1 and is refused, not read as 1.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    const Real6Result nearest = Real6CheckedFromDouble(value);
    if (nearest.fault != Real6Fault::none) return std::nullopt;
    return nearest.value;
}

bool GroupsThousands(const FieldDescription& field) {
    // Only the upper limit decides: 65535 for the daily turns groups thousands, 127 for the state
    // does not.
    return field.kind == FieldKind::wholeNumber ? WholeNumberLimit(field.maximum) >= 1000
                                                : Real6Compare(DecimalLimit(field.maximum), Real6FromInt(1000)) >= 0;
}

std::string HowWritten(const FieldDescription& field, ValueSource source) {
    const bool negative = std::string_view(field.minimum).starts_with('-');
    const bool thousands = GroupsThousands(field);
    const bool amount = field.kind == FieldKind::fixedDecimal;
    // The examples follow the field's range: for the daily turns the typed wording is "type it as
    // 12 or 1,000, from 0 to 65535".
    std::string examples = amount ? (negative ? "-250.50, .25" : ".25") : (negative ? "12, -5" : "12");
    if (thousands) examples += amount ? " or 1,000.00" : " or 1,000";
    if (source == ValueSource::script) {
        // A script's amount may have any decimals, and where the range is only the form's
        // cells, any value the six-byte real holds.
        const bool anyValue = amount && field.rangeOfCells;
        return "write it as " + examples + (anyValue ? "" : ", from " + RangeText(field));
    }
    const std::string decimals = amount ? ", with at most " + std::to_string(field.decimals) + " decimals" : "";
    return "type it as " + examples + decimals + ", from " + RangeText(field);
}

std::string NormalisePath(std::string_view path) {
    std::string normal = UpperStr(path).substr(0, kPathCapacity);
    // An empty path stays empty and "C:" stays as it is, while "c:\data" becomes "C:\DATA\".
    if (!normal.empty() && normal.back() != ':' && normal.back() != '\\') normal += '\\';
    return normal.substr(0, kPathCapacity);
}

std::string StoredText(const FieldDescription& field, std::string_view text) {
    switch (field.store) {
        case TextStore::asTyped: return std::string(text.substr(0, Capacity(field)));
        // Trimmed first and cut afterwards, so that leading blanks do not use up the field's
        // characters.
        case TextStore::trimmed: return std::string(Trimmed(text).substr(0, Capacity(field)));
        case TextStore::capitals: return UpperStr(text).substr(0, Capacity(field));
        case TextStore::path: return NormalisePath(text);
    }
    return std::string(text);
}

std::int32_t GetWholeNumber(std::span<const std::uint8_t> record, const FieldDescription& field) {
    if (field.bytes.size == 1) {
        const std::uint8_t byte = record[field.bytes.offset];
        // The byte 0xFF is -1 in a signed field and 255 in an unsigned one.
        return field.isSigned ? static_cast<std::int8_t>(byte) : byte;
    }
    // Any size but 1 is taken as two bytes.
    const std::uint16_t word = GetWord(record, field.bytes);
    return field.isSigned ? static_cast<std::int16_t>(word) : word;
}

void SetWholeNumber(std::span<std::uint8_t> record, const FieldDescription& field, std::int32_t value) {
    if (field.bytes.size == 1) {
        // Nothing is checked here, so the caller must have tested the range. A state of -5 is
        // stored as 0xFB, which GetWholeNumber reads back as -5.
        record[field.bytes.offset] = static_cast<std::uint8_t>(value);
    } else {
        SetWord(record, field.bytes, static_cast<std::uint16_t>(value));
    }
}

std::int32_t WholeNumberLimit(const char* text) {
    const std::string_view limit(text);
    std::int32_t value = 0;
    // The result of the conversion is not looked at: a text that is no number, the default empty
    // limit among them, gives 0.
    std::from_chars(limit.data(), limit.data() + limit.size(), value);
    return value;
}

Real6 DecimalLimit(const char* text) { return Real6FromText(text).value; }

std::string FieldText(std::span<const std::uint8_t> record, const FieldDescription& field) {
    switch (field.kind) {
        case FieldKind::text: return std::string(GetShortString(record, field.bytes));
        case FieldKind::wholeNumber: return std::to_string(GetWholeNumber(record, field));
        case FieldKind::fixedDecimal:
            // Rounded for showing only; the record keeps its exact value.
            return Real6ToRoundedText(GetReal6(record, field.bytes), field.decimals);
        case FieldKind::checkBox: return std::to_string(record[field.bytes.offset]);
    }
    return {};
}

}  // namespace nv
