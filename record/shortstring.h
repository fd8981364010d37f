// Length-prefixed strings as both files store them: a length byte, then the characters
// (code page 437), with room for `capacity` characters. Bytes past the length carry no meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nv {

// The characters of a stored string, seen in the field itself. A length byte above the capacity
// (a damaged record) gives the capacity's worth of characters: nothing outside the field is read.
std::string_view ReadShortString(std::span<const std::uint8_t> field);

// Stores text into a field of text.size() + 1 or more bytes, cut to the field's capacity. Bytes
// past the new length are left as they were.
void WriteShortString(std::span<std::uint8_t> field, std::string_view text);

// A copy in which a..z become A..Z; every other byte stays. At most 255 characters are kept.
std::string UpperStr(std::string_view text);

}  // namespace nv
