// The keys as ncurses gives them, turned into ours: its key codes, the sequences of our tables
// claimed from it, the keypad's named keys, typed characters as code page 437. Inside the
// terminal layer only.
#pragma once

#include <ncursesw/curses.h>

#include <cstdio>
#include <optional>

#include "console/keys.h"

namespace nv {

// The sequences of our tables claimed from ncurses come back as this plus our own key code.
inline constexpr int kOwnKeyBase = 0x4000;

// Keys that ncurses knows only by their names in a terminal's description, as extended keys:
// the keypad's own keys, and xterm's keypad digits named as the keys they stand on. The
// description holds; what it does not name is read by ReadKeySequence.
struct NamedKey {
    const char* name;
    int key;
};
inline constexpr NamedKey kNamedKeypadKeys[] = {
    {"kpZRO", '0'}, {"kp1", '1'}, {"kp2", '2'}, {"kp3", '3'}, {"kp4", '4'}, {"kp5", '5'},
    {"kp6", '6'},   {"kp7", '7'}, {"kp8", '8'}, {"kp9", '9'}, {"kpDOT", '.'}, {"kpCMA", ','},
    {"kpADD", '+'}, {"kpSUB", '-'}, {"kpMUL", '*'}, {"kpDIV", '/'},
    {"ka2", kKeyUp}, {"kb1", kKeyLeft}, {"kb3", kKeyRight}, {"kc2", kKeyDown},
};

// Our code of a key ncurses names; nothing for the keys of no use here (F1, F5...).
std::optional<int> FunctionKeyCode(int key);
// A typed character as our key: Enter, Backspace, a control, or its code page 437 byte
// (kKeyRefused where code page 437 has none).
int CharacterCode(wint_t c);

// The sequences of our tables that are their keys on every terminal, taken from ncurses.
void ClaimKeySequences();
// A string capability of the terminal's description; nothing where it has none.
const char* Capability(const char* name);
// The keypad put back to numeric mode where keypad mode switched it to application mode.
void KeypadNumeric(std::FILE* out);

}  // namespace nv
