#include "terminal/keyinput.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/keysequence.h"

namespace nv {

namespace {

// ncurses' key codes to ours, for the keys a terminal's description names. Keys with no use here
// (F1, F5...) have none and are ignored.
constexpr struct {
    int ncurses;
    int key;
} kNcursesKeys[] = {
    {KEY_F(10), kKeyF10}, {KEY_BTAB, kKeyShiftTab}, {KEY_LEFT, kKeyLeft}, {KEY_RIGHT, kKeyRight},
    {KEY_UP, kKeyUp},     {KEY_DOWN, kKeyDown},     {KEY_HOME, kKeyHome}, {KEY_END, kKeyEnd},
    {KEY_A1, kKeyHome},   {KEY_C1, kKeyEnd},  // the keypad's corners, as the description names them
    {KEY_PPAGE, kKeyPgUp}, {KEY_NPAGE, kKeyPgDn},
    {KEY_IC, kKeyIns},    {KEY_DC, kKeyDel},        {KEY_BACKSPACE, kKeyBackspace}, {KEY_ENTER, kKeyEnter},
};

// The sequences of our tables that are their keys on every terminal a sysop meets, whatever the
// description says (cursor keys outside keypad mode too; the editing keys as VT220-style
// keyboards send them, which some descriptions claim for other keys: linux CSI Z as an extra
// key, vt220 and rxvt ESC [ 1 ~ and ESC [ 4 ~ as Find and Select). What no description names
// is read by ReadKeySequence.
void ClaimFamily(std::string_view introducer, std::span<const SequenceKey> family, bool numbered) {
    for (const SequenceKey& s : family) {
        if (!s.always) continue;
        const std::string sequence = std::string(introducer) +
                                     (numbered ? std::to_string(s.final) + "~" : std::string(1, static_cast<char>(s.final)));
        if (key_defined(sequence.c_str()) > 0) define_key(sequence.c_str(), 0);  // taken back from another key
        define_key(sequence.c_str(), kOwnKeyBase + s.key);
    }
}

}  // namespace

std::optional<int> FunctionKeyCode(int key) {
    for (const auto& k : kNcursesKeys) {
        if (k.ncurses == key) return k.key;
    }
    return std::nullopt;
}

int CharacterCode(wint_t c) {
    if (c == '\n' || c == '\r') return kKeyEnter;
    if (c == 127) return kKeyBackspace;  // what most terminals send for Backspace
    if (c < 32) return static_cast<int>(c);
    const int byte = Cp437FromUnicode(static_cast<char32_t>(c));
    return byte > 0 ? byte : kKeyRefused;
}

void ClaimKeySequences() {
    ClaimFamily("\x1b[", kCsiTildeKeys, true);
    ClaimFamily("\x1b[", kCsiLetterKeys, false);
    ClaimFamily("\x1bO", kSs3Keys, false);
}

const char* Capability(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// ncurses' keypad mode also puts the keypad in application mode (DECKPAM, in "smkx"): put it
// back to numeric (DECKPNM) so that the keypad sends its digits and Enter, while the cursor keys
// keep their mode. ncurses sends "smkx" at its first look for a key, so one is made first.
void KeypadNumeric(std::FILE* out) {
    const char* keypadOn = Capability("smkx");
    if (keypadOn == nullptr || std::strstr(keypadOn, "\x1b=") == nullptr) return;
    wtimeout(stdscr, 0);
    wint_t c;
    const int status = wget_wch(stdscr, &c);
    if (status == KEY_CODE_YES) ungetch(static_cast<int>(c));
    if (status == OK) unget_wch(static_cast<wchar_t>(c));
    std::fputs("\x1b>", out);
    std::fflush(out);
}

}  // namespace nv
