/*
 * Reads and writes typed fields in a record held as raw bytes, each found by its offset. The
 * subspan calls do not check ranges, so a field must lie wholly inside the record.
 */
#include "common/recordfield.h"

#include <cstring>

#include "common/shortstring.h"

namespace nv {

Real6 GetReal6(std::span<const std::uint8_t> record, FieldSpan field) {
    Real6 value;
    std::memcpy(value.bytes.data(), record.subspan(field.offset, sizeof value).data(), sizeof value);
    return value;
}

void SetReal6(std::span<std::uint8_t> record, FieldSpan field, Real6 value) {
    std::memcpy(record.subspan(field.offset, sizeof value).data(), value.bytes.data(), sizeof value);
}

std::uint16_t GetWord(std::span<const std::uint8_t> record, FieldSpan field) {
    const auto bytes = record.subspan(field.offset, 2);
    // Low byte first, whatever the machine's own order: the bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void SetWord(std::span<std::uint8_t> record, FieldSpan field, std::uint16_t value) {
    const auto bytes = record.subspan(field.offset, 2);
    bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

std::string_view GetShortString(std::span<const std::uint8_t> record, FieldSpan field) {
    return ReadShortString(record.subspan(field.offset, field.size));
}

bool ShortStringOverflows(std::span<const std::uint8_t> record, FieldSpan field) {
    // The first byte holds the length, which leaves size - 1 for characters: in a field of 21
    // bytes, 20 fits and 21 overflows.
    return record[field.offset] > field.size - 1;
}

void SetShortString(std::span<std::uint8_t> record, FieldSpan field, std::string_view text) {
    WriteShortString(record.subspan(field.offset, field.size), text);
}

}  // namespace nv
