// The terminal object: ncurses carries the terminal's description, its output, its key
// sequences and its mouse; this shows a Screen on it and reads its keys. Inside the terminal
// layer only (terminal.h is what the programs see).
#pragma once

#include <ncursesw/curses.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "console/display.h"
#include "console/keys.h"
#include "console/screen.h"
#include "program/programend.h"
#include "program/signals.h"
#include "terminal/look.h"
#include "terminal/terminal.h"

namespace nv {

// The frame and key-check timing counts milliseconds, and a long run asks for the time before
// every record: the kernel's coarse monotonic clock (a tick's resolution) is the cheapest read.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};
inline constexpr auto kFrameInterval = std::chrono::milliseconds(16);  // about 60 pictures a second
// A long run offers the screen at every line end, several times a record, and a clock read costs
// more than all else an offer does: only every eighth offer looks at the clock (measured on the
// nightly bench: the night on a pty 1.49 times the bare loop with it, 1.65 without).
inline constexpr unsigned kOffersPerClockLook = 8;
inline constexpr auto kKeyLookInterval = std::chrono::milliseconds(4);  // nobody types faster

class Terminal : public Display, public KeySource {
public:
    static std::unique_ptr<Terminal> Open(TerminalOptions options);
    // The input modes, keys, colours and glyphs set up on a screen ncurses has made.
    static std::unique_ptr<Terminal> Start(SCREEN* term, std::FILE* out, TerminalOptions options, bool utf8);
    // The keys of everything ncurses can read without waiting; for the decoder's tests.
    std::vector<Key> DecodeWaiting();
    ~Terminal() override { Restore(); }

    void Present(const Screen& screen, bool now) override;
    void Beep() override { beep(); }
    int Rows() const override { return LINES; }
    void Restore() override;

    bool KeyWaiting() override;
    std::optional<Key> ReadKey() override;
    void DiscardKeys() override;
    bool InputEnded() const override { return inputEnded_ || HangUpNoted(); }
    bool TakeLeaveAsked() override { return std::exchange(leaveAsked_, false); }

private:
    explicit Terminal(TerminalOptions options, SCREEN* term) : options_(options), term_(term) {}
    bool TooSmall() const { return LINES < Screen::kShortHeight || COLS < Screen::kWidth; }
    void Draw(const Screen& screen);
    // Where the screen stands on the terminal, and the cells around it painted black when that
    // or the terminal's size has changed.
    struct Layout {
        int x = 0, y = 0;  // the terminal's cell of the screen's top left, from 0
        int rows = 0, terminalRows = 0, terminalColumns = 0;
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    Layout LayoutOf(const Screen& screen) const;
    void PaintAround(const Layout& layout, int width, int height);
    // A click or a wheel notch at the screen's cell; nothing when it fell outside the screen.
    std::optional<Key> AtScreenCell(Key key) const;
    void DrawNotice();
    void SetCursorShape(CursorShape shape, bool visible);
    // The whole screen drawn again, as after the terminal was resized.
    void Redraw();
    // A key from ncurses, waiting or not; nothing when none came.
    std::optional<Key> Fetch(bool wait);
    // What ncurses gave, as our key; nothing for what is no key of ours. Only decodes.
    std::optional<Key> Decode(int status, wint_t c);
    std::optional<Key> DecodeAfterEsc();
    int NextByte(int ms);

    TerminalOptions options_;
    SCREEN* term_;
    Colours colours_;
    Glyphs glyphs_;
    std::map<int, int> namedKeys_;  // ncurses' code of a named keypad key -> ours
    Screen shown_;          // what ncurses has been given
    bool shownValid_ = false;
    std::optional<Layout> laidOut_;  // nothing when the terminal holds something else (the notice)
    const Screen* last_ = nullptr;
    Clock::time_point lastPresent_{};
    unsigned offers_ = 0;  // offers of the screen that need not be drawn at once
    Clock::time_point lastKeyLook_{};  // when KeyWaiting last asked the terminal
    std::optional<Key> pending_;  // a key taken by KeyWaiting
    std::optional<CursorShape> shape_;
    bool cursorVisible_ = true;
    const char* setShape_ = nullptr;    // the terminal's cursor-style control, if it has one
    bool inputEnded_ = false;
    bool leaveAsked_ = false;
    bool restored_ = false;
    // Given back on every way out, also one taken before any console is made.
    EndStep atEnd_{[this] { Restore(); }};
};

}  // namespace nv
