// The screen's direct writes and the console on an in-memory screen with scripted keys.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/wordfit.h"
#include "program/signals.h"
#include "tests/testsupport.h"
#include "testing/scriptedkeys.h"
#include "testing/nulldisplay.h"

namespace nv {
namespace {

std::string Row(const Screen& s, int y, int x1 = 1, int x2 = Screen::kWidth) { return test::CellText(s, x1, x2, y); }

TEST(ScreenWrites, PlacementRulesAndFrames) {
    Screen s;
    WriteBetween(s, 10, 70, 6, " Norvane Configuration Program ", 127);
    EXPECT_EQ(s.At(25, 6), (Cell{' ', 127}));
    EXPECT_EQ(s.At(26, 6).ch, 'N');
    WriteCentred(s, 24, "TAB or ALT-Highlight Key to switch fields / ESC Exit without saving", 9);
    EXPECT_EQ(s.At(6, 24).ch, 'T');
    EXPECT_EQ(s.At(5, 24), Cell{});
    WriteBetween(s, 5, 7, 1, "longer", 1);  // too long: starts at a, cut at the screen's edge only
    EXPECT_EQ(Row(s, 1, 5, 10), "longer");
    WriteAt(s, 78, 2, "abcdef", 2);  // cut at the right edge
    EXPECT_EQ(Row(s, 2, 78, 80), "abc");

    DrawFrameBox(s, 1, 21, 80, 23, {14, 11, 30}, " Field Descriptions ");
    EXPECT_EQ(s.At(1, 21), (Cell{201, 14}));
    EXPECT_EQ(s.At(80, 21), (Cell{187, 14}));
    EXPECT_EQ(s.At(1, 23), (Cell{200, 14}));
    EXPECT_EQ(s.At(80, 23), (Cell{188, 14}));
    EXPECT_EQ(s.At(2, 21), (Cell{205, 14}));
    EXPECT_EQ(s.At(1, 22), (Cell{186, 14}));
    EXPECT_EQ(s.At(40, 22), (Cell{' ', 11}));
    EXPECT_EQ(s.At(31, 21), (Cell{' ', 30}));
    EXPECT_EQ(s.At(32, 21), (Cell{'F', 30}));
    EXPECT_EQ(s.At(30, 21), (Cell{205, 14}));

    DrawFrameBox(s, 10, 10, 16, 12, {1, 2, 3}, "Title too long");  // cut to 16 - 10 - 3 = 3
    EXPECT_EQ(Row(s, 10, 10, 16), "\xC9\xCD" "Tit" "\xCD\xBB");
}

TEST(ScreenWrites, SavedRectangleComesBackExactly) {
    Screen s;
    FillScreen(s, 177, 7);
    WriteAt(s, 20, 8, "beneath", 0x1E);
    const SavedRect saved = SaveRect(s, 18, 7, 61, 16);
    const Screen before = s;
    DrawFrameBox(s, 18, 7, 61, 16, {0x4F, 0x4F, 0x4E}, "Box");
    RestoreRect(s, saved);
    for (int y = 1; y <= Screen::kHeight; ++y) {
        for (int x = 1; x <= Screen::kWidth; ++x) ASSERT_EQ(s.At(x, y), before.At(x, y)) << x << ',' << y;
    }
}

// Every width a fill is stored in (whole words of four cells and the cells left over), and whole
// rows: exactly the rectangle changes.
TEST(ScreenWrites, FillsExactlyTheirRectangle) {
    for (const auto& [x1, x2, y1, y2] : std::vector<std::array<int, 4>>{
             {5, 5, 3, 3}, {5, 6, 3, 4}, {5, 7, 3, 5}, {5, 8, 1, 2}, {5, 9, 2, 2}, {2, 79, 22, 22},
             {1, 80, 2, 25}, {1, 80, 1, 1}, {-3, 90, 24, 30}}) {
        Screen s;
        FillScreen(s, 177, 7);
        FillRect(s, x1, y1, x2, y2, ' ', 0x1E);
        for (int y = 1; y <= Screen::kHeight; ++y) {
            for (int x = 1; x <= Screen::kWidth; ++x) {
                const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
                ASSERT_EQ(s.At(x, y), (inside ? Cell{' ', 0x1E} : Cell{177, 7}))
                    << x1 << ".." << x2 << " x " << y1 << ".." << y2 << " at " << x << ',' << y;
            }
        }
    }
}

// One byte with a glyph of its own anywhere in a text of any length comes out as that glyph.
// A message put into its width gives way between words, never inside one: its closing aside
// first, then its last words, with the mark that says more was there.
TEST(ScreenWrites, MessagesFitTheirWidthBetweenWords) {
    const struct {
        const char* text;
        std::size_t width;
        const char* fitted;
    } cases[] = {
        {"Account 12 saved.", 17, "Account 12 saved."},
        {"Not to be saved: it is read-only (its mode has no write permission bit)", 40, "Not to be saved: it is read-only"},
        {"Account 3 saved; a cut-short apply finished (12 written).", 45, "Account 3 saved; a cut-short apply finished."},
        {"An apply was cut short: the next save, apply or night finishes it.", 60, "An apply was cut short."},
        {"A night was cut short before it finished", 20, "A night was cut>"},
        {"Unbreakable", 5, ">"},
    };
    for (const auto& c : cases) EXPECT_EQ(FitWords(c.text, c.width, '>'), c.fitted) << c.text;
    const std::vector<std::string> lines = WrapWords("Please make the terminal at least 80 x 24, or press Esc to leave.", 60);
    EXPECT_EQ(lines, (std::vector<std::string>{"Please make the terminal at least 80 x 24, or press Esc to", "leave."}));
}

TEST(Glyphs, EveryTextComesOutGlyphByGlyph) {
    for (std::size_t length = 0; length <= 20; ++length) {
        for (std::size_t odd = 0; odd <= length; ++odd) {  // odd == length: all plain ASCII
            for (const char other : {'\x1B', '\x82', '\x7F', '\0'}) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('A' + i);
                if (odd < length) text[odd] = other;
                std::string expected;
                for (const char c : text) AppendUtf8(expected, Cp437Glyph(static_cast<std::uint8_t>(c)));
                ASSERT_EQ(Cp437ToUtf8(text), expected) << "length " << length << ", byte " << odd;
            }
        }
    }
}

class ConsoleTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearCtrlBreak();
    }
    Screen screen;
    ScriptedKeys keys;
    NullDisplay display;
    Console console{screen, keys, display};
};

