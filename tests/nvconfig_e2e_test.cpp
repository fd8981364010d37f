// nvconfig as a sysop runs it: on a pseudo-terminal with keys as a terminal sends them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <vterm.h>

#include <filesystem>
#include <fstream>

#include "config/configrecord.h"
#include "tests/ptyharness.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kF10 = "\x1b[21~";

class NvconfigE2E : public ::testing::Test {
protected:
    fs::path File() const { return dir_ / "CONFIG.NRV"; }
    std::string Bytes() const { return FileBytes(File()); }
    // Past the banner, on the edit screen.
    void ToEditScreen(PtySession& s) {
        ASSERT_TRUE(s.WaitForText("Press RETURN to Continue..."));
        s.Send("\r");
        ASSERT_TRUE(s.WaitForText("F10 to EXIT and SAVE Configuration"));
        s.Settle(100);
    }
    ScratchDir scratch_{"nvconfig-e2e"};
    const fs::path dir_ = scratch_.Path();
};

TEST_F(NvconfigE2E, BannerThenDefaultsThenAnEditSavedWithF10) {
    PtySession s({NV_NVCONFIG}, dir_.string());
    ASSERT_TRUE(s.WaitForText("Press RETURN to Continue..."));
    s.Settle(100);
    ExpectSeen(s, "the banner", {
        {1, 1, "\u2592", kLightGrey, kBlack},
        {10, 4, "\u2554", kYellow, kBlue},
        {26, 6, "N", kWhite, kLightGrey},
        {26, 16, "Press RETURN to Continue...", kMagenta, kBlack},
    });

    ToEditScreen(s);
    EXPECT_EQ(s.Row(3), "\u2551    EXE File Path C:\\SLBBS\\NV\\\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7"
                        "              Roll Delay 30\u00b7            \u2551");
    EXPECT_EQ(s.Row(22), "\u2551        Full Path Name to Executable Program Files"
                         "                            \u2551");
    ExpectSeen(s, "the edit screen", {
        {6, 3, "E", kYellow, kMagenta},            // the focused label's hot letter
        {20, 3, "C:\\SLBBS", kYellow, kBlue},     // the focused field
        {54, 3, "R", kLightRed, kBlack},           // another label's hot letter
        {65, 3, "30", kBlack, kLightGrey},         // another field
    });
    EXPECT_EQ(s.CursorX(), 20);
    EXPECT_EQ(s.CursorY(), 3);

    s.Send("\x1bs");  // Alt+S
    s.Send("Sysop Jo");
    s.Send("\x1b[D\x1b[D");  // Left, Left
    s.Send("\x1b[2~X");      // Ins, then X inserted
    ASSERT_TRUE(s.WaitForText("Sysop XJo"));
    s.Send(kF10);
    ASSERT_TRUE(s.WaitForText("Return Exits..."));
    s.Settle(100);
    ExpectSeen(s, "the confirmation", {{1, 1, "Configuration file has been saved.", kYellow, kBlue}});
    s.Send("\r");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));

    ConfigRecord expected = DefaultConfigRecord();
    SetShortString(expected.bytes, config_field::kSysopName, "SYSOP XJO");
    SetShortString(expected.bytes, config_field::kBbsName, "THE CINDER");
    EXPECT_EQ(Bytes(), std::string(expected.bytes.begin(), expected.bytes.end()));
}

// On a terminal larger than 80 x 25 the screens stand at its top left, and every cell around
// them is black too, none in the terminal's own colours.
TEST_F(NvconfigE2E, ALargerTerminalIsBlackAroundTheScreens) {
    PtySession s({NV_NVCONFIG}, dir_.string(), {}, 30, 120);
    ASSERT_TRUE(s.WaitForText("Press RETURN to Continue..."));
    s.Settle(100);
    EXPECT_EQ(s.Unpainted(), "") << "the banner";
    ToEditScreen(s);
    EXPECT_EQ(s.Row(1).find("\u2554"), 0u) << s.Row(1);
    EXPECT_EQ(s.Unpainted(), "") << "the edit screen";
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
}

