// What shows the screen to the user: a terminal, or nothing (tests); with no terminal, a plain
// log of the rows the console writes.
#pragma once

#include <chrono>
#include <thread>

#include "console/screen.h"

namespace nv {

class Display {
public:
    virtual ~Display() = default;
    // The screen has changed. A display may wait for a moment of its choosing to show it,
    // unless `now` asks for it before a wait or the end.
    virtual void Present(const Screen& screen, bool now) = 0;
    virtual void Beep() = 0;
    // The rows the display shows, for a screen that takes its height.
    virtual int Rows() const { return Screen::kHeight; }
    // A pause the user is meant to see (a box closing, a click taking effect).
    virtual void Delay(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    // Gives the terminal back as it was found; safe to call more than once.
    virtual void Restore() {}
    // The console is done with a row: it ended the line there, or its cursor left the row. The
    // row's cells from column x1 to x2 are what it wrote; a display that keeps a log writes
    // them out.
    virtual void RowDone(const Screen& /*screen*/, int /*y*/, int /*x1*/, int /*x2*/) {}
};

}  // namespace nv
