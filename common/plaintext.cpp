#include "plaintext.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cp437.h"

namespace nv {

void PlainTextDisplay::Present(const Screen&, bool now) {
    if (now) Flush();
}

void PlainTextDisplay::Restore() {
    if (column_ > 1) ConsoleLineEnd(row_ + 1);
    Flush();
}

void PlainTextDisplay::ConsoleText(std::string_view cp437) {
    column_ += static_cast<int>(cp437.size());
    constexpr std::size_t kChunk = kBufferSize / 3;  // a glyph takes at most three bytes
    while (cp437.size() > kChunk) {
        PutGlyphs(cp437.substr(0, kChunk));
        cp437.remove_prefix(kChunk);
    }
    PutGlyphs(cp437);
}

void PlainTextDisplay::PutGlyphs(std::string_view cp437) {
    char* start = Room(3 * cp437.size());
    used_ += static_cast<std::size_t>(PutCp437AsUtf8(cp437, start) - start);
}

void PlainTextDisplay::ConsoleLineEnd(int row) {
    Put('\n', 1);
    column_ = 1;
    row_ = row;
}

// A move along the same line is kept as blanks, so that text written at a column stands at
// that column in the log; any other move starts a new line.
void PlainTextDisplay::ConsoleCursorMoved(int x, int y) {
    if (y == row_ && x >= column_) {
        Put(' ', static_cast<std::size_t>(x - column_));
    } else if (y != row_ || x != column_) {
        if (column_ > 1) Put('\n', 1);
        Put(' ', static_cast<std::size_t>(x - 1));
    }
    column_ = x;
    row_ = y;
}

char* PlainTextDisplay::Room(std::size_t n) {
    if (used_ + n > kBufferSize) Flush();
    return buffer_.get() + used_;
}

void PlainTextDisplay::Put(char c, std::size_t count) {
    std::memset(Room(count), c, count);  // count is at most a row's width
    used_ += count;
}

void PlainTextDisplay::Flush() {
    const char* data = buffer_.get();
    std::size_t left = failed_ ? 0 : used_;
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    used_ = 0;
}

}  // namespace nv
