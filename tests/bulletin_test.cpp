// The score bulletins: their bytes for a small game against lines written out by hand, the ANSI
// file as a terminal emulator shows it, and the files a night leaves beside USER.NRV.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bulletin/bulletin.h"
#include "config/configrecord.h"
#include "console/cp437.h"
#include "record/accountrecord.h"
#include "inspector/dumps.h"
#include "tests/ptyharness.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;
using namespace account_field;

AccountRecord Account(std::string_view name, int state, const char* balance, const char* safeDeposit) {
    return AccountOf({.name = name, .state = state, .balance = balance, .safeDeposit = safeDeposit});
}

// Two players tied (by name, case aside), a name of all 25 characters, one with code page 437
// letters and an escape sequence, an account out of service (counted in the money only).
const AccountRecord kGame[] = {
    Account("bryn", 1, "1000", "750.25"),
    Account("Bj\x94rn \x1b[31m", 2, "20.5", "0"),
    Account("Old", 0, "99", "1"),
    Account("Wilhelmina Stormcrow-Ashe", 1, "500", "0.1"),
    Account("Aldric", 1, "1500.25", "250"),
};
const BulletinHeading kHeading{"THE ANVIL", "2027-01-04"};

Standings StandingsOf(std::span<const AccountRecord> records, int top = kBulletinTop) {
    Standings standings(top);
    for (std::size_t i = 0; i < records.size(); ++i) standings.Take(static_cast<std::int64_t>(i), records[i]);
    return standings;
}

std::string Joined(std::initializer_list<std::string_view> lines) {
    std::string all;
    for (const std::string_view line : lines) (all += line) += "\r\n";
    return all;
}

const std::string kDoubleRule(77, '\xCD'), kSingleRule(77, '\xC4');

TEST(Bulletin, PlainFileByHand) {
    EXPECT_EQ(BulletinText(StandingsOf(kGame), BulletinStyle::ascii, kHeading),
              Joined({
                  " Norvane's top players at THE ANVIL                                 2027-01-04",
                  " =============================================================================",
                  " Rank  Player                           In hand   Safe deposit       Net worth",
                  " -----------------------------------------------------------------------------",
                  "    1  Aldric                           1500.25         250.00         1750.25",
                  "    2  bryn                             1000.00         750.25         1750.25",
                  "    3  Wilhelmina Stormcrow-Ashe         500.00           0.10          500.10",
                  "    4  Bj\x94rn ?[31m                        20.50           0.00           20.50",
                  " -----------------------------------------------------------------------------",
                  " Players: 4    Money in the game: 4121.10",
              }));
}

TEST(Bulletin, AnsiFileByHand) {
    const std::string title = "\x1b[0;1;33m Norvane's top players at \x1b[0;1;37mTHE ANVIL\x1b[0;1;36m" + std::string(33, ' ') +
                              "2027-01-04\x1b[0m";
    const std::string doubleRule = "\x1b[0;36m " + kDoubleRule + "\x1b[0m", singleRule = "\x1b[0;36m " + kSingleRule + "\x1b[0m";
    EXPECT_EQ(BulletinText(StandingsOf(kGame, 2), BulletinStyle::ansi, kHeading),
              Joined({
                  title,
                  doubleRule,
                  "\x1b[0;1;37m Rank  Player                           In hand   Safe deposit       Net worth\x1b[0m",
                  singleRule,
                  "\x1b[0;36m    1\x1b[0;1;33m  Aldric                   \x1b[0;32m        1500.25         250.00"
                  "\x1b[0;1;32m         1750.25\x1b[0m",
                  "\x1b[0;36m    2\x1b[0;1;33m  bryn                     \x1b[0;32m        1000.00         750.25"
                  "\x1b[0;1;32m         1750.25\x1b[0m",
                  singleRule,
                  "\x1b[0;37m Players: \x1b[0;1;37m4\x1b[0;37m    Money in the game: \x1b[0;1;37m4121.10\x1b[0m",
              }) + "\x1b[0m");
}

