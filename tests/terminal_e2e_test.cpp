// The programs on a real pseudo-terminal, read through a terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>


#include <algorithm>
#include <cstdlib>

#include "tests/ptyharness.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {


std::string Probe() { return NV_TERMPROBE; }

TEST(TerminalProbe, ColoursGlyphsAndControlBytesOnARealTerminal) {
    PtySession s({Probe()}, ".");
    ASSERT_TRUE(s.WaitForText("Name"));
    s.Settle(100);
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const SeenCell c = s.At(fg + 1, bg + 1);
            ASSERT_EQ(c.ch, static_cast<char32_t>('A' + fg));
            EXPECT_EQ(c.fg, AnsiIndex(static_cast<PcColour>(fg))) << fg << " on " << bg;
            EXPECT_EQ(c.bg, AnsiIndex(static_cast<PcColour>(bg))) << fg << " on " << bg;
            EXPECT_FALSE(c.blink);
        }
    }
    EXPECT_TRUE(s.At(1, 9).blink);
    EXPECT_EQ(s.At(1, 9).fg, 11);
    EXPECT_EQ(s.Row(10), "·▒╔╗╚╝═║▄▀");
    EXPECT_EQ(s.Row(11), "Evil←[2J←]0;x•♪◙Name");
    EXPECT_EQ(s.At(1, 10).bg, 4);
    EXPECT_EQ(s.Row(1).substr(0, 4), "ABCD");  // nothing cleared the screen
    EXPECT_EQ(s.CursorX(), 1);
    EXPECT_EQ(s.CursorY(), 13);
    s.Send("q");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
}

TEST(TerminalProbe, KeysAsTheTerminalSendsThem) {
    PtySession s({Probe()}, ".");
    ASSERT_TRUE(s.WaitForText("Name"));
    const struct {
        const char* bytes;
        const char* report;
    } keys[] = {
        {"\x1b[21~", "key 324"}, {"\x1b[Z", "key 271"},   {"\x1b[D", "key 331"},
        {"\x1b[C", "key 333"},   {"\x1b[A", "key 328"},   {"\x1b[B", "key 336"},
        {"\x1bOH", "key 327"},   {"\x1bOF", "key 335"},   {"\x1b[2~", "key 338"},
        {"\x1b[3~", "key 339"},  {"\x7f", "key 8"},       {"\t", "key 9"},
        {"\r", "key 13"},        {"\x1b", "key 27"},      {"\x1b" "e", "key 274"},
        {"\x1b" "E", "key 274"}, {"\x1b" "1", "key 376"}, {"\x1b" "6", "key 381"},
        {"\xc3\xa9", "key 130"}, {"\xe2\x96\x92", "key 177"}, {"\xe4\xb8\x80", "key 4097"},
        {"\x1b\t", "key 271"},  // Shift+Tab on the Linux console
        {"\x1b[<0;7;3M", "key 4096 at 7,3"},
    };
    for (const auto& k : keys) {
        s.Send(k.bytes);
        EXPECT_TRUE(s.WaitForText(k.report, 2000))
            << "sent " << ::testing::PrintToString(std::string(k.bytes)) << ", row 12: " << s.Row(12);
        s.Send("x");  // a report may repeat the one before: put another between them
        ASSERT_TRUE(s.WaitForText("key 120"));
    }
    s.Send("q");
    EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TerminalProbe, TerminalModesComeBackAfterAnErrorAndACtrlC) {
    {
        PtySession s({Probe()}, ".");
        ASSERT_TRUE(s.WaitForText("Name"));
        s.Send("r");
        EXPECT_EQ(s.WaitExit(), 205);
        EXPECT_TRUE(s.ScreenHas("Runtime error 205 at "));
        EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
    }
    {
        PtySession s({Probe()}, ".");
        ASSERT_TRUE(s.WaitForText("Name"));
        s.Send("l");
        ASSERT_TRUE(s.WaitForText("key 108"));
        s.Send("\x03");
        EXPECT_EQ(s.WaitExit(), 255);
        EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
    }
    {
        PtySession s({Probe()}, ".");
        ASSERT_TRUE(s.WaitForText("Name"));
        kill(s.Pid(), SIGTERM);
        EXPECT_EQ(s.WaitExit(), 128 + SIGTERM);
        EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
    }
}

