/*
 * Converts between code page 437 bytes and Unicode in both directions, working from the two glyph
 * tables. MakeGlyphs joins them with ASCII into kGlyphs; from that come the sorted table behind
 * Cp437FromUnicode and the ready UTF-8 sequences behind PutCp437AsUtf8, so a changed glyph takes
 * effect both ways. Control bytes have glyphs too, yet Utf8ToCp437 and Cp437ToUtf8KeepingControls
 * pass them through as controls. ChooseCharacterSet stands apart: it sets the locale of the whole
 * process.
 */
#include "console/cp437.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <utility>

#include "program/shownname.h"

namespace nv {

bool ChooseCharacterSet() {
    std::setlocale(LC_ALL, "");
    // A null second argument asks for the locale in force without changing it; the environment may
    // have left it at "C".
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    // Asked of the locale after the fallback, so if "C.UTF-8" could not be set, the answer comes
    // from the one still in force.
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

namespace {

// Glyphs of bytes 0..31 and 127..255; 32..126 are ASCII.
constexpr char16_t kLow[32] = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// The first entry is byte 127, so the index is the byte less 127: byte 0x80 is entry 1, U+00C7.
constexpr char16_t kHigh[129] = {
    u'\u2302',
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

constexpr std::array<char32_t, 256> MakeGlyphs() {
    std::array<char32_t, 256> glyphs{};
    for (int b = 0; b < 256; ++b) {
        glyphs[b] = b < 32 ? kLow[b] : b < 127 ? static_cast<char32_t>(b) : kHigh[b - 127];
    }
    return glyphs;
}

// Computed at compile time, so it is ready when kUtf8 is filled from it at program start.
constexpr std::array<char32_t, 256> kGlyphs = MakeGlyphs();

// (glyph, byte) sorted by glyph, for typed characters.
std::array<std::pair<char32_t, std::uint8_t>, 255> MakeReverse() {
    std::array<std::pair<char32_t, std::uint8_t>, 255> reverse{};
    // Byte 0 is left out: it shows as a blank, and a blank has to come back as byte 32. That
    // leaves 255 pairs.
    for (int b = 1; b < 256; ++b) reverse[b - 1] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
    std::sort(reverse.begin(), reverse.end());
    return reverse;
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t byte) { return kGlyphs[byte]; }

std::uint8_t Cp437Lower(std::uint8_t byte) {
    // ASCII capitals lie 32 below their small letters: 'A' is 65 and 'a' 97. The accented ones
    // have no fixed distance and need the pairs.
    if (byte >= 'A' && byte <= 'Z') return static_cast<std::uint8_t>(byte + 32);
    // The capitals of the set and their small letters: Ç ü... as the code page pairs them.
    static constexpr std::uint8_t kPairs[][2] = {
        {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84}, {0x8F, 0x86},
        {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4},
    };
    for (const auto& pair : kPairs) {
        if (byte == pair[0]) return pair[1];
    }
    return byte;
}

// Looks a character up by its glyph: U+00E9 gives 0x82. Codes 0 to 31 and 127 are no glyphs in the
// table and give -1, so a caller that wants controls kept must handle them first.
int Cp437FromUnicode(char32_t c) {
    if (c >= 32 && c < 127) return static_cast<int>(c);
    static const auto reverse = MakeReverse();
    // Paired with byte 0, the key sorts before the stored pair of the same glyph, so the search
    // lands on that pair and not behind it.
    const auto it = std::lower_bound(reverse.begin(), reverse.end(), std::make_pair(c, std::uint8_t{0}));
    return it != reverse.end() && it->first == c ? it->second : -1;
}

std::string Utf8ToCp437(std::string_view utf8, char32_t& missing) {
    std::string cp437;
    missing = 0;
    while (!utf8.empty()) {
        const Utf8Char c = DecodeUtf8Char(utf8);
        // A length of 0 marks bytes that do not decode. Controls go past the glyph lookup, which
        // would refuse them.
        const int byte = c.length == 0 ? -1 : c.code < 32 || c.code == 127 ? static_cast<int>(c.code) : Cp437FromUnicode(c.code);
        if (byte < 0) {
            // Undecodable input has no code to report, so U+FFFD stands for it. Leaving here also
            // keeps the loop from going round without taking anything off the text.
            missing = c.length == 0 ? 0xFFFD : c.code;
            break;
        }
        cp437 += static_cast<char>(byte);
        utf8.remove_prefix(c.length);
    }
    return cp437;
}

// Writes one to three bytes, enough for codes up to U+FFFF, which the char16_t glyph tables cannot
// exceed. U+00E9 becomes C3 A9, and U+2588 becomes E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// Three bytes hold any glyph of the set; length tells how many count.
struct Utf8Glyph {
    std::array<char, 3> bytes;
    std::uint8_t length;
};

std::array<Utf8Glyph, 256> MakeUtf8Glyphs() {
    std::array<Utf8Glyph, 256> table{};
    for (int b = 0; b < 256; ++b) {
        std::string encoded;
        AppendUtf8(encoded, kGlyphs[b]);
        std::copy(encoded.begin(), encoded.end(), table[b].bytes.begin());
        table[b].length = static_cast<std::uint8_t>(encoded.size());
    }
    return table;
}

const std::array<Utf8Glyph, 256> kUtf8 = MakeUtf8Glyphs();

}  // namespace

// Runs of printable ASCII, the bulk of every text and their own UTF-8, copied as they are; the
// other bytes through the table.
char* PutCp437AsUtf8(std::string_view cp437, char* out) {
    auto at = cp437.begin();
    while (at != cp437.end()) {
        const auto other = std::find_if_not(at, cp437.end(), [](char c) {
            return IsPrintableAscii(static_cast<std::uint8_t>(c));
        });
        out = std::copy(at, other, out);
        // The plain run reached the end, so there is no byte at other to read.
        if (other == cp437.end()) break;
        // The cast matters where char is signed: byte 0x82 would otherwise be a negative index.
        const Utf8Glyph& glyph = kUtf8[static_cast<std::uint8_t>(*other)];
        out = std::copy_n(glyph.bytes.data(), glyph.length, out);
        at = other + 1;
    }
    return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
    // Sized for the worst case of three bytes a character, then cut to what was written: "A" and
    // byte 0x82 take 6 bytes at first and keep 3.
    std::string utf8(3 * cp437.size(), '\0');
    utf8.resize(static_cast<std::size_t>(PutCp437AsUtf8(cp437, utf8.data()) - utf8.data()));
    return utf8;
}

std::string Cp437ToUtf8KeepingControls(std::string_view cp437) {
    std::string utf8;
    for (const char c : cp437) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Byte 10 stays a line feed here, where Cp437ToUtf8 would give its glyph, U+25D9.
        utf8 += byte < 32 || byte == 127 ? std::string(1, c) : Cp437ToUtf8(std::string_view(&c, 1));
    }
    return utf8;
}

// Works byte for byte and keeps the length, so a position found in the lowered text is the same
// position in the original.
std::string Cp437LowerText(std::string_view cp437) {
    std::string lower(cp437);
    for (char& c : lower) c = static_cast<char>(Cp437Lower(static_cast<std::uint8_t>(c)));
    return lower;
}

}  // namespace nv
