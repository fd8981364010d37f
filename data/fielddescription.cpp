/*
 * Turns field values into text and typed text into field values, guided by a FieldDescription.
 * StoreTypedValue picks a routine by the field's kind; each routine makes all its checks first and
 * writes to the record as its last step, so a refusal, returned as a non-empty reason, leaves the
 * bytes alone. StoredText and SetWholeNumber refuse nothing: they cut a text or drop high bits to
 * make the value fit. A caller that must not lose anything therefore has to check before calling
 * them.
 */
#include "data/fielddescription.h"

#include <algorithm>
#include <charconv>

#include "data/shortstring.h"

namespace nv {

namespace {

constexpr std::size_t kPathCapacity = 79;

// The field's first byte holds the length, so 26 bytes leave room for 25 characters.
std::size_t Capacity(const FieldDescription& field) { return field.bytes.size - 1; }

// The text without blanks at either end.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string RangeText(const FieldDescription& field) {
    return std::string(field.minimum) + " to " + std::string(field.maximum);
}

std::string StoreName(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed) {
    // The cast matters where char is signed: code page 437 letters from 128 up would otherwise be
    // negative and be refused as control characters.
    if (std::any_of(typed.begin(), typed.end(), [](char c) { return static_cast<std::uint8_t>(c) < 32 || c == 127; })) {
        return "a control character, which no one can type";
    }
    const std::string_view kept = field.store == TextStore::trimmed ? Trimmed(typed) : typed;
    if (field.store == TextStore::trimmed && kept.empty()) return "blanks only: an account needs a name";
    // Measured after trimming, so blanks at the ends do not count against the limit. The check has
    // to come before StoredText, which would cut a long name without a word.
    if (kept.size() > Capacity(field)) return "longer than " + std::to_string(Capacity(field)) + " characters";
    SetShortString(record, field.bytes, StoredText(field, typed));
    return {};
}

std::string StoreWholeNumber(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" gives 12 with no error;
    // only the test of the end refuses it. A leading blank or plus sign and a number beyond 32
    // bits are refused here too.
    if (typed.empty() || error != std::errc() || end != typed.data() + typed.size()) return "not a whole number";
    if (value < WholeNumberLimit(field.minimum) || value > WholeNumberLimit(field.maximum)) {
        return "out of range: " + RangeText(field);
    }
    SetWholeNumber(record, field, value);
    return {};
}

// An amount as the form takes it: a sign where the range goes below zero, the whole digits, a
// point and the decimals, either part empty but not both.
std::string StoreAmount(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed) {
    const std::string_view digits = typed.starts_with('-') ? typed.substr(1) : typed;
    const std::size_t point = digits.find('.');
    // Without a point, find gives npos and substr takes the whole text.
    const std::string_view whole = digits.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // "5." and ".5" pass, while ".", "-" and an empty text have no digit and fail. Only one minus
    // was taken off, so that "--5" fails as well.
    if (!allDigits(whole) || !allDigits(decimals) || whole.size() + decimals.size() == 0) return "not an amount";
    if (decimals.size() > static_cast<std::size_t>(field.decimals)) {
        return "more than " + std::to_string(field.decimals) + " decimals";
    }
    // (A number of the right form that the six-byte real cannot hold reads as none.)
    const Real6Parse parse = Real6FromText(typed);
    const Real6 value = parse.value;
    // "-0" is numerically no less than a minimum of 0 and could pass the comparisons below, so the
    // sign is judged by itself.
    const bool signAllowed = Real6Compare(DecimalLimit(field.minimum), Real6{}) < 0;
    if (parse.errorPos != 0 || (typed.starts_with('-') && !signAllowed) ||
        Real6Compare(value, DecimalLimit(field.minimum)) < 0 ||
        Real6Compare(value, DecimalLimit(field.maximum)) > 0) {
        return "out of range: " + RangeText(field);
    }
    // The form's cells show the stored value at the field's decimals: it must be this number.
    const std::string stored = Real6ToText(value, 0, static_cast<std::int16_t>(field.decimals));
    // Values are compared, not texts: with two decimals "5" is shown as "5.00", which reads back
    // as 5 and is accepted.
    if (Real6Compare(Real6FromText(stored).value, value) != 0) return "stored as " + stored + ", another number";
    SetReal6(record, field.bytes, value);
    return {};
}

}  // namespace

