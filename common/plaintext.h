// The console with no terminal behind it (a scheduler, a log): its text as plain UTF-8 lines,
// no escape codes, and no keys ever.
#pragma once

#include <cstdio>
#include <memory>

#include "display.h"
#include "keys.h"

namespace nv {

class PlainTextDisplay : public Display {
public:
    // Writes to the descriptor of `out`, whose own buffer is then never used. A write that fails
    // (a reader gone, a full disk under the log) turns the report off for the rest of the run:
    // the work goes on. A write cut short by a signal is resumed.
    explicit PlainTextDisplay(std::FILE* out) : fd_(fileno(out)) {}
    ~PlainTextDisplay() override { Restore(); }

    void Present(const Screen&, bool now) override;
    void Beep() override {}
    void Restore() override;
    bool ShowsCells() const override { return false; }

    void ConsoleText(std::string_view cp437) override;
    void ConsoleLineEnd(int row) override;
    void ConsoleCursorMoved(int x, int y) override;

private:
    static constexpr std::size_t kBufferSize = 1 << 16;
    // Room for n more bytes, the buffer written out first when they would not fit.
    char* Room(std::size_t n);
    void Put(char c, std::size_t count);
    // At most a third of the buffer: a glyph takes up to three bytes.
    void PutGlyphs(std::string_view cp437);
    void Flush();
    int fd_;
    bool failed_ = false;
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize);
    std::size_t used_ = 0;
    int column_ = 1;  // where the next character of the log lands, as a screen column
    int row_ = 1;
};

class NoKeys : public KeySource {
public:
    bool KeyWaiting() override { return false; }
    std::optional<Key> ReadKey() override { return std::nullopt; }
    void DiscardKeys() override {}
    bool InputEnded() const override { return true; }
};

}  // namespace nv
