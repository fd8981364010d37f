// The console with no terminal behind it (a scheduler, a log): its text as plain UTF-8 lines,
// no escape codes, and no keys ever.
#pragma once

#include <cstdio>
#include <string>

#include "display.h"
#include "keys.h"

namespace nv {

class PlainTextDisplay : public Display {
public:
    explicit PlainTextDisplay(std::FILE* out) : out_(out) {}
    ~PlainTextDisplay() override { Restore(); }

    void Present(const Screen&, bool now) override;
    void Beep() override {}
    void Restore() override;

    void ConsoleText(std::string_view cp437) override;
    void ConsoleLineEnd() override;
    void ConsoleCursorMoved(int x, int y) override;

private:
    void Flush();
    std::FILE* out_;
    std::string pending_;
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
