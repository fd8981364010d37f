#include "common/plaintext.h"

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
    line_.clear();
    for (int x = x1; x <= x2; ++x) AppendGlyphAsUtf8(line_, screen.At(x, y).ch);
    line_ += '\n';
    if (std::fwrite(line_.data(), 1, line_.size(), out_) != line_.size()) failed_ = true;
}

}  // namespace nv
