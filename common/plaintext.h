// The console with no terminal behind it (a scheduler, a log): the rows it writes as plain UTF-8
// lines, no escape codes, and no keys ever.
#pragma once

#include <cstdio>

#include "common/display.h"
#include "common/keys.h"

namespace nv {

class PlainTextDisplay : public Display {
public:
    // A write that fails (a reader gone, a full disk under the log) turns the report off for
    // the rest of the run: the work goes on.
    explicit PlainTextDisplay(std::FILE* out) : out_(out) {}
    ~PlainTextDisplay() override { Restore(); }

    void Present(const Screen&, bool now) override;
    void Beep() override {}
    void Restore() override { Flush(); }
    void RowDone(const Screen& screen, int y, int x1, int x2) override;

private:
    void Flush();
    std::FILE* out_;
    bool failed_ = false;
};

class NoKeys : public KeySource {
public:
    bool KeyWaiting() override { return false; }
    std::optional<Key> ReadKey() override { return std::nullopt; }
    void DiscardKeys() override {}
    bool InputEnded() const override { return true; }
};

}  // namespace nv
