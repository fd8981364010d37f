#include "common/plaintext.h"

#include <array>

#include "common/cp437.h"

namespace nv {

void PlainTextDisplay::Present(const Screen&, bool now) {
    if (now) Flush();
}

void PlainTextDisplay::Flush() {
    if (!failed_ && std::fflush(out_) != 0) failed_ = true;
}

// The row's glyphs in UTF-8, its trailing blanks left off.
void PlainTextDisplay::RowDone(const Screen& screen, int y, int x1, int x2) {
    if (failed_) return;
    while (x2 >= x1 && screen.At(x2, y).ch == ' ') --x2;
    std::array<char, Screen::kWidth> row;
    std::size_t length = 0;
    for (int x = x1; x <= x2; ++x) row[length++] = static_cast<char>(screen.At(x, y).ch);
    std::array<char, 3 * Screen::kWidth + 1> line;
    char* end = PutCp437AsUtf8({row.data(), length}, line.data());
    *end++ = '\n';
    const auto size = static_cast<std::size_t>(end - line.data());
    if (std::fwrite(line.data(), 1, size, out_) != size) failed_ = true;
}

}  // namespace nv