// The colours as the next text is written in them.
TEST_F(ConsoleTest, ColourRoutines) {
    const auto written = [&] {
        console.GotoXY(1, 1);
        console.Write("x");
        return screen.At(1, 1).attr;
    };
    const struct {
        int fore, back;
        std::uint8_t attr;
    } cases[] = {
        {14, 1, 0x1E}, {16 + 12, 0, 0x8C}, {31, 7, 0xFF}, {32, 0, 0x03}, {-1, 0, 0x03},
        {15, 9, 0x1F}, {15, 15, 0x7F},     {15, 16, 0x0F}, {15, -1, 0x0F}, {0, 8, 0x00},
    };
    for (const auto& c : cases) {
        console.SetForeColor(7);
        console.SetBackColor(0);
        console.SetForeColor(static_cast<std::int16_t>(c.fore));
        console.SetBackColor(static_cast<std::int16_t>(c.back));
        EXPECT_EQ(written(), c.attr) << c.fore << '/' << c.back;
    }
    console.SetForeColor(20);  // blink survives a background change, the background a colour change
    console.SetBackColor(2);
    EXPECT_EQ(written(), 0xA4);
}

TEST_F(ConsoleTest, WindowWrapsScrollsAndClearsInItsColours) {
    FillScreen(screen, '.', 0x07);
    console.SetWindow(11, 3, 15, 4);  // five columns, two rows
    console.SetBackColor(1);
    console.SetForeColor(14);
    console.ClearWindow();
    EXPECT_EQ(Row(screen, 3, 10, 16), ".     .");
    EXPECT_EQ(screen.At(11, 3).attr, 0x1E);
    console.Write("abcdefg");  // wraps after five
    EXPECT_EQ(Row(screen, 3, 11, 15), "abcde");
    EXPECT_EQ(Row(screen, 4, 11, 15), "fg   ");
    EXPECT_EQ(screen.CursorX(), 13);
    console.Write("hij");  // fills row 2 exactly: the window scrolls
    EXPECT_EQ(Row(screen, 3, 11, 15), "fghij");
    EXPECT_EQ(Row(screen, 4, 11, 15), "     ");
    EXPECT_EQ(screen.CursorY(), 4);
    console.LineEnd();  // at the bottom: scrolls again
    EXPECT_EQ(Row(screen, 3, 11, 15), "     ");
    EXPECT_EQ(Row(screen, 2), std::string(80, '.'));
    EXPECT_EQ(Row(screen, 5), std::string(80, '.'));
    EXPECT_EQ(screen.CursorX(), 11);
    EXPECT_EQ(screen.CursorY(), 4);
    console.GotoXY(9, 1);  // outside the window: ignored
    EXPECT_EQ(screen.CursorX(), 11);
}