// Keys the form does not use arrive in the middle of an edit as terminals send them: none may
// end the form or lose the edit. The click comes in the X10 form although SGR reports were
// asked for, as tmux passes it on; keypad Enter (application mode) leaves the banner.
TEST_F(NvconfigE2E, UnknownKeysAndAnX10ClickInTheMiddleOfAnEdit) {
    for (const char* type : {"xterm-256color", "screen", "linux", "vt100"}) {
        fs::remove(File());
        PtySession s({NV_NVCONFIG}, dir_.string(), {std::string("TERM=") + type});
        ASSERT_TRUE(s.WaitForText("Press RETURN to Continue...")) << type;
        s.Send("\x1bOM");  // keypad Enter
        ASSERT_TRUE(s.WaitForText("F10 to EXIT and SAVE Configuration")) << type;
        s.Send("\x1bsJo");
        for (const char* key : {"\x1b[11~", "\x1bOP", "\x1b[[A", "\x1b[1;5C", "\x1b[1;2A", "\x1b[23~"}) s.Send(key);
        s.Send("\x1b[M 4'");  // a press at 20,7: the first cell of BBS Name
        s.Send("\x1b[M#4'");  // and its release
        s.Send("Q");
        ASSERT_TRUE(s.WaitForText("Qhe Cinder")) << type;
        s.Send(kF10);
        ASSERT_TRUE(s.WaitForText("Return Exits...")) << type;
        s.Send("\r");
        EXPECT_EQ(s.WaitExit(), 0) << type;
        ConfigRecord expected = DefaultConfigRecord();
        SetShortString(expected.bytes, config_field::kSysopName, "JO");
        SetShortString(expected.bytes, config_field::kBbsName, "QHE CINDER");
        EXPECT_EQ(Bytes(), std::string(expected.bytes.begin(), expected.bytes.end())) << type;
    }
}

TEST_F(NvconfigE2E, CursorShapeFollowsTheTypingMode) {
    PtySession s({NV_NVCONFIG}, dir_.string());
    ToEditScreen(s);
    EXPECT_EQ(s.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_TRUE(s.CursorVisible());
    s.Send("\x1b[2~");  // Ins
    s.Settle(100);
    EXPECT_EQ(s.CursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
    s.Send("\t");  // the next field types in overwrite mode again
    s.Settle(100);
    EXPECT_EQ(s.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
}

TEST_F(NvconfigE2E, ASmallTerminalShowsANoticeUntilItIsMadeLarger) {
    constexpr std::string_view kNotice = "Please make the terminal at least 80 x 24, or press Esc to leave.";
    PtySession s({NV_NVCONFIG}, dir_.string(), {}, 20, 70);
    ASSERT_TRUE(s.WaitForText(kNotice.substr(0, 40)));
    s.Send("\r");  // taken by nobody while the notice stands
    s.Settle(100);
    EXPECT_FALSE(s.ScreenHas("Press RETURN"));
    s.Resize(25, 80);
    ASSERT_TRUE(s.WaitForText("Press RETURN to Continue..."));
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("F10 to EXIT and SAVE Configuration"));
    s.Resize(24, 80);  // the two help rows become one
    ASSERT_TRUE(s.WaitForText("ESC Exit without saving / F10 to EXIT and SAVE"));
    s.Resize(23, 80);
    ASSERT_TRUE(s.WaitForText(kNotice.substr(0, 40)));
    s.Resize(25, 80);
    ASSERT_TRUE(s.WaitForText("F10 to EXIT and SAVE Configuration"));
    s.Settle(100);
    EXPECT_EQ(s.Row(3).substr(0, 20), "\u2551    EXE File Path");
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_FALSE(fs::exists(File()));

    // Esc leaves the notice itself, with nothing written.
    PtySession small({NV_NVCONFIG}, dir_.string(), {}, 20, 70);
    ASSERT_TRUE(small.WaitForText(kNotice.substr(0, 40)));
    small.Send("\x1b");
    EXPECT_EQ(small.WaitExit(), 0);
    EXPECT_TRUE(SameModes(small.ModesAtStart(), small.ModesNow()));
    EXPECT_FALSE(fs::exists(File()));
}

// The default size of most terminals: every screen works, the edit screen's help in one row.
TEST_F(NvconfigE2E, At80x24AnEditIsSaved) {
    PtySession s({NV_NVCONFIG}, dir_.string(), {}, 24, 80);
    ASSERT_TRUE(s.WaitForText("Press RETURN to Continue..."));
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("F10 to EXIT and SAVE"));
    s.Settle(100);
    EXPECT_EQ(s.Row(24), "TAB or ALT-Key switch fields / ESC Exit without saving / F10 to EXIT and SAVE");
    ExpectSeen(s, "the help row", {
        {1, 24, "TAB or ALT-Key", kLightBlue, kBlack},
        {58, 24, "F10 to EXIT and SAVE", kLightCyan, kBlack},
    });
    EXPECT_EQ(s.Row(23).substr(0, 3), "\u255a");
    s.Send("\x1bsSysop Jo");
    ASSERT_TRUE(s.WaitForText("Sysop Jo"));
    s.Send(kF10);
    ASSERT_TRUE(s.WaitForText("Return Exits..."));
    s.Send("\r");
    EXPECT_EQ(s.WaitExit(), 0);
    ConfigRecord expected = DefaultConfigRecord();
    SetShortString(expected.bytes, config_field::kSysopName, "SYSOP JO");
    SetShortString(expected.bytes, config_field::kBbsName, "THE CINDER");
    EXPECT_EQ(Bytes(), std::string(expected.bytes.begin(), expected.bytes.end()));
}

// LINES and COLUMNS left in the environment lose to the terminal's real size.
TEST_F(NvconfigE2E, TheRealSizeWinsOverStaleLinesAndColumns) {
    PtySession s({NV_NVCONFIG}, dir_.string(), {"LINES=20", "COLUMNS=60"}, 25, 80);
    ASSERT_TRUE(s.WaitForText("Press RETURN to Continue..."));
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("F10 to EXIT and SAVE Configuration"));
    EXPECT_TRUE(s.ScreenHas("TAB or ALT-Highlight Key to switch fields / ESC Exit without saving"));
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
}

