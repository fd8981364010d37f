#include "plaintext.h"

#include "cp437.h"

namespace nv {

namespace {
constexpr std::size_t kFlushAt = 1 << 16;
}

void PlainTextDisplay::Present(const Screen&, bool now) {
    if (now || pending_.size() >= kFlushAt) Flush();
}

void PlainTextDisplay::Restore() {
    if (column_ > 1) ConsoleLineEnd();
    Flush();
}

void PlainTextDisplay::ConsoleText(std::string_view cp437) {
    AppendCp437AsUtf8(pending_, cp437);
    column_ += static_cast<int>(cp437.size());
}

void PlainTextDisplay::ConsoleLineEnd() {
    pending_ += '\n';
    column_ = 1;
    ++row_;
}

// A move along the same line is kept as blanks, so that text written at a column stands at
// that column in the log; any other move starts a new line.
void PlainTextDisplay::ConsoleCursorMoved(int x, int y) {
    if (y == row_ && x >= column_) {
        pending_.append(static_cast<std::size_t>(x - column_), ' ');
    } else if (y != row_ || x != column_) {
        if (column_ > 1) pending_ += '\n';
        pending_.append(static_cast<std::size_t>(x - 1), ' ');
    }
    column_ = x;
    row_ = y;
}

void PlainTextDisplay::Flush() {
    if (pending_.empty()) return;
    std::fwrite(pending_.data(), 1, pending_.size(), out_);
    std::fflush(out_);
    pending_.clear();
}

}  // namespace nv
