// The key sequences of ours, in one table per family, and the reading of a sequence that begins
// with ESC [ (CSI) or ESC O (SS3) to its end. The terminal claims the sequences marked `always`
// from ncurses, so that they are these keys whatever a terminal's description says; the reader
// takes what ncurses leaves. Pure: the bytes come from a function, so the reading is tested
// without a terminal.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "console/keys.h"

namespace nv {

// Esc alone versus the start of a key sequence or Alt+key: long enough for a sequence that a slow
// link splits into pieces up to 100 ms apart, short enough that a lone Esc acts at once to the
// eye. ESCDELAY in the environment sets another, as for every ncurses program.
inline constexpr int kEscDelayMs = 120;

// What a sequence of a family is told by: its final byte, or for ESC [ n ~ the number n.
struct SequenceKey {
    int final;
    int key;  // kNoKey: a key we know and do not use, read whole and ignored
    // The key on every terminal, whatever its description says (claimed from ncurses); else
    // only where no description names the sequence.
    bool always = false;
};

inline constexpr int kNoKey = 0;

// ESC [ n ~, as VT220-style keyboards send the editing keys.
inline constexpr SequenceKey kCsiTildeKeys[] = {
    {1, kKeyHome, true}, {2, kKeyIns, true},  {3, kKeyDel, true}, {4, kKeyEnd, true},
    {5, kKeyPgUp, true}, {6, kKeyPgDn, true}, {7, kKeyHome, true}, {8, kKeyEnd, true},
    {21, kKeyF10, true},
};

// ESC [ and a letter: the cursor keys in normal mode, Home, End and Shift+Tab.
inline constexpr SequenceKey kCsiLetterKeys[] = {
    {'A', kKeyUp, true},   {'B', kKeyDown, true}, {'C', kKeyRight, true},    {'D', kKeyLeft, true},
    {'H', kKeyHome, true}, {'F', kKeyEnd, true},  {'Z', kKeyShiftTab, true},
};

// ESC O and a letter: the cursor keys in application mode, F1 to F4, and the keypad in
// application mode, which sends what its keys show.
inline constexpr SequenceKey kSs3Keys[] = {
    {'A', kKeyUp, true},   {'B', kKeyDown, true}, {'C', kKeyRight, true}, {'D', kKeyLeft, true},
    {'H', kKeyHome, true}, {'F', kKeyEnd, true},  {'M', kKeyEnter, true},
    {'P', kNoKey},         {'Q', kNoKey},         {'R', kNoKey},          {'S', kNoKey},  // F1..F4
    {'E', kNoKey},                                                       // the keypad's centre
    {'a', kNoKey},         {'b', kNoKey},         {'c', kNoKey},          {'d', kNoKey},  // rxvt's Ctrl+arrows
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// ESC [ [ and a letter: the Linux console's F1 to F5.
inline constexpr SequenceKey kLinuxConsoleKeys[] = {
    {'A', kNoKey}, {'B', kNoKey}, {'C', kNoKey}, {'D', kNoKey}, {'E', kNoKey},
};


// The next byte of the sequence, or -1 when none follows in time.
using NextByte = std::function<int()>;

struct KeySequenceRead {
    std::optional<Key> key;
    // A byte read that belongs to no sequence, to be read again as a key of its own; or -1.
    int leftOver = -1;
};

// Reads the rest of a sequence whose ESC and introducer ('[' or 'O') have been read: a cursor
// or editing key, Shift+Tab, a keypad key in application mode, or a left click from an X10 or
// SGR mouse report. A sequence that no key of ours answers (F1, Ctrl+Right, a mouse release...)
// is read whole and ignored. With nothing after the introducer, or a byte that can end no
// sequence of its family, it is Alt with the introducer ("ESC O" is Alt+O) and that byte is
// left over.
KeySequenceRead ReadKeySequence(char introducer, const NextByte& next);

// What an ESC is with the character that came at once after it (`first`): Alt with a key (none
// for a key of no use here, or a character beyond ASCII), the Linux console's Shift+Tab (ESC
// Tab), a sequence read to its end (ESC [ or ESC O, its bytes from `inTime`, each within the
// escape delay), or for ESC ESC one Esc (`now` looks at once for what follows it: a sequence
// then is Alt with a key, read whole and ignored). Esc is thus only a lone Esc, and no unknown
// key can end a form.
KeySequenceRead ReadAfterEscape(int first, const NextByte& now, const NextByte& inTime);

}  // namespace nv