// A locale of the given character set, made in `folder` (as LOCPATH); false where the locale
// sources are not installed (tools/ensure-deps.sh installs them).
bool MakeLocale(const std::string& folder, const std::string& name, const char* source, const char* set) {
    const std::string command = "localedef -i " + std::string(source) + " -f " + set + " '" + folder + "/" +
                                name + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Under a locale of another character set the terminal gets that set: the glyphs it has, the
// terminal's line-drawing characters or ASCII for the rest, never UTF-8 and never a C1 control
// (GNU screen obeys them). Under C, where no set was chosen, UTF-8 is assumed.
TEST(TerminalProbe, TheLocalesCharacterSet) {
    ScratchDir locales("locales");
    const std::string folder = locales.Path().string();
    const bool latin1 = MakeLocale(folder, "en_US.ISO-8859-1", "en_US", "ISO-8859-1");
    const bool koi8 = MakeLocale(folder, "ru_RU.KOI8-R", "ru_RU", "KOI8-R");
    const struct {
        const char* locale;
        bool made;
        const char* type;
        std::string mustHave;  // the middle dot of an empty field cell, as the set writes it
    } cases[] = {
        {"en_US.ISO-8859-1", latin1, "xterm-256color", "\xB7"},
        {"en_US.ISO-8859-1", latin1, "screen", "\xB7"},
        {"ru_RU.KOI8-R", koi8, "xterm-256color", "\x9E"},  // KOI8-R has it at 0x9E: C1, so "." instead
        {"ru_RU.KOI8-R", koi8, "linux", "\x9E"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.made) << c.locale << " cannot be made: the locale sources (locales) are missing";
        PtySession s({Probe()}, ".", {"LOCPATH=" + folder, std::string("LC_ALL=") + c.locale, std::string("TERM=") + c.type});
        ASSERT_TRUE(s.WaitForText("Name")) << c.locale << " " << c.type;
        s.Send("q");
        EXPECT_EQ(s.WaitExit(), 0);
        const std::string& out = s.Output();
        const auto c1 = std::find_if(out.begin(), out.end(), [](char b) {
            return static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) <= 0x9F;
        });
        EXPECT_EQ(c1, out.end()) << c.locale << " " << c.type << ": a C1 byte at " << (c1 - out.begin());
        EXPECT_EQ(out.find("\xE2\x95"), std::string::npos) << c.locale << " " << c.type << ": UTF-8 frames";
        if (std::string(c.locale).ends_with("8859-1")) {
            EXPECT_NE(out.find(c.mustHave), std::string::npos) << c.locale << " " << c.type;
        }
    }

    PtySession s({Probe()}, ".", {"LC_ALL=C"});
    ASSERT_TRUE(s.WaitForText("Name"));
    EXPECT_EQ(s.Row(10), "·▒╔╗╚╝═║▄▀");
    s.Send("q");
    EXPECT_EQ(s.WaitExit(), 0);
}

// The keypad is put back to numeric after ncurses' keypad mode (PuTTY and xterm then send
// digits and Enter), and the cursor given back as the terminal's own default on the way out.
TEST(TerminalProbe, KeypadNumericAndTheDefaultCursorAtTheEnd) {
    PtySession s({Probe()}, ".");
    ASSERT_TRUE(s.WaitForText("Name"));
    s.Send("q");
    EXPECT_EQ(s.WaitExit(), 0);
    const std::string& out = s.Output();
    const auto keypadOn = out.find("\x1b="), keypadNumeric = out.find("\x1b>");
    ASSERT_NE(keypadOn, std::string::npos);
    EXPECT_NE(keypadNumeric, std::string::npos);
    EXPECT_GT(keypadNumeric, keypadOn);
    const auto lastShape = out.rfind(" q");
    ASSERT_NE(lastShape, std::string::npos);
    EXPECT_EQ(out.substr(lastShape - 3, 5), "\x1b[0 q");
}

// With no colours (vt100, vt220) the look is told by renditions: a coloured background is
// reverse video, a bright text bold, the warm marking colours (hot letters, the focused field)
// underlined.
TEST(TerminalProbe, MonochromeRenditions) {
    for (const char* type : {"vt100", "vt220"}) {
        PtySession s({Probe()}, ".", {std::string("TERM=") + type});
        ASSERT_TRUE(s.WaitForText("Name")) << type;
        s.Settle(100);
        const struct {
            int fg, bg;
            bool reverse, bold, underline;
        } cells[] = {
            {3, 0, false, false, false},   // a label
            {12, 0, false, true, true},    // its hot letter
            {15, 5, true, true, false},    // the focused label
            {14, 5, true, true, true},     // its hot letter
            {0, 7, true, false, false},    // a field
            {14, 1, true, true, true},     // the focused field, the title row
        };
        for (const auto& c : cells) {
            const SeenCell seen = s.At(c.fg + 1, c.bg + 1);
            EXPECT_EQ(seen.reverse, c.reverse) << type << " " << c.fg << " on " << c.bg;
            EXPECT_EQ(seen.bold, c.bold) << type << " " << c.fg << " on " << c.bg;
            EXPECT_EQ(seen.underline, c.underline) << type << " " << c.fg << " on " << c.bg;
        }
        s.Send("q");
        EXPECT_EQ(s.WaitExit(), 0);
    }
}

}  // namespace
}  // namespace nv::test
