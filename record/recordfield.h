// Fields of fixed-layout records, read and written in place through a table of offsets, so that
// every byte of a record that no table names passes through untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "number/real6.h"

namespace nv {

struct FieldSpan {
    std::size_t offset;
    std::size_t size;
};

// In the header, so that a value goes from the record to an operation and back without being
// passed around in pieces.
inline Real6 GetReal6(std::span<const std::uint8_t> record, FieldSpan field) {
    Real6 value;
    std::memcpy(value.bytes.data(), record.subspan(field.offset, sizeof value).data(), sizeof value);
    return value;
}
inline void SetReal6(std::span<std::uint8_t> record, FieldSpan field, Real6 value) {
    std::memcpy(record.subspan(field.offset, sizeof value).data(), value.bytes.data(), sizeof value);
}

// Whether two records of one layout hold the same bytes in the field.
inline bool SameFieldBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, FieldSpan field) {
    return std::memcmp(a.subspan(field.offset, field.size).data(), b.subspan(field.offset, field.size).data(),
                       field.size) == 0;
}

// Little-endian 16 bits.
std::uint16_t GetWord(std::span<const std::uint8_t> record, FieldSpan field);
void SetWord(std::span<std::uint8_t> record, FieldSpan field, std::uint16_t value);

// A length-prefixed string taking the whole field (see shortstring.h), seen in the record.
std::string_view GetShortString(std::span<const std::uint8_t> record, FieldSpan field);
void SetShortString(std::span<std::uint8_t> record, FieldSpan field, std::string_view text);
// The string's length byte is more than its field holds (GetShortString then gives the field).
bool ShortStringOverflows(std::span<const std::uint8_t> record, FieldSpan field);

// FNV-1a over the bytes: a change of any one byte always changes it, and two records that
// differ share it by chance once in 2^64.
std::uint64_t BytesDigest(std::span<const std::uint8_t> bytes);
// The same kind of digest taken eight bytes at a time (each step a bijection, so a change of
// any one byte still always changes it), for the night's journal, which takes one of every
// record it serves: BytesDigest alone was a fifth of a night's work. Versions keep BytesDigest,
// so that a dump's versions stay what they were.
std::uint64_t WordsDigest(std::span<const std::uint8_t> bytes);

}  // namespace nv