std::string StoreTypedValue(std::span<std::uint8_t> record, const FieldDescription& field, std::string_view typed) {
    switch (field.kind) {
        case FieldKind::text: return StoreName(record, field, typed);
        case FieldKind::wholeNumber: return StoreWholeNumber(record, field, typed);
        case FieldKind::fixedDecimal: return StoreAmount(record, field, typed);
        // A check box has no text form to store and falls through to the refusal below.
        case FieldKind::checkBox: break;
    }
    return "not a field to be set from outside the form";
}

std::string NormalisePath(std::string_view path) {
    std::string normal = UpperStr(path).substr(0, kPathCapacity);
    // The added backslash can be the 80th character, which is why the result is cut a second time.
    if (!normal.empty() && normal.back() != ':' && normal.back() != '\\') normal += '\\';
    return normal.substr(0, kPathCapacity);
}

std::string StoredText(const FieldDescription& field, std::string_view text) {
    switch (field.store) {
        case TextStore::asTyped: return std::string(text.substr(0, Capacity(field)));
        // Trimmed before it is cut, so that leading blanks do not push out the name's last
        // characters.
        case TextStore::trimmed: return std::string(Trimmed(text).substr(0, Capacity(field)));
        case TextStore::capitals: return UpperStr(text).substr(0, Capacity(field));
        case TextStore::path: return NormalisePath(text);
    }
    return std::string(text);
}

// A size of 1 is read as a byte and any other as a word. The byte 0xFF gives -1 in a signed field
// and 255 in an unsigned one.
std::int32_t GetWholeNumber(std::span<const std::uint8_t> record, const FieldDescription& field) {
    if (field.bytes.size == 1) {
        const std::uint8_t byte = record[field.bytes.offset];
        return field.isSigned ? static_cast<std::int8_t>(byte) : byte;
    }
    const std::uint16_t word = GetWord(record, field.bytes);
    return field.isSigned ? static_cast<std::int16_t>(word) : word;
}

// Does no range check, which is left to the caller: in a one-byte field 300 would be stored as 44.
// Signed values need no case of their own, as -1 becomes 0xFF or 0xFFFF and GetWholeNumber reads
// it back by the field's sign.
void SetWholeNumber(std::span<std::uint8_t> record, const FieldDescription& field, std::int32_t value) {
    if (field.bytes.size == 1) {
        record[field.bytes.offset] = static_cast<std::uint8_t>(value);
    } else {
        SetWord(record, field.bytes, static_cast<std::uint16_t>(value));
    }
}

// The limits are kept as text, so they are parsed at each call; a text that does not start with a
// number gives 0.
std::int32_t WholeNumberLimit(const char* text) {
    const std::string_view limit(text);
    std::int32_t value = 0;
    std::from_chars(limit.data(), limit.data() + limit.size(), value);
    return value;
}

Real6 DecimalLimit(const char* text) { return Real6FromText(text).value; }

std::string FieldText(std::span<const std::uint8_t> record, const FieldDescription& field) {
    switch (field.kind) {
        case FieldKind::text: return std::string(GetShortString(record, field.bytes));
        case FieldKind::wholeNumber: return std::to_string(GetWholeNumber(record, field));
        case FieldKind::fixedDecimal:
            return Real6ToText(GetReal6(record, field.bytes), 0, static_cast<std::int16_t>(field.decimals));
        // The byte is shown as its number, not reduced to 0 or 1, so an odd value in the record
        // stays visible.
        case FieldKind::checkBox: return std::to_string(record[field.bytes.offset]);
    }
    return {};
}

}  // namespace nv