// No player: the title, and one line that says so. An amount too wide for its column is a mark,
// never another number cut from it.
TEST(Bulletin, EmptyGameAndAmountsPastTheirColumns) {
    const AccountRecord nobody[] = {Account("Old", 0, "5", "0")};
    EXPECT_EQ(BulletinText(StandingsOf(nobody), BulletinStyle::ascii, {"", "2027-01-04"}),
              Joined({" Norvane's top players                                              2027-01-04",
                      " =============================================================================",
                      " No one plays yet: the game has no players."}));
    const AccountRecord rich[] = {Account("Midas", 1, "20000000000", "-19999999999")};
    const std::string text = BulletinText(StandingsOf(rich), BulletinStyle::ascii, kHeading);
    EXPECT_NE(text.find("\r\n    1  Midas                      *************  *************            1.00\r\n"), std::string::npos) << text;
}

// What nvdump shows of a bulletin: colours kept, every other escape dropped (a string's to its
// end), control bytes as their glyphs, CR LF as the line end, nothing after a Ctrl-Z.
TEST(Bulletin, ShownAsATerminalShowsIt) {
    const struct {
        std::string_view file, shown;
    } cases[] = {
        {"\x1b[1;31mRed\x1b[0m\r\n", "\x1b[1;31mRed\x1b[0m\n\x1b[0m"},
        {"A\x1b[2JB\x1b[10;1HC\x1b[?25lD\x1b[38:5:1mE\x1b" "cF", "ABCDEF\n"},
        {"A\x1b]0;title\aB\x1bP+q\x1b\\C\x1b]2;no end", "ABC\n"},
        {"\xC9\xCD\xBB \x07\x08\x0c\rx\n", "\u2554\u2550\u2557 \u2022\u25D8\u2640\u266Ax\n"},
        {"Done\r\n\x1aSAUCE00 and more", "Done\n"},
    };
    ScratchDir scratch("bulletin-shown");
    for (const auto& c : cases) {
        const fs::path file = scratch.Path() / "TEST.ANS";
        std::ofstream(file, std::ios::binary) << c.file;
        std::ostringstream out, err;
        EXPECT_EQ(ShowBulletinFile(file.string(), true, out, err), 0);
        EXPECT_EQ(out.str(), c.shown) << c.file;
    }
}

class BulletinNight : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream user(dir_ / "USER.NRV", std::ios::binary);
        for (const AccountRecord& r : kGame) user.write(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
        user.close();
        ASSERT_EQ(::chmod((dir_ / "USER.NRV").c_str(), 0640), 0);
        ConfigRecord config = DefaultConfigRecord();
        SetShortString(config.bytes, config_field::kBbsName, "THE ANVIL");
        std::ofstream(dir_ / "CONFIG.NRV", std::ios::binary).write(reinterpret_cast<const char*>(config.bytes.data()), config.bytes.size());
    }
    ChildResult Shell(const std::string& line) const { return RunShell("cd '" + dir_.string() + "' && " + line); }
    ScratchDir scratch_{"bulletin-night"};
    const fs::path dir_ = scratch_.Path();
};

