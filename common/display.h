// What shows the screen to the user: a terminal, a plain log, or nothing (tests).
#pragma once

#include <string_view>

#include "screen.h"

namespace nv {

class Display {
public:
    virtual ~Display() = default;
    // The screen has changed. A display may wait for a moment of its choosing to show it,
    // unless `now` asks for it before a wait or the end.
    virtual void Present(const Screen& screen, bool now) = 0;
    virtual void Beep() = 0;
    // Gives the terminal back as it was found; safe to call more than once.
    virtual void Restore() {}

    // The console's text as it is written, for a display that keeps a log rather than cells.
    // Positions are screen columns and rows.
    virtual void ConsoleText(std::string_view /*cp437*/) {}
    virtual void ConsoleLineEnd() {}
    virtual void ConsoleCursorMoved(int /*x*/, int /*y*/) {}
};

// Shows nothing; counts the beeps. For tests.
class NullDisplay : public Display {
public:
    void Present(const Screen&, bool) override {}
    void Beep() override { ++beeps; }
    int beeps = 0;
};

}  // namespace nv
