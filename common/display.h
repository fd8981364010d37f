// What shows the screen to the user: a terminal, a plain log, or nothing (tests).
#pragma once

#include <chrono>
#include <string_view>
#include <thread>

#include "screen.h"

namespace nv {

class Display {
public:
    virtual ~Display() = default;
    // The screen has changed. A display may wait for a moment of its choosing to show it,
    // unless `now` asks for it before a wait or the end.
    virtual void Present(const Screen& screen, bool now) = 0;
    virtual void Beep() = 0;
    // A pause the user is meant to see (a box closing, a click taking effect).
    virtual void Delay(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    // Gives the terminal back as it was found; safe to call more than once.
    virtual void Restore() {}

    // False for a display that keeps a log rather than cells: the console then leaves the
    // cells alone, since nobody will ever see them.
    virtual bool ShowsCells() const { return true; }

    // The console's text as it is written, for a display that keeps a log rather than cells.
    // Positions are screen columns and rows. Text moves the cursor along its row; a line end
    // puts it at the start of `row`; any other move is told as it happens.
    virtual void ConsoleText(std::string_view /*cp437*/) {}
    virtual void ConsoleLineEnd(int /*row*/) {}
    virtual void ConsoleCursorMoved(int /*x*/, int /*y*/) {}
};

// Shows nothing and never pauses; counts the beeps and adds up the pauses. For tests.
class NullDisplay : public Display {
public:
    void Present(const Screen&, bool) override {}
    void Beep() override { ++beeps; }
    void Delay(int milliseconds) override { delayed += milliseconds; }
    int beeps = 0;
    int delayed = 0;
};

}  // namespace nv
