// How the terminal shows a cell: the PC colours as the terminal's colour pairs (or renditions
// where it has no colours), and each code page 437 byte as its glyph in the locale's character
// set, or a fallback. Inside the terminal layer only.
#pragma once

#include <ncursesw/curses.h>

#include <array>
#include <cstdint>

namespace nv {

struct CellLook {
    short pair;
    attr_t attrs;
};

// One colour pair for each foreground and background. With 16 colours a bright foreground is
// its own colour; with 8 it is the base colour made bold.
class Colours {
public:
    void Start();
    CellLook LookOf(std::uint8_t attr) const;

private:
    enum class Palette { none, eight, sixteen };
    Palette palette_ = Palette::none;
};

// How each byte of the screen is shown: its Unicode glyph where the character set has it
// (always under UTF-8), else its fallback. Made once the terminal is open, as the line-drawing
// characters are the terminal's.
class Glyphs {
public:
    void Choose(bool utf8);
    void Put(int y, int x, std::uint8_t byte, const CellLook& look) const;

private:
    std::array<wchar_t, 256> wide_{};
    std::array<chtype, 256> narrow_{};
};

}  // namespace nv
