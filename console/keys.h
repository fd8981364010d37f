// Keys as PC key codes: a character's code page 437 byte, or 256 + scan code for the others.
#pragma once

#include <optional>

namespace nv {

enum KeyCode : int {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyEsc = 27,
    kKeyShiftTab = 256 + 15,
    kKeyHome = 256 + 71,
    kKeyUp = 256 + 72,
    kKeyPgUp = 256 + 73,
    kKeyLeft = 256 + 75,
    kKeyRight = 256 + 77,
    kKeyEnd = 256 + 79,
    kKeyDown = 256 + 80,
    kKeyPgDn = 256 + 81,
    kKeyIns = 256 + 82,
    kKeyDel = 256 + 83,
    kKeyF10 = 256 + 68,
    kKeyClick = 0x1000,    // a left click at a cell
    kKeyRefused = 0x1001,  // a key that has no PC code: every handler refuses it
    kKeyWheelUp = 0x1002,  // the mouse wheel turned a notch (where the mouse is asked for)
    kKeyWheelDown = 0x1003,
    kKeyResize = 0x1004,   // the display's size changed (where it is asked for): draw again
};

// Alt with a letter (either case) or a digit of the top row; 0 for anything else.
int AltKeyCode(char c);

struct Key {
    int code = 0;
    int x = 0;  // the clicked cell, for kKeyClick
    int y = 0;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    // True when a key waits; the key stays where it is.
    virtual bool KeyWaiting() = 0;
    // Waits for a key. No key means that the wait was cut short by a signal, or that no key can
    // come any more (InputEnded).
    virtual std::optional<Key> ReadKey() = 0;
    virtual void DiscardKeys() = 0;
    virtual bool InputEnded() const = 0;
    // The user asked to leave where no key can reach the program (Esc at the notice of a
    // terminal too small), which this answers once: a form takes it as its Esc, so that an edit
    // is never lost by it; elsewhere the program ends with 0.
    virtual bool TakeLeaveAsked() { return false; }
};

}  // namespace nv