// A quiet night: the night's line alone on standard output, nothing on standard error, and the
// bulletins in the folder named, as USER.NRV's mode, the bytes nvdump gives for the file now.
TEST_F(BulletinNight, AQuietNightLeavesTheBulletins) {
    fs::create_directory(dir_ / "bbs");
    const ChildResult night = Shell("'" NV_NVMAINT "' --quiet --bulletins bbs --top 3 </dev/null 2>err.txt");
    EXPECT_EQ(night.exitStatus, 0);
    EXPECT_TRUE(night.output.starts_with("the night begun ")) << night.output;
    EXPECT_NE(night.output.find(" served 4 of 5 accounts of " + dir_.string() + "/USER.NRV: interest paid "), std::string::npos);
    EXPECT_EQ(night.output.find('\n'), night.output.size() - 1) << night.output;
    EXPECT_EQ(WithoutLogNote(FileBytes(dir_ / "err.txt")), "");
    for (const auto& [style, name] : {std::pair{"ansi", "SCORES.ANS"}, std::pair{"ascii", "SCORES.ASC"}}) {
        const std::string bytes = FileBytes(dir_ / "bbs" / name);
        EXPECT_NE(bytes.find("Norvane's top players at "), std::string::npos) << name;
        EXPECT_EQ(Shell("'" NV_NVDUMP "' --bulletin " + std::string(style) + " --top 3 USER.NRV").output, bytes) << name;
        struct stat st;
        ASSERT_EQ(::stat((dir_ / "bbs" / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
    EXPECT_FALSE(fs::exists(dir_ / "SCORES.ANS"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "bbs"), fs::directory_iterator()), 2);  // no temporary left
}

// The ANSI file on a terminal: the raw bytes, code page 437 taken to their glyphs, drive a real
// terminal emulator (80 columns), read cell by cell; nvdump's view of the file shows the same
// cells in the same colours.
TEST_F(BulletinNight, TheAnsiFileOnATerminal) {
    ASSERT_EQ(Shell("'" NV_NVMAINT "' </dev/null >/dev/null 2>&1").exitStatus, 0);
    std::string asUtf8;
    for (const char c : FileBytes(dir_ / "SCORES.ANS")) {
        if (static_cast<std::uint8_t>(c) < 0x80) {
            asUtf8 += c;
        } else {
            AppendUtf8(asUtf8, Cp437Glyph(static_cast<std::uint8_t>(c)));
        }
    }
    std::ofstream(dir_ / "shown.txt", std::ios::binary) << asUtf8;
    PtySession raw({"/bin/sh", "-c", "stty -onlcr; cat shown.txt"}, dir_.string());
    ASSERT_EQ(raw.WaitExit(), 0);
    PtySession viewer({NV_NVDUMP, "SCORES.ANS"}, dir_.string());
    ASSERT_EQ(viewer.WaitExit(), 0);

    EXPECT_EQ(raw.Row(1), " Norvane's top players at THE ANVIL" + std::string(33, ' ') + HeadingBeside("USER.NRV", "test").date);
    EXPECT_EQ(raw.Row(2), Cp437ToUtf8(" " + kDoubleRule));
    EXPECT_EQ(raw.Row(8).substr(0, 19), "    4  Bj\u00F6rn ?[31m");
    EXPECT_TRUE(raw.Row(10).starts_with(" Players: 4    Money in the game: ")) << raw.Row(10);
    EXPECT_EQ(raw.Row(11), "");
    const struct {
        int x, y;
        int fg;
        bool bold;
    } cells[] = {
        {2, 1, 3, true},     // the title: yellow, bright
        {27, 1, 7, true},    // the BBS's name: white, bright
        {69, 1, 6, true},    // the date: cyan, bright
        {2, 2, 6, false},    // the rules: cyan
        {2, 3, 7, true},     // the header
        {5, 5, 6, false},    // a rank
        {8, 5, 3, true},     // a name
        {44, 5, 2, false},   // in hand: green
        {78, 5, 2, true},    // net worth: green, bright
        {2, 10, 7, false},   // the totals
    };
    for (const auto& c : cells) {
        const SeenCell cell = raw.At(c.x, c.y);
        EXPECT_EQ(cell.fg, c.fg) << c.x << ',' << c.y;
        EXPECT_EQ(cell.bold, c.bold) << c.x << ',' << c.y;
    }
    EXPECT_EQ(raw.At(79, 5).ch, U' ');
    EXPECT_EQ(raw.At(79, 5).fg, -1);  // reset at the line's end
    for (int y = 1; y <= 11; ++y) {
        for (int x = 1; x <= 80; ++x) {
            const SeenCell a = raw.At(x, y), b = viewer.At(x, y);
            EXPECT_TRUE(a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold) << "nvdump differs at " << x << ',' << y;
        }
    }
}

}  // namespace
}  // namespace nv::test