// Clearing only the rows written since the last clear leaves the window as a whole clear
// would: after lines, after a scroll, after the colours changed.
TEST_F(ConsoleTest, ClearingTheWrittenRowsIsAWholeClear) {
    const struct {
        const char* name;
        int lines;
        PcColour backAfter;
    } cases[] = {{"three lines", 3, kBlack}, {"a scroll", 30, kBlack}, {"another background", 2, kBlue}};
    for (const auto& c : cases) {
        Screen whole, written;
        for (Screen* s : {&whole, &written}) {
            FillScreen(*s, '#', 0x4E);
            Console con(*s, keys, display);
            con.SetWindow(1, 2, 80, 25);
            con.SetBackColor(kBlack);
            con.ClearWindow();
            for (int i = 0; i < c.lines; ++i) con.WriteLine("line " + std::to_string(i));
            con.SetBackColor(c.backAfter);
            if (s == &whole) {
                con.ClearWindow();
            } else {
                con.ClearWrittenRows();
            }
            con.WriteLine("after");
        }
        for (int y = 1; y <= Screen::kHeight; ++y) {
            for (int x = 1; x <= Screen::kWidth; ++x) ASSERT_EQ(whole.At(x, y), written.At(x, y)) << c.name << " at " << x << "," << y;
        }
    }
}

TEST_F(ConsoleTest, ControlBytesAreCharacters) {
    console.Write("a\x1b[2J\r\n\a\b");
    EXPECT_EQ(Row(screen, 1, 1, 9), "a\x1b[2J\r\n\a\b");
    EXPECT_EQ(screen.CursorX(), 10);
}

TEST_F(ConsoleTest, ReadLineEchoesAndTakesBackWithBackspace) {
    keys.AddText("ab");
    keys.Add({kKeyBackspace, 'c', kKeyLeft, kKeyBackspace, kKeyBackspace, kKeyBackspace, 'x', kKeyEnter, 'z'});
    console.Write(">");
    EXPECT_EQ(console.ReadLine(), "x");
    EXPECT_EQ(Row(screen, 1, 1, 4), ">x  ");
    EXPECT_EQ(screen.CursorY(), 2);
    EXPECT_EQ(screen.CursorX(), 1);
    EXPECT_TRUE(console.KeyPressed());
    EXPECT_EQ(keys.Left(), 1u);  // the test for a key leaves it waiting
}

TEST(ConsoleBreak, ActedOnAtTheNextOperation) {
    const auto stopAfter = [](auto operation) {
        Screen screen;
        ScriptedKeys keys{'a', 'b'};
        NullDisplay display;
        Console console(screen, keys, display);
        console.Write("xy");
        NoteCtrlBreak();
        EXPECT_TRUE(console.KeyPressed());  // a test for a key does not act on it
        EXPECT_FALSE(console.Stopped());
        operation(console);
        EXPECT_EQ(Row(screen, 1, 1, 4), "xy^C");
        EXPECT_EQ(keys.Left(), 0u);  // the keys waiting are thrown away
        return console.Stopped().value_or(RunEnd{-1}).status;
    };
    EXPECT_EQ(stopAfter([](Console& c) { c.Write("z"); }), 255);
    EXPECT_EQ(stopAfter([](Console& c) { c.ReadLine(); }), 255);
    EXPECT_EQ(stopAfter([](Console& c) { c.LineEnd(); }), 255);

    Screen screen;
    ScriptedKeys keys{'a', ScriptedKeys::kKeyBreak, 'b'};
    NullDisplay display;
    Console console(screen, keys, display);
    EXPECT_EQ(console.ReadLine(), "a");
    ASSERT_TRUE(console.Stopped());
    EXPECT_EQ(console.Stopped()->status, 255);
    // Stopped, the console writes nothing more and gives no key.
    console.WriteLine("z");
    console.ClearWindow();
    EXPECT_FALSE(console.ReadKey());
    EXPECT_EQ(Row(screen, 1, 1, 3), "a^C");
    EXPECT_EQ(screen.CursorX(), 1);
    EXPECT_EQ(screen.CursorY(), 2);
}

// An end signal stops the console at its next clear, key test or key wait, with 128 + it and
// no "^C"; the keys waiting stay, as nothing reads them.
TEST(ConsoleEndSignal, StopsWithItsStatus) {
    Screen screen;
    ScriptedKeys keys{'a'};
    NullDisplay display;
    Console console(screen, keys, display);
    console.Write("xy");
    noted::termination = SIGTERM;
    EXPECT_FALSE(console.KeyPressed());
    noted::termination = 0;
    ASSERT_TRUE(console.Stopped());
    EXPECT_EQ(console.Stopped()->status, 128 + SIGTERM);
    EXPECT_FALSE(console.ReadFormKey());
    EXPECT_EQ(console.ReadLine(), "");
    console.ClearWindow();
    EXPECT_EQ(Row(screen, 1, 1, 3), "xy ");
    EXPECT_EQ(keys.Left(), 1u);
}

}  // namespace
}  // namespace nv