TEST_F(NvconfigE2E, InvalidInputBoxOnTheTerminalThenEscLeavesNoFile) {
    PtySession s({NV_NVCONFIG}, dir_.string());
    ToEditScreen(s);
    s.Send("\x1br250\t");
    ASSERT_TRUE(s.WaitForText("Invalid Input!"));
    s.Settle(100);
    EXPECT_NE(s.Row(12).find("\u2551 1 - 200    "), std::string::npos);
    EXPECT_EQ(s.At(20, 12).ch, U'1');  // the box's frame at 18
    EXPECT_EQ(s.At(18, 7).fg, 9);  // light red on red
    EXPECT_EQ(s.At(18, 7).bg, 1);
    EXPECT_EQ(s.At(39, 14).ch, U'O');
    EXPECT_EQ(s.At(39, 14).fg, 11);
    EXPECT_EQ(s.At(39, 14).bg, 2);
    EXPECT_EQ(s.At(43, 14).ch, U'\u2584');
    s.Send("\r");
    s.Settle(300);
    EXPECT_FALSE(s.ScreenHas("Invalid Input!"));
    EXPECT_EQ(s.Row(12).substr(0, 3), "\u2551");
    EXPECT_EQ(s.CursorX(), 68);
    EXPECT_EQ(s.CursorY(), 3);
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(NvconfigE2E, EndSignalsAtTheFormGiveTheTerminalBackAndWriteNothing) {
    constexpr int kHangUp = -1;  // the terminal's side closed
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}, {SIGQUIT, 128 + SIGQUIT}, {kHangUp, 128 + SIGHUP}};
    for (const auto& c : cases) {
        PtySession s({NV_NVCONFIG}, dir_.string());
        ToEditScreen(s);
        s.Send("\x1bsChanged");
        ASSERT_TRUE(s.WaitForText("Changed"));
        if (c.signal == kHangUp) {
            s.HangUp();
        } else {
            ::kill(s.Pid(), c.signal);
        }
        EXPECT_EQ(s.WaitExit(), c.status) << c.signal;
        if (c.signal != kHangUp) {
            EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow())) << c.signal;
        }
        EXPECT_FALSE(fs::exists(File()));
    }
}

