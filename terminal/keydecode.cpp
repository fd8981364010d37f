// Decoding what ncurses reads into our keys: the keys it knows, clicks, typed characters, and
// what follows an Esc.
#include "console/keysequence.h"
#include "terminal/keyinput.h"
#include "terminal/terminalscreen.h"

namespace nv {

namespace {

// A byte read past a sequence, read again as the key it is.
void PutBack(int byte) {
    if (byte >= 0) unget_wch(static_cast<wchar_t>(byte));
}

}  // namespace

std::optional<Key> Terminal::Decode(int status, wint_t c) {
    if (status == KEY_CODE_YES) {
        if (c == KEY_RESIZE) return std::nullopt;  // the reader of keys redraws
        if (c == KEY_MOUSE) {
            // A press and its release read in one go come out as one KEY_MOUSE with both
            // events queued: the press is the click. Buttons 4 and 5 are the wheel.
            std::optional<Key> mouse;
            MEVENT event;
            while (getmouse(&event) == OK) {
                const int code = (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) ? kKeyClick
                                 : (event.bstate & BUTTON4_PRESSED)                  ? kKeyWheelUp
                                 : (event.bstate & BUTTON5_PRESSED)                  ? kKeyWheelDown
                                                                                     : 0;
                if (!mouse && code != 0) mouse = Key{code, event.x + 1, event.y + 1};
            }
            return mouse;
        }
        if (c >= kOwnKeyBase) return Key{static_cast<int>(c) - kOwnKeyBase, 0, 0};
        auto code = FunctionKeyCode(static_cast<int>(c));
        if (const auto named = namedKeys_.find(static_cast<int>(c)); !code && named != namedKeys_.end()) {
            code = named->second;
        }
        return code ? std::optional<Key>(Key{*code, 0, 0}) : std::nullopt;
    }
    if (c == kKeyEsc) return DecodeAfterEsc();
    return Key{CharacterCode(c), 0, 0};
}

// The next byte of a key sequence, waiting at most `ms` for it; -1 when none comes, or when
// what comes is no byte (a key ncurses decoded, a character beyond a byte: the sequence has
// broken off, and what came is read again as a key of its own).
int Terminal::NextByte(int ms) {
    wtimeout(stdscr, ms);
    wint_t c;
    const int status = wget_wch(stdscr, &c);
    if (status == OK && c < 0x100) return static_cast<int>(c);
    if (status == KEY_CODE_YES) ungetch(static_cast<int>(c));
    if (status == OK) unget_wch(static_cast<wchar_t>(c));
    return -1;
}

// Esc is only a lone Esc: what follows at once makes it the start of a key sequence or Alt with
// a key (ReadAfterEscape). The pieces of a sequence may come up to the escape delay apart.
std::optional<Key> Terminal::DecodeAfterEsc() {
    wtimeout(stdscr, 0);
    wint_t c;
    const int status = wget_wch(stdscr, &c);
    if (status == ERR) return Key{kKeyEsc, 0, 0};
    if (status == KEY_CODE_YES) {
        if (c != KEY_RESIZE && c != KEY_MOUSE) return std::nullopt;  // Alt with a key ncurses knows
        ungetch(static_cast<int>(c));
        return Key{kKeyEsc, 0, 0};
    }
    const KeySequenceRead read = ReadAfterEscape(static_cast<int>(c), [this] { return NextByte(0); },
                                                 [this] { return NextByte(get_escdelay()); });
    PutBack(read.leftOver);
    return read.key;
}

}  // namespace nv
