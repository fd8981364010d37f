// Key sequences that begin with ESC [ (CSI) or ESC O (SS3), read to their final byte, for the
// keys a terminal's description does not name or names wrongly. Pure: the bytes come from a
// function, so the reading is tested without a terminal.
#pragma once

#include <functional>
#include <optional>

#include "common/keys.h"

namespace nv {

// The next byte of the sequence, or -1 when none follows in time.
using NextByte = std::function<int()>;

// Reads the rest of a sequence whose ESC and introducer ('[' or 'O') have been read, and gives
// the key it stands for: a cursor or editing key, Shift+Tab, a keypad key in application mode,
// or a left click from an X10 or SGR mouse report; with nothing after the introducer, Alt with
// it ("ESC O" is Alt+O). Nothing for a sequence that no key of ours answers (F1, Ctrl+Right,
// Shift+Up, a mouse release...): it is read whole and ignored.
std::optional<Key> ReadKeySequence(char introducer, const NextByte& next);

}  // namespace nv
