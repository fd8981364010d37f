// Key sequences as the terminals a sysop meets send them, decoded as nvconfig decodes them:
// ncurses with each type's description, then our reading of what it leaves. No terminal is
// needed; the bytes come through a pipe.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/keysequence.h"
#include "terminal/keybytes.h"

namespace nv {
namespace {

constexpr const char* kTypes[] = {"xterm", "xterm-256color", "putty", "linux", "screen", "tmux-256color",
                                  "vt100", "vt220", "ansi", "rxvt-unicode"};

std::string Codes(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& k : keys) {
        if (!text.empty()) text += ' ';
        text += std::to_string(k.code);
        if (k.code == kKeyClick) {
            text += '@';
            text += std::to_string(k.x);
            text += ',';
            text += std::to_string(k.y);
        }
    }
    return text;
}

std::string Click(int x, int y) { return Codes({Key{kKeyClick, x, y}}); }
std::string Code(int code) { return std::to_string(code); }

class KeyDecoder : public ::testing::Test {
protected:
    static void SetUpTestSuite() { std::setlocale(LC_ALL, "C.UTF-8"); }
    static bool Known(const char* type) { return !DecodeKeyBytes(type, "q").empty(); }
};

// What every type must give: unknown sequences are ignored whole (never Esc), and the keys that
// descriptions miss or claim for other keys are ours.
TEST_F(KeyDecoder, EveryTypeGivesTheseKeys) {
    const struct {
        const char* name;
        std::string bytes;
        std::string keys;
    } cases[] = {
        {"a lone Esc", "\x1b", Code(kKeyEsc)},
        {"Alt+S", "\x1bs", Code(AltKeyCode('s'))},
        {"Alt+O, upper case", "\x1bO", Code(AltKeyCode('o'))},
        {"Alt+1", "\x1b" "1", Code(AltKeyCode('1'))},
        {"F1 as PuTTY sends it", "\x1b[11~x", "120"},
        {"F1 as xterm sends it", "\x1bOPx", "120"},
        {"F1 of the Linux console", "\x1b[[Ax", "120"},
        {"F11", "\x1b[23~x", "120"},
        {"PgUp, PgDn", "\x1b[5~\x1b[6~", Code(kKeyPgUp) + " " + Code(kKeyPgDn)},
        {"Ctrl+Right", "\x1b[1;5Cx", "120"},
        {"Shift+Up", "\x1b[1;2Ax", "120"},
        {"Ctrl+Home", "\x1b[1;5Hx", "120"},
        {"Ctrl+Del", "\x1b[3;5~x", "120"},
        {"a sequence never heard of", "\x1b[99;99;99zx", "120"},
        {"Shift+Tab as CSI Z", "\x1b[Z", Code(kKeyShiftTab)},
        {"Shift+Tab as Esc Tab", "\x1b\t", Code(kKeyShiftTab)},
        {"Home as ESC [ 1 ~", "\x1b[1~", Code(kKeyHome)},
        {"End as ESC [ 4 ~", "\x1b[4~", Code(kKeyEnd)},
        {"Home as ESC [ H", "\x1b[H", Code(kKeyHome)},
        {"End as ESC O F", "\x1bOF", Code(kKeyEnd)},
        {"Ins, Del", "\x1b[2~\x1b[3~", Code(kKeyIns) + " " + Code(kKeyDel)},
        {"F10", "\x1b[21~", Code(kKeyF10)},
        {"cursor keys, both modes", "\x1b[A\x1bOB\x1b[C\x1bOD",
         Code(kKeyUp) + " " + Code(kKeyDown) + " " + Code(kKeyRight) + " " + Code(kKeyLeft)},
        {"keypad Enter in application mode", "\x1bOM", Code(kKeyEnter)},
        {"keypad signs in application mode", "\x1bOk\x1bOm", "43 45"},
        {"an X10 click", "\x1b[M *%\x1b[M#*%", Click(10, 5)},
        {"an X10 release and a right click", "\x1b[M#**\x1b[M\"**x", "120"},
        {"an SGR click", "\x1b[<0;10;5M\x1b[<0;10;5m", Click(10, 5)},
        {"an SGR release and a right click", "\x1b[<0;10;5m\x1b[<2;3;3Mx", "120"},
        {"the wheel, SGR and X10", "\x1b[<64;3;3M\x1b[<65;3;3M\x1b[M`##\x1b[Ma##",
         Code(kKeyWheelUp) + " " + Code(kKeyWheelDown) + " " + Code(kKeyWheelUp) + " " + Code(kKeyWheelDown)},
        {"a click between typed keys", "ab\x1b[<0;70;12Mc", "97 98 " + Click(70, 12) + " 99"},
        {"typed text", "Sysop \xc3\xa7!", "83 121 115 111 112 32 135 33"},  // c cedilla is cp437 135
        {"a character code page 437 has not", "\xe2\x82\xac\xe4\xbd\xa0", Code(kKeyRefused) + " " + Code(kKeyRefused)},
    };
    for (const char* type : kTypes) {
        ASSERT_TRUE(Known(type)) << type << ": no description installed (ncurses-term)";
        for (const auto& c : cases) {
            EXPECT_EQ(Codes(DecodeKeyBytes(type, c.bytes)), c.keys) << type << ": " << c.name;
        }
    }
}

// A slow link splits a sequence: pieces up to 100 ms apart are still one key, while a lone Esc
// is Esc once the escape delay has passed. The delay is set longer here (ESCDELAY, which the
// terminal honours) so that a loaded machine cannot push a piece past it; the pieces keep the
// spacing of a slow link. ESC O before a byte that ends no sequence of its
// family is Alt+O (Alt+Shift+O, or Alt+O with Caps Lock) and then that byte; ESC ESC is one Esc.
TEST_F(KeyDecoder, SplitSequencesAltWithCapitalsAndDoubleEsc) {
    constexpr int kDelayMs = 600;
    ::setenv("ESCDELAY", std::to_string(kDelayMs).c_str(), 1);
    const std::string esc = Code(kKeyEsc), altO = Code(AltKeyCode('o'));
    const struct {
        const char* name;
        std::vector<KeyBytes> pieces;
        std::string keys;
    } cases[] = {
        {"F10 split after ESC", {{"\x1b"}, {"[21~", 40}}, Code(kKeyF10)},
        {"Up in three pieces", {{"\x1b"}, {"[", 40}, {"A", 40}}, Code(kKeyUp)},
        {"Down split after ESC O", {{"\x1bO"}, {"B", 90}}, Code(kKeyDown)},
        {"Ctrl+Right split in its parameters", {{"\x1b[1;"}, {"5Cx", 60}}, "120"},
        {"F1 split", {{"\x1b"}, {"OPx", 40}}, "120"},
        {"Esc, then a key well after it", {{"\x1b"}, {"x", 2 * kDelayMs}}, esc + " 120"},
        {"Alt+Shift+O and digits at once", {{"\x1bO500"}}, altO + " 53 48 48"},
        {"Alt+Shift+O and a space", {{"\x1bO x"}}, altO + " 32 120"},
        {"two quick Escs", {{"\x1b\x1b"}}, esc},
        {"two quick Escs and a key", {{"\x1b\x1bx"}}, esc + " 120"},
        {"Alt+Up as ESC ESC [ A", {{"\x1b\x1b[Ax"}}, "120"},
    };
    for (const char* type : kTypes) {
        ASSERT_TRUE(Known(type)) << type << ": no description installed (ncurses-term)";
        for (const auto& c : cases) {
            EXPECT_EQ(Codes(DecodeKeyBytes(type, c.pieces)), c.keys) << type << ": " << c.name;
        }
    }
    ::unsetenv("ESCDELAY");
}

// The keypad's digits in application mode are digits, except where a description names them as
// other keys (the keypad's corners as navigation keys, vt100's keypad 8 as F10): there it holds.
TEST_F(KeyDecoder, ApplicationKeypadDigitsUnlessTheDescriptionNamesThem) {
    const std::string digits = "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy\x1bOn";
    const std::string home = Code(kKeyHome), end = Code(kKeyEnd), f10 = Code(kKeyF10);
    const std::string up = Code(kKeyUp), down = Code(kKeyDown), left = Code(kKeyLeft), right = Code(kKeyRight);
    const struct {
        const char* type;
        std::string keys;  // for keypad 0..9 and "."; the named keys we do not take give nothing
    } cases[] = {
        // 0, End, Down, (PgDn), Left, (centre), Right, Home, Up, (PgUp), "."
        {"xterm", "48 " + end + " " + down + " " + left + " " + right + " " + home + " " + up + " 46"},
        {"xterm-256color", "48 " + end + " " + down + " " + left + " " + right + " " + home + " " + up + " 46"},
        // 0, End, 2, (PgDn), 4, (centre), 6, Home, 8, (PgUp), "."
        {"rxvt-unicode", "48 " + end + " 50 52 54 " + home + " 56 46"},
        // End, Home, (centre), (PgUp), 4, 5, 6, 7, 8, (F0), (PgDn)
        {"putty", end + " " + home + " 52 53 54 55 56"},
        // End, Home, (centre), (PgUp), (F5..F7), (F9), F10, (F0), (PgDn)
        {"vt100", end + " " + home + " " + f10},
        {"screen", "48 49 50 51 52 53 54 55 56 57 46"},
        {"tmux-256color", "48 49 50 51 52 53 54 55 56 57 46"},
        {"linux", "48 49 50 51 52 53 54 55 56 57 46"},
        {"vt220", "48 49 50 51 52 53 54 55 56 57 46"},
        {"ansi", "48 49 50 51 52 53 54 55 56 57 46"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Known(c.type)) << c.type << ": no description installed (ncurses-term)";
        EXPECT_EQ(Codes(DecodeKeyBytes(c.type, digits)), c.keys) << c.type;
    }
}

// The sequence reader alone: a broken-off sequence takes only what it read.
TEST(KeySequence, BrokenOffSequencesGiveNothing) {
    for (const std::string rest : {"", "1;", "<0;5", "M!"}) {
        std::size_t at = 0;
        const auto read = ReadKeySequence('[', [&] { return at < rest.size() ? static_cast<unsigned char>(rest[at++]) : -1; });
        EXPECT_FALSE(read.key.has_value()) << rest;
        EXPECT_EQ(at, rest.size()) << rest;
    }
}

}  // namespace
}  // namespace nv