// The form reads its keys past the console: Ctrl-C there is only noted, and the form goes on.
// The console acts on the note at its next text output or line input, which after F10 comes
// once the file is saved; a clear is no output, so after Esc nothing acts on it.
TEST_F(NvconfigE2E, CtrlCOnTheFormIsNotedAndActedOnAfterIt) {
    const struct {
        const char* name;
        const char* keys;  // after Alt+S, "Changed" and Ctrl-C
        int status;
        bool saved;
    } cases[] = {
        {"then F10", "X\x1b[21~", 255, true},
        {"then Esc", "X\x1b", 0, false},
        {"in the invalid-input box", "\x1br250\t\x03\r\x1b", 0, false},
    };
    for (const auto& c : cases) {
        fs::remove(File());
        PtySession s({NV_NVCONFIG}, dir_.string());
        ToEditScreen(s);
        s.Send("\x1bsChanged");
        ASSERT_TRUE(s.WaitForText("Changed"));
        s.Send("\x03");
        s.Settle(100);
        EXPECT_TRUE(s.ScreenHas("F10 to EXIT and SAVE Configuration")) << c.name;
        for (const char* k = c.keys; *k != '\0'; ++k) {
            s.Send(std::string_view(k, 1));
            if (*k == '\t') {
                ASSERT_TRUE(s.WaitForText("Invalid Input!")) << c.name;
            }
        }
        if (c.saved) {
            ASSERT_TRUE(s.WaitForText("^C")) << c.name;
        }
        EXPECT_EQ(s.WaitExit(), c.status) << c.name;
        EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow())) << c.name;
        ASSERT_EQ(fs::exists(File()), c.saved) << c.name;
        if (c.saved) {
            EXPECT_TRUE(s.ScreenHas("Configuration file has been saved.")) << c.name;
            EXPECT_NE(Bytes().find("CHANGEDX"), std::string::npos) << c.name;
        }
    }
}

TEST_F(NvconfigE2E, EmptyFileEndsWithError100BeforeTheBanner) {
    std::ofstream(File(), std::ios::binary);
    PtySession s({NV_NVCONFIG}, dir_.string());
    EXPECT_EQ(s.WaitExit(), 100);
    EXPECT_TRUE(s.ScreenHas("Runtime error 100 at "));
    EXPECT_FALSE(s.ScreenHas("Press RETURN"));
    EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
    EXPECT_EQ(fs::file_size(File()), 0u);
}

// A file left in lower case by a DOS tool or a FAT copy is the one edited and saved; no second
// file beside it.
TEST_F(NvconfigE2E, AConfigFileInAnotherCaseIsLoadedAndSavedUnderItsName) {
    for (const char* name : {"config.nrv", "Config.Nrv"}) {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        ConfigRecord record = DefaultConfigRecord();
        SetShortString(record.bytes, config_field::kSysopName, "LOWER CASE");
        SetShortString(record.bytes, config_field::kBbsName, "THE CINDER");  // as a save stores it
        const std::string bytes(record.bytes.begin(), record.bytes.end());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        PtySession s({NV_NVCONFIG}, dir_.string());
        ToEditScreen(s);
        EXPECT_TRUE(s.ScreenHas("LOWER CASE")) << name;
        s.Send(kF10);
        ASSERT_TRUE(s.WaitForText("Return Exits..."));
        s.Send("\r");
        EXPECT_EQ(s.WaitExit(), 0);
        EXPECT_EQ(FileBytes(dir_ / name), bytes) << name;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << name;
    }
}

TEST_F(NvconfigE2E, WithoutATerminalItSaysSoAndTouchesNothing) {
    std::ofstream(File(), std::ios::binary) << std::string(320, 'q');
    const ChildResult r = RunShell("cd '" + dir_.string() + "' && '" NV_NVCONFIG "' </dev/null 2>&1");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.output.find("terminal"), std::string::npos);
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(Bytes(), std::string(320, 'q'));

    // On a terminal whose type is what keeps the form from running, the message names TERM.
    const struct {
        const char* term;
        const char* said;
    } cases[] = {
        {"TERM=dumb", "TERM=dumb cannot move the cursor"},
        {"TERM=", "TERM is not set"},
        {"TERM=no-such-terminal", "TERM=no-such-terminal is a terminal type this host does not know"},
    };
    for (const auto& c : cases) {
        PtySession t({NV_NVCONFIG}, dir_.string(), {c.term});
        EXPECT_EQ(t.WaitExit(), 1) << c.term;
        EXPECT_NE(t.Output().find(c.said), std::string::npos) << c.term << ": " << t.Output();
        EXPECT_NE(t.Output().find("for example TERM=xterm-256color."), std::string::npos) << c.term;
        EXPECT_EQ(Bytes(), std::string(320, 'q'));
    }
}

}  // namespace
}  // namespace nv::test
