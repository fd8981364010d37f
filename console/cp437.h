// Code page 437: the character set of the screen cells and of the names in the files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nv {

// The locale's character set when it names one; under C or POSIX, where none was chosen, UTF-8
// is assumed. True for UTF-8.
bool ChooseCharacterSet();

// The glyph a cell byte shows. Control bytes (1..31, 127) have glyphs of their own, so that a
// byte from a file is never taken by a terminal as a control; byte 0 shows as a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The byte for a typed character, or -1 when code page 437 has none.
int Cp437FromUnicode(char32_t c);

// Printable ASCII (32..126), the bytes that are their own UTF-8: counted from the blank, the
// bytes below kPrintableAsciiCount.
constexpr std::uint8_t kPrintableAsciiCount = 127 - ' ';
constexpr std::uint8_t FromBlank(std::uint8_t byte) { return static_cast<std::uint8_t>(byte - ' '); }
constexpr bool IsPrintableAscii(std::uint8_t byte) { return FromBlank(byte) < kPrintableAsciiCount; }

// Every byte is printable ASCII. For a run of fixed length, such as a screen row, which the
// compiler checks in a few wide steps: the highest byte, with no early way out.
template <std::size_t N>
bool AllPrintableAscii(std::span<const std::uint8_t, N> bytes) {
    std::uint8_t highest = 0;
    for (const std::uint8_t b : bytes) highest = std::max(highest, FromBlank(b));
    return highest < kPrintableAsciiCount;
}

// The glyphs of the text in UTF-8: from `out`, which has room for three bytes a character (the
// end of what was written comes back), or as a string of their own.
char* PutCp437AsUtf8(std::string_view cp437, char* out);
std::string Cp437ToUtf8(std::string_view cp437);
// The same, but the control bytes (0 to 31, 127) kept as the characters they are, for a format
// that escapes them in its own way (JSON) and so gives the text back exactly.
std::string Cp437ToUtf8KeepingControls(std::string_view cp437);
void AppendUtf8(std::string& out, char32_t c);
// UTF-8 text in code page 437, the control characters as the bytes they are (the way back from
// Cp437ToUtf8KeepingControls, and from the glyphs); the first character that code page 437
// has not (or a byte that is no UTF-8), as `missing`, stops it: the text so far comes back.
std::string Utf8ToCp437(std::string_view utf8, char32_t& missing);

// The small letter of a capital in code page 437 (A..Z and the accented capitals that have a
// small one in the set); any other byte as it is. For searches that ignore case.
std::uint8_t Cp437Lower(std::uint8_t byte);
std::string Cp437LowerText(std::string_view cp437);

}  // namespace nv
