#include "data/fielddescription.h"

#include <charconv>

#include "data/shortstring.h"

namespace nv {

namespace {

constexpr std::size_t kPathCapacity = 79;

std::size_t Capacity(const FieldDescription& field) { return field.bytes.size - 1; }

}  // namespace

std::string NormalisePath(std::string_view path) {
    std::string normal = UpperStr(path).substr(0, kPathCapacity);
    if (!normal.empty() && normal.back() != ':' && normal.back() != '\\') normal += '\\';
    return normal.substr(0, kPathCapacity);
}

std::string StoredText(const FieldDescription& field, std::string_view text) {
    switch (field.store) {
        case TextStore::asTyped: return std::string(text.substr(0, Capacity(field)));
        case TextStore::trimmed: {
            const auto first = text.find_first_not_of(' ');
            if (first == std::string_view::npos) return {};
            const auto last = text.find_last_not_of(' ');
            return std::string(text.substr(first, last - first + 1).substr(0, Capacity(field)));
        }
        case TextStore::capitals: return UpperStr(text).substr(0, Capacity(field));
        case TextStore::path: return NormalisePath(text);
    }
    return std::string(text);
}

std::int32_t GetWholeNumber(std::span<const std::uint8_t> record, const FieldDescription& field) {
    if (field.bytes.size == 1) {
        const std::uint8_t byte = record[field.bytes.offset];
        return field.isSigned ? static_cast<std::int8_t>(byte) : byte;
    }
    const std::uint16_t word = GetWord(record, field.bytes);
    return field.isSigned ? static_cast<std::int16_t>(word) : word;
}

void SetWholeNumber(std::span<std::uint8_t> record, const FieldDescription& field, std::int32_t value) {
    if (field.bytes.size == 1) {
        record[field.bytes.offset] = static_cast<std::uint8_t>(value);
    } else {
        SetWord(record, field.bytes, static_cast<std::uint16_t>(value));
    }
}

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
        case FieldKind::checkBox: return std::to_string(record[field.bytes.offset]);
    }
    return {};
}

}  // namespace nv
