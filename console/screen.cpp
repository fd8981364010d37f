/*
 * Sizes the arrays of a Screen and draws text, frames and filled rectangles straight into its
 * cells. Fills clip the rectangle once and then write each row as a run through pointers. Text,
 * borders and restored boxes go cell by cell through a bounds check instead. SaveRect and
 * RestoreRect are a pair and must walk a rectangle in the same order.
 */
#include "console/screen.h"

#include <algorithm>

namespace nv {

namespace {

constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr std::uint8_t kHorizontal = 205, kVertical = 186;

// Screen::Set indexes without a check, so this test is what lets a text or a border run past the
// edge.
void Put(Screen& screen, int x, int y, std::uint8_t ch, std::uint8_t attr) {
    if (screen.Contains(x, y)) screen.Set(x, y, {ch, attr});
}

// A run of cells along one row.
void FillRun(Screen& screen, int x, int y, std::size_t cells, std::uint8_t ch, std::uint8_t attr) {
    std::fill_n(screen.CharsAt(x, y), cells, ch);
    std::fill_n(screen.AttrsAt(x, y), cells, attr);
}

}  // namespace

// Rows lie one after another at a fixed width, so a resize adds or drops cells only at the bottom.
// A call for 10 rows gives 24, that is 1920 cells.
void Screen::SetRows(int rows) {
    rows_ = std::clamp(rows, kFewestRows, kMostRows);
    chars_.resize(static_cast<std::size_t>(kWidth * rows_), Cell{}.ch);
    attrs_.resize(static_cast<std::size_t>(kWidth * rows_), Cell{}.attr);
}

void FillScreen(Screen& screen, std::uint8_t ch, std::uint8_t attr) {
    FillRect(screen, 1, 1, Screen::kWidth, screen.Rows(), ch, attr);
}

void FillRect(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr) {
    x1 = std::max(x1, 1), y1 = std::max(y1, 1);
    x2 = std::min(x2, Screen::kWidth), y2 = std::min(y2, screen.Rows());
    // An empty rectangle must stop here: a negative width would become a huge count in the cast
    // below.
    if (x1 > x2 || y1 > y2) return;
    const auto width = static_cast<std::size_t>(x2 - x1 + 1);
    for (int y = y1; y <= y2; ++y) FillRun(screen, x1, y, width, ch, attr);
}

void WriteAt(Screen& screen, int x, int y, std::string_view text, std::uint8_t attr) {
    for (const char c : text) Put(screen, x++, y, static_cast<std::uint8_t>(c), attr);
}

void WriteBetween(Screen& screen, int a, int b, int y, std::string_view text, std::uint8_t attr) {
    const int room = b - a + 1;
    const int length = static_cast<int>(text.size());
    // A text of 4 between columns 10 and 20 has room 11 and starts at 10 + 7 / 2 = 13. A longer
    // one is not cut at b.
    WriteAt(screen, length >= room ? a : a + (room - length) / 2, y, text, attr);
}

void WriteCentred(Screen& screen, int y, std::string_view text, std::uint8_t attr) {
    const int length = static_cast<int>(text.size());
    WriteAt(screen, std::max(1, (Screen::kWidth - length) / 2), y, text, attr);
}

void DrawFrameBox(Screen& screen, int x1, int y1, int x2, int y2, FrameColours colours,
                  std::string_view title) {
    FillRect(screen, x1 + 1, y1 + 1, x2 - 1, y2 - 1, ' ', colours.interior);
    for (int x = x1 + 1; x < x2; ++x) {
        Put(screen, x, y1, kHorizontal, colours.border);
        Put(screen, x, y2, kHorizontal, colours.border);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        Put(screen, x1, y, kVertical, colours.border);
        Put(screen, x2, y, kVertical, colours.border);
    }
    Put(screen, x1, y1, kTopLeft, colours.border);
    Put(screen, x2, y1, kTopRight, colours.border);
    Put(screen, x1, y2, kBottomLeft, colours.border);
    Put(screen, x2, y2, kBottomRight, colours.border);
    if (!title.empty()) {
        // In a box from column 1 to 20 the title gets 16 of the 18 columns between the corners, so
        // a border cell stays on each side. The clamp to 0 comes before the cast because a very
        // narrow box gives a negative number.
        const auto room = static_cast<std::size_t>(std::max(0, x2 - x1 - 3));
        WriteBetween(screen, x1 + 1, x2 - 1, y1, title.substr(0, room), colours.title);
    }
}

void ScrollUp(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t attr) {
    // Going down from y1, each row is copied up before it is itself overwritten.
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x <= x2; ++x) screen.Set(x, y, screen.At(x, y + 1));
    }
    FillRect(screen, x1, y2, x2, y2, ' ', attr);
}

SavedRect SaveRect(const Screen& screen, int x1, int y1, int x2, int y2) {
    SavedRect saved{x1, y1, x2, y2, {}};
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            // A cell off the screen is saved as a blank, so that the list keeps one entry for each
            // step of the walk in RestoreRect.
            saved.cells.push_back(screen.Contains(x, y) ? screen.At(x, y) : Cell{});
        }
    }
    return saved;
}

void RestoreRect(Screen& screen, const SavedRect& saved) {
    auto cell = saved.cells.begin();
    for (int y = saved.y1; y <= saved.y2; ++y) {
        for (int x = saved.x1; x <= saved.x2; ++x, ++cell) Put(screen, x, y, cell->ch, cell->attr);
    }
}

}  // namespace nv
