#include "console/plaintext.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "console/cp437.h"
#include "program/ioerror.h"
#include "program/programend.h"

namespace nv {

void PlainTextDisplay::Present(const Screen&, bool now) {
    if (now) Flush();
}

void PlainTextDisplay::Flush() {
    if (const Failed failed = failed_ ? std::nullopt : WriteAll(fd_, {buffer_.data(), used_})) {
        failed_ = true;
        NoteForSysop(program_ + ": the report could not be written (" + failed->words + "); the work went on without it.");
    }
    used_ = 0;
}

// The row's glyphs in UTF-8, its trailing blanks left off, straight from the cells: copied as
// they are when the whole row is printable ASCII, as a report's rows are.
void PlainTextDisplay::RowDone(const Screen& screen, int y, int x1, int x2) {
    if (failed_) return;
    if (buffer_.size() - used_ < kLongestLine) Flush();
    while (x2 >= x1 && screen.At(x2, y).ch == ' ') --x2;
    char* const start = buffer_.data() + used_;
    const std::string_view chars(reinterpret_cast<const char*>(screen.CharsAt(x1, y)),
                                 static_cast<std::size_t>(std::max(x2 - x1 + 1, 0)));
    char* out = AllPrintableAscii(screen.CharsOfRow(y)) ? std::copy(chars.begin(), chars.end(), start)
                                                        : PutCp437AsUtf8(chars, start);
    *out++ = '\n';
    used_ += static_cast<std::size_t>(out - start);
}

}  // namespace nv
