// The programs on a real pseudo-terminal, read through a terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>


#include "ptyharness.h"

namespace nv::test {
namespace {


// PC colour to the palette index the terminal must show.
constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::string Probe() { return NV_TERMPROBE; }

TEST(TerminalProbe, ColoursGlyphsAndControlBytesOnARealTerminal) {
    PtySession s({Probe()}, ".");
    ASSERT_TRUE(s.WaitForText("Name"));
    s.Settle(100);
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const SeenCell c = s.At(fg + 1, bg + 1);
            ASSERT_EQ(c.ch, static_cast<char32_t>('A' + fg));
            EXPECT_EQ(c.fg, kAnsi[fg]) << fg << " on " << bg;
            EXPECT_EQ(c.bg, kAnsi[bg]) << fg << " on " << bg;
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

}  // namespace
}  // namespace nv::test
