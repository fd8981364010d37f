/*
 * Gets at single fields inside a record's bytes and takes digests of whole records. The field
 * accessors work through a subspan at the field's offset and check no bounds, so the span must lie
 * inside the record.
 */
#include "record/recordfield.h"

#include <cstring>

#include "record/shortstring.h"

namespace nv {

std::uint16_t GetWord(std::span<const std::uint8_t> record, FieldSpan field) {
    const auto bytes = record.subspan(field.offset, 2);
    // The low byte comes first: 0x34 0x12 reads as 0x1234.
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
    // A field of 26 bytes overflows from a length of 26 on.
    return record[field.offset] > field.size - 1;
}

void SetShortString(std::span<std::uint8_t> record, FieldSpan field, std::string_view text) {
    WriteShortString(record.subspan(field.offset, field.size), text);
}

std::uint64_t BytesDigest(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ULL;
    return hash;
}

std::uint64_t WordsDigest(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    std::size_t at = 0;
    // A record of 308 bytes takes 38 steps of eight here and leaves four bytes for the loop below.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;  // in the host's byte order: a journal is read where it was written
        // Copied, not read through a cast pointer, since the bytes need not be aligned for 64
        // bits.
        std::memcpy(&word, bytes.data() + at, sizeof word);
        hash = (hash ^ word) * kPrime;
    }
    for (; at < bytes.size(); ++at) hash = (hash ^ bytes[at]) * kPrime;
    return hash;
}

}  // namespace nv
