// The screen: 80 x 25 cells of a code page 437 byte and an attribute byte (background x 16 +
// foreground, bit 7 blink), and the cursor. It is the one truth of what is shown: the console
// and the direct writes below change it; a display only presents it. A screen that lists what
// has no end (nvaccounts' accounts) may take the display's height instead (SetRows).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nv {

// The 16 colours of the PC text palette.
enum PcColour : std::uint8_t {
    kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGrey,
    kDarkGrey, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite,
};

// An attribute byte: the background times 16 plus the text colour.
constexpr std::uint8_t Attr(PcColour text, PcColour background) {
    return static_cast<std::uint8_t>(background * 16 + text);
}

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(Cell, Cell) = default;
};

enum class CursorShape : std::uint8_t { underline, halfBlock };

class Screen {
public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 25;  // the rows of every screen but a list's
    static constexpr int kFewestRows = 24, kMostRows = 200;

    int Rows() const { return rows_; }
    // The screen's rows, kFewestRows to kMostRows; the cells of the rows that stay keep what
    // they hold, those of new rows are blank.
    void SetRows(int rows);

    // Columns and rows count from 1.
    bool Contains(int x, int y) const { return x >= 1 && x <= kWidth && y >= 1 && y <= rows_; }
    // A cell, kept as its character in one array and its attribute in another, so that a text
    // is one copy and one fill, and a row reads straight from its characters. Read as a copy
    // (const, so that an assignment to it is refused by the compiler), written with Set.
    const Cell At(int x, int y) const { return {chars_[Index(x, y)], attrs_[Index(x, y)]}; }
    void Set(int x, int y, Cell cell) {
        chars_[Index(x, y)] = cell.ch;
        attrs_[Index(x, y)] = cell.attr;
    }
    void SetChar(int x, int y, std::uint8_t ch) { chars_[Index(x, y)] = ch; }
    // The characters and the attributes from column x of row y on, for a run along the row (or,
    // from column 1, along whole rows, which lie one after another).
    std::uint8_t* CharsAt(int x, int y) { return &chars_[Index(x, y)]; }
    const std::uint8_t* CharsAt(int x, int y) const { return &chars_[Index(x, y)]; }
    std::uint8_t* AttrsAt(int x, int y) { return &attrs_[Index(x, y)]; }
    std::span<const std::uint8_t, kWidth> CharsOfRow(int y) const {
        return std::span<const std::uint8_t, kWidth>(CharsAt(1, y), kWidth);
    }

    int CursorX() const { return cursorX_; }
    int CursorY() const { return cursorY_; }
    void SetCursor(int x, int y) {
        cursorX_ = x;
        cursorY_ = y;
    }
    CursorShape Shape() const { return shape_; }
    void SetShape(CursorShape shape) { shape_ = shape; }
    bool CursorVisible() const { return cursorVisible_; }
    void ShowCursor(bool visible) { cursorVisible_ = visible; }

    // What row 24 shows on a terminal of 24 rows, where a screen has something in row 25 that
    // must not be lost there (nvconfig's edit screen joins its two help rows into one). A screen
    // without it shows its first 24 rows as they are.
    static constexpr int kShortHeight = 24;
    Cell& ShortRowAt(int x) { return shortRow_[x - 1]; }
    const Cell& ShortRowAt(int x) const { return shortRow_[x - 1]; }
    void UseShortRow(bool use) { hasShortRow_ = use; }
    // The cell a terminal of `rows` rows shows at x,y.
    Cell Shown(int x, int y, int rows) const {
        return hasShortRow_ && rows == kShortHeight && y == kShortHeight ? ShortRowAt(x) : At(x, y);
    }

private:
    static constexpr std::size_t Index(int x, int y) { return static_cast<std::size_t>((y - 1) * kWidth + (x - 1)); }
    int rows_ = kHeight;
    std::vector<std::uint8_t> chars_ = std::vector<std::uint8_t>(kWidth * kHeight, Cell{}.ch);
    std::vector<std::uint8_t> attrs_ = std::vector<std::uint8_t>(kWidth * kHeight, Cell{}.attr);
    std::array<Cell, kWidth> shortRow_{};
    bool hasShortRow_ = false;
    int cursorX_ = 1;
    int cursorY_ = 1;
    CursorShape shape_ = CursorShape::underline;
    bool cursorVisible_ = true;
};

// ---- Direct writes: none of them moves the cursor. Whatever falls outside the screen is cut.

void FillScreen(Screen& screen, std::uint8_t ch, std::uint8_t attr);
void FillRect(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr);

// The text from column x of row y, one cell per byte, on that row only.
void WriteAt(Screen& screen, int x, int y, std::string_view text, std::uint8_t attr);

// Centred between columns a and b: a text of b - a + 1 or more starts at a.
void WriteBetween(Screen& screen, int a, int b, int y, std::string_view text, std::uint8_t attr);

// Centred on the row: from column (80 - length) div 2, but at least 1.
void WriteCentred(Screen& screen, int y, std::string_view text, std::uint8_t attr);

struct FrameColours {
    std::uint8_t border;
    std::uint8_t interior;
    std::uint8_t title;
};

// Double-line frame, interior blanked, and a non-empty title in the top row cut to x2 - x1 - 3
// characters and centred between x1 + 1 and x2 - 1.
void DrawFrameBox(Screen& screen, int x1, int y1, int x2, int y2, FrameColours colours,
                  std::string_view title = {});

// Moves rows y1 + 1 .. y2 of columns x1 .. x2 up by one and blanks row y2 in attr.
void ScrollUp(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t attr);

// A rectangle's cells, to put back what a box covered.
struct SavedRect {
    int x1, y1, x2, y2;
    std::vector<Cell> cells;
};
SavedRect SaveRect(const Screen& screen, int x1, int y1, int x2, int y2);
void RestoreRect(Screen& screen, const SavedRect& saved);

}  // namespace nv
