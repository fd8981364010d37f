#include "terminal/look.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "console/cp437.h"

namespace nv {

namespace {

// PC colour (low three bits) to ANSI colour number.
constexpr std::array<short, 8> kAnsiOf = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// With no colours the look is told by renditions: a coloured background (the focused label and
// field, the boxes, the title row) is reverse video, a bright text bold, and the warm colours
// the look marks things with (yellow and light red: hot letters, the focused field) underlined.
attr_t MonochromeLook(int fg, int bg) {
    attr_t attrs = A_NORMAL;
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    if ((fg & 5) == 4) attrs |= A_UNDERLINE;  // red or brown, either brightness
    return attrs;
}

// Whether the locale's character set has the character, in bytes that are no C1 control: an
// 8-bit terminal obeys 0x80..0x9F (0x90 starts a device control string in GNU screen).
bool CharacterSetHas(wchar_t c) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(bytes, c, &state);
    if (n == static_cast<std::size_t>(-1)) return false;
    return std::none_of(bytes, bytes + n, [](char b) {
        const auto u = static_cast<unsigned char>(b);
        return u >= 0x80 && u <= 0x9F;
    });
}

// A code page 437 byte shown without its glyph: frames in the terminal's line-drawing set
// (double lines as single ones), shades as its checkerboard, and plain ASCII for the rest.
chtype FallbackGlyph(std::uint8_t byte) {
    switch (byte) {
        case 179: case 186: return ACS_VLINE;
        case 196: case 205: return ACS_HLINE;
        case 218: case 201: case 213: case 214: return ACS_ULCORNER;
        case 191: case 187: case 183: case 184: return ACS_URCORNER;
        case 192: case 200: case 211: case 212: return ACS_LLCORNER;
        case 217: case 188: case 189: case 190: return ACS_LRCORNER;
        case 195: case 204: case 198: case 199: return ACS_LTEE;
        case 180: case 185: case 181: case 182: return ACS_RTEE;
        case 194: case 203: case 209: case 210: return ACS_TTEE;
        case 193: case 202: case 207: case 208: return ACS_BTEE;
        case 197: case 206: case 215: case 216: return ACS_PLUS;
        case 176: case 177: case 178: return ACS_CKBOARD;
        case 219: case 254: return ACS_BLOCK;
        case 220: case 223: case 221: case 222: return ' ';  // half blocks: a shadow, blank
        case 249: case 250: return '.';
        case 24: return ACS_UARROW;
        case 25: return ACS_DARROW;
        case 26: return ACS_RARROW;
        case 27: return ACS_LARROW;
        default: return '?';
    }
}

}  // namespace

void Colours::Start() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
        palette_ = Palette::sixteen;
        // The terminal's own colours are its default: light grey on black is then painted as
        // such, never taken for the default and sent as it (a light terminal would show white).
        if (assume_default_colors(-1, -1) == ERR) assume_default_colors(COLOR_BLACK, COLOR_BLACK);
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                init_pair(static_cast<short>(1 + bg * 16 + fg),
                          static_cast<short>(kAnsiOf[fg & 7] + (fg & 8)), kAnsiOf[bg]);
            }
        }
    } else if (COLOR_PAIRS >= 64) {
        palette_ = Palette::eight;
        assume_default_colors(COLOR_BLACK, COLOR_BLACK);  // pair 0: black on black
        for (int pair = 1; pair < 64; ++pair) {
            init_pair(static_cast<short>(pair), kAnsiOf[pair % 8], kAnsiOf[pair / 8]);
        }
    }
}

CellLook Colours::LookOf(std::uint8_t attr) const {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    attr_t attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
    switch (palette_) {
        case Palette::sixteen: return {static_cast<short>(1 + bg * 16 + fg), attrs};
        case Palette::eight:
            if (fg & 8) attrs |= A_BOLD;
            return {static_cast<short>(bg * 8 + (fg & 7)), attrs};
        case Palette::none: break;
    }
    return {0, attrs | MonochromeLook(fg, bg)};
}

void Glyphs::Choose(bool utf8) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(byte)));
        const bool has = utf8 || glyph < 0x7F || CharacterSetHas(glyph);
        wide_[byte] = has ? glyph : L'\0';
        narrow_[byte] = has ? 0 : FallbackGlyph(static_cast<std::uint8_t>(byte));
    }
}

void Glyphs::Put(int y, int x, std::uint8_t byte, const CellLook& look) const {
    if (wide_[byte] == L'\0') {
        mvwaddch(stdscr, y, x, narrow_[byte] | look.attrs | COLOR_PAIR(look.pair));
        return;
    }
    const wchar_t glyph[2] = {wide_[byte], L'\0'};
    cchar_t c;
    setcchar(&c, glyph, look.attrs, look.pair, nullptr);
    mvwadd_wch(stdscr, y, x, &c);
}

}  // namespace nv
