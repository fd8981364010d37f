#include "common/plaintext.h"

#include <unistd.h>

#include <cerrno>

#include "common/cp437.h"

namespace nv {

void PlainTextDisplay::Present(const Screen&, bool now) {
    if (now) Flush();
}

void PlainTextDisplay::Flush() {
    std::size_t done = 0;
    while (!failed_ && done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failed_ = true;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

// The row's glyphs in UTF-8, its trailing blanks left off, straight from the cells.
void PlainTextDisplay::RowDone(const Screen& screen, int y, int x1, int x2) {
    if (failed_) return;
    if (buffer_.size() - used_ < kLongestLine) Flush();
    while (x2 >= x1 && screen.At(x2, y).ch == ' ') --x2;
    char* const start = buffer_.data() + used_;
    char* out = start;
    for (int x = x1; x <= x2; ++x) {
        const std::uint8_t ch = screen.At(x, y).ch;
        if (ch >= 32 && ch < 127) {
            *out++ = static_cast<char>(ch);  // the bulk of every row: its own UTF-8
        } else {
            out = PutCp437CharAsUtf8(ch, out);
        }
    }
    *out++ = '\n';
    used_ += static_cast<std::size_t>(out - start);
}

}  // namespace nv
