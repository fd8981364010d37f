// The console's display and keyboard: a real terminal through ncursesw when there is one, else
// the plain-text log. Nothing else in the programs knows about the terminal.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/keys.h"
#include "program/exitstatus.h"
#include "program/signals.h"

namespace nv {

// On a terminal both are the one terminal object.
struct ConsoleIo {
    std::shared_ptr<Display> display;
    std::shared_ptr<KeySource> keys;
    bool onTerminal = false;
};

struct TerminalOptions {
    // Show a notice instead of the screen while the terminal is smaller than 80 x 24 (and take
    // no keys then but Esc, which leaves the program, or is a form's Esc); otherwise what fits
    // is shown.
    bool requireFullSize = false;
    EndSignals endSignals = EndSignals::endAtSafePoint;
    // Clicks reported as keys. Without, the terminal keeps the mouse for its own selection.
    bool mouse = false;
    // A screen smaller than the terminal shown in its middle, not at its top left; a click is
    // told at the screen's cell.
    bool centred = false;
    // A change of the terminal's size told as a key (kKeyResize) after the screen is drawn
    // again, for a screen that takes the terminal's height; a form's key read passes it by.
    bool resizeKeys = false;
    // The program's name, for a notice about its report when there is no terminal.
    std::string_view program = {};
    // No report at all, on a terminal or not: nothing shown, no key read (nvmaint --quiet).
    bool report = true;
};

// Why standard input and output cannot carry a full-screen program, as a sysop reads it
// ("TERM=dumb cannot move the cursor"); nothing when they can. `typeAtFault` tells whether
// setting TERM would mend it.
struct TerminalProblem {
    std::string why;
    bool typeAtFault = false;
};
std::optional<TerminalProblem> FindTerminalProblem();
bool TerminalUsable();

// Why a full-screen program cannot run here, in one line on standard error that names TERM and
// what to set when the type is at fault; the status it is to end with (kStatusNoTerminal).
// Touches no file.
int SayNoTerminal(std::string_view program);

// Installs the signal handlers, then takes the terminal if standard input and output are one
// and its type can be used; the terminal is given back on every way out of the program.
ConsoleIo OpenConsoleIo(TerminalOptions options);

}  // namespace nv
