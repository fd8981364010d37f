// The console with no terminal behind it (a scheduler, a log): the rows it writes as plain UTF-8
// lines, no escape codes, and no keys ever.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/keys.h"

namespace nv {

class PlainTextDisplay : public Display {
public:
    // Lines are gathered and written to the descriptor in large pieces: when the buffer is full,
    // before a wait or a run-time error line, and at the end. A write that fails (a reader
    // gone, a full disk under the log) turns the report off for the rest of the run, said once
    // on standard error in the name of `program`: the work goes on.
    PlainTextDisplay(int fd, std::string_view program) : fd_(fd), program_(program) {}
    ~PlainTextDisplay() override { Restore(); }

    void Present(const Screen&, bool now) override;
    void Beep() override {}
    void Restore() override { Flush(); }
    void RowDone(const Screen& screen, int y, int x1, int x2) override;

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    static constexpr std::size_t kLongestLine = 3 * Screen::kWidth + 1;  // UTF-8 and its line end
    void Flush();
    int fd_;
    std::string program_;
    bool failed_ = false;
    std::array<char, kBufferSize> buffer_;
    std::size_t used_ = 0;
};

// No report at all (a run asked to be quiet): the rows go nowhere.
class NoReport : public Display {
public:
    void Present(const Screen&, bool) override {}
    void Beep() override {}
};

class NoKeys : public KeySource {
public:
    bool KeyWaiting() override { return false; }
    std::optional<Key> ReadKey() override { return std::nullopt; }
    void DiscardKeys() override {}
    bool InputEnded() const override { return true; }
};

}  // namespace nv
