// The nightly run on an in-memory screen with scripted keys, over real files in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "store/accountfile.h"
#include "store/nightclock.h"
#include "record/shortstring.h"
#include "maint/nightlyrun.h"
#include "program/programend.h"
#include "tests/failingdisk.h"
#include "tests/nightreference.h"
#include "tests/testsupport.h"
#include "testing/scriptedkeys.h"
#include "testing/nulldisplay.h"

namespace nv {
namespace {

namespace fs = std::filesystem;
using namespace account_field;

// Expected amounts pass through the same conversion as the stored ones, so tests can compare exact
// six-byte encodings with no rounding between them.
Real6 Value(const char* text) { return Real6FromText(text).value; }

// An account whose every byte no field names is the game's.
AccountRecord Account(std::string_view name, int state, const char* balance, const char* safe, const char* rate) {
    return test::AccountOf({.name = name, .state = state, .balance = balance, .safeDeposit = safe, .rate = rate, .game = 3});
}

// Keys that show up only after the run has asked for a waiting key `delay` times; the screen
// is kept at every wait.
class TimedKeys : public ScriptedKeys {
public:
    TimedKeys(const Screen& screen, int delay, std::initializer_list<int> codes)
        : ScriptedKeys(codes), screen_(screen), delay_(delay) {}
    // Each call uses up one unit of delay, so a delay of 4 answers no four times and consults the
    // script from the fifth call on. A delay of 0 offers the first key at once.
    bool KeyWaiting() override { return delay_-- <= 0 && ScriptedKeys::KeyWaiting(); }
    std::optional<Key> ReadKey() override {
        // The copy is taken before the key is handed over, so it shows what the user would be
        // looking at while waiting. One entry is added for each key read, not for each pause.
        waits.push_back(screen_);
        return ScriptedKeys::ReadKey();
    }
    std::vector<Screen> waits;

private:
    const Screen& screen_;
    int delay_;
};

std::string Row(const Screen& s, int y) {
    const std::string text = test::CellText(s, 1, Screen::kWidth, y);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}
class NightlyRunTest : public ::testing::Test {
protected:
    void Lay(const std::vector<AccountRecord>& records, std::string_view tail = {}) {
        std::ofstream out(path_, std::ios::binary);
        for (const auto& r : records) out.write(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
        out << tail;
    }
    std::string Bytes() const { return test::FileBytes(path_); }
    AccountRecord RecordAt(int n) const {
        AccountRecord r;
        const std::string bytes = Bytes();
        std::copy_n(bytes.begin() + n * 308, 308, r.bytes.begin());
        return r;
    }
    RunEnd Run(TimedKeys& keys) {
        NullDisplay display;
        Console console(screen, keys, display);
        return RunNightly(console, path_);
    }
    Screen screen;
    test::ScratchDir scratch_{"nvmaint-test"};
    const fs::path dir_ = scratch_.Path();
    const std::string path_ = (dir_ / "USER.NRV").string();
};

TEST_F(NightlyRunTest, ReportRowsAndColoursAtAWait) {
    // The escape sequence in the name must land in the cells as ordinary characters, as the
    // expected account row spells out, and not act as a colour change.
    Lay({Account("Bj\x94rn \x1b[31m", 1, "200", "100", "0.005")});
    // One Enter is spare: a second wait would take it and show up in the count below.
    TimedKeys keys(screen, 0, {kKeyEnter, kKeyEnter});
    Run(keys);
    ASSERT_EQ(keys.waits.size(), 1u);
    const Screen& s = keys.waits[0];
    EXPECT_EQ(Row(s, 1), " Norvane Maintenance Program                               Version 2.10");
    EXPECT_EQ(s.At(2, 1).attr, 0x1E);
    // The last column is blank but still blue, which proves the title bar is painted to the edge
    // and not just behind its text.
    EXPECT_EQ(s.At(80, 1), (Cell{' ', 0x17}));
    EXPECT_EQ(s.At(60, 1).attr, 0x1B);
    EXPECT_EQ(s.At(68, 1).attr, 0x1C);
    const struct {
        const char* text;
        // Only the first cell of each colour is checked. In the first row the record number sits
        // at column 19, after the 18 characters of "Processing Record ".
        std::vector<std::pair<int, std::uint8_t>> colours;  // (first column, attribute)
    } rows[] = {
        {"Processing Record 0 out of 1", {{1, 0x01}, {19, 0x05}, {20, 0x01}, {28, 0x02}}},
        {"Account: Bj\x94rn \x1b[31m", {{1, 0x03}}},
        {"Cnt Balance      :     200.00", {{1, 0x02}}},
        {"0.00500 % Interest:       1.00", {{1, 0x0F}}},
        {"New Balance      :     201.00", {{1, 0x0E}}},
        {"Safe Deposit Bal :     100.00", {{1, 0x0A}}},
        {"Safe Charge      :       4.00", {{1, 0x07}}},
        {"Resetting Daily Turns to 0", {{1, 0x02}}},
    };
    int y = 2;
    for (const auto& row : rows) {
        EXPECT_EQ(Row(s, y), row.text) << "row " << y;
        for (const auto& [x, attr] : row.colours) EXPECT_EQ(s.At(x, y).attr, attr) << x << ',' << y;
        ++y;
    }
    EXPECT_EQ(s.CursorX(), 1);
    // Eight report lines fill rows 2 to 9, so the cursor rests at the start of row 10.
    EXPECT_EQ(s.CursorY(), 10);
    // The end: the whole screen cleared on black in the last text colour, cursor home.
    EXPECT_EQ(screen.At(2, 1), (Cell{' ', 0x02}));
    EXPECT_EQ(screen.CursorY(), 1);

    const AccountRecord after = RecordAt(0);
    // The first byte is the exponent with a bias of 129 and the last holds the top mantissa bits:
    // 0x88 gives 2^7, and 0x49 gives 1 + 73/128, so 128 * 1.5703125 = 201.
    EXPECT_EQ(test::HexOf(GetReal6(after.bytes, kBalance)), "880000000049");   // 201
    EXPECT_EQ(test::HexOf(GetReal6(after.bytes, kSafeDeposit)), "870000000040");  // 96
}

// A balance of 0 or below earns nothing though its interest is shown (-0.50 for -50), and a
// safe deposit of 0 or below gets no charge line: the turns line follows it directly.
TEST_F(NightlyRunTest, NoInterestBelowZeroAndNoChargeLineWithoutASafeDeposit) {
    Lay({Account("Owes", 1, "-50", "0", "0.01"), Account("Empty", 1, "0", "-5", "0.01")});
    TimedKeys keys(screen, 0, {kKeyEnter, kKeyEnter, kKeyEnter});
    Run(keys);
    ASSERT_EQ(keys.waits.size(), 2u);
    const struct {
        const char* rows[7];  // rows 3 to 9 of the screen, each in its colour
    } reports[] = {
        {{"Account: Owes", "Cnt Balance      :     -50.00", "0.01000 % Interest:      -0.50",
          "New Balance      :     -50.00", "Safe Deposit Bal :       0.00", "Resetting Daily Turns to 0", ""}},
        {{"Account: Empty", "Cnt Balance      :       0.00", "0.01000 % Interest:       0.00",
          "New Balance      :       0.00", "Safe Deposit Bal :      -5.00", "Resetting Daily Turns to 0", ""}},
    };
    const std::uint8_t colours[] = {0x03, 0x02, 0x0F, 0x0E, 0x0A, 0x02};
    for (std::size_t n = 0; n < 2; ++n) {
        const Screen& s = keys.waits[n];
        // The seventh entry is empty and has no colour: it checks that nothing is drawn below the
        // turns line.
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(Row(s, 3 + i), reports[n].rows[i]) << "account " << n << ", row " << 3 + i;
            if (i < 6) {
                EXPECT_EQ(s.At(1, 3 + i).attr, colours[i]) << "account " << n << ", row " << 3 + i;
            }
        }
        // Without the charge line the report is one row shorter, so the cursor stops at 9 instead
        // of 10.
        EXPECT_EQ(s.CursorY(), 9);
    }
    EXPECT_EQ(test::HexOf(GetReal6(RecordAt(0).bytes, kBalance)), test::HexOf(Value("-50")));
    EXPECT_EQ(test::HexOf(GetReal6(RecordAt(1).bytes, kSafeDeposit)), test::HexOf(Value("-5")));
}

TEST_F(NightlyRunTest, OnlyTheThreeFieldsOfServicedRecordsChange) {
    // The state is read as signed: 0, -1 and -128 are passed over, while 1 and 127 are serviced.
    // That makes records 3 and 4 the ones that may change.
    const std::vector<AccountRecord> records = {
        Account("Zero state", 0, "100", "100", "0.01"),   Account("Minus one", -1, "100", "100", "0.01"),
        Account("Minus 128", -128, "100", "100", "0.01"), Account("One", 1, "0", "-5", "0.01"),
        Account("Max", 127, "-50", "0", "0.01"),
    };
    // The 100 extra bytes are too few for a sixth record and must come through untouched.
    Lay(records, std::string(100, '\xEE'));
    const std::string before = Bytes();
    TimedKeys keys(screen, 1000, {});
    Run(keys);
    const std::string after = Bytes();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::size_t offset = i % 308;
        const bool serviced = i / 308 >= 3 && i / 308 < 5;
        // Two adjacent six-byte amounts fill offsets 26 to 37, and the turns take the two bytes at
        // 292. In record 4 the first byte allowed to differ is 4 * 308 + 26 = 1258.
        const bool mayChange = serviced && ((offset >= 26 && offset < 38) || offset == 292 || offset == 293);
        if (!mayChange) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    // The fill pattern leaves 255 and 6 in these two bytes, so zeros here can only come from the
    // reset.
    for (const int n : {3, 4}) {
        EXPECT_EQ(RecordAt(n).bytes[292], 0);
        EXPECT_EQ(RecordAt(n).bytes[293], 0);
    }
    EXPECT_EQ(test::HexOf(GetReal6(RecordAt(4).bytes, kBalance)), test::HexOf(Value("-50")));
    EXPECT_TRUE(keys.waits.empty());
}

TEST_F(NightlyRunTest, PauseFromTheRecordThatFindsAKeyAndOnlyAfterServicedOnes) {
    std::vector<AccountRecord> records;
    for (int i = 0; i < 8; ++i) records.push_back(Account("A", i == 5 ? 0 : 1, "10", "0", "0.01"));
    Lay(records);
    // The key turns up at record 4; its first line is "q", then each wait takes an Enter.
    TimedKeys keys(screen, 4, {'q', kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
    Run(keys);
    // Records 4, 6 and 7 wait (5 is skipped): the first line read holds "q", Enter, then two Enters.
    EXPECT_EQ(keys.Left(), 1u);
    // The line with "q" takes two key reads at record 4, so the snapshots outnumber the pauses;
    // only the first and last are compared.
    ASSERT_GE(keys.waits.size(), 2u);
    EXPECT_EQ(Row(keys.waits[0], 2), "Processing Record 4 out of 8");
    EXPECT_EQ(Row(keys.waits.back(), 2), "Processing Record 7 out of 8");
}

TEST_F(NightlyRunTest, FilesWithNoRecordsAreLeftAsTheyAre) {
    // 307 is one byte short of a record, the longest file that still has nothing to service.
    for (const std::size_t size : {std::size_t{0}, std::size_t{307}}) {
        Lay({}, std::string(size, 'x'));
        TimedKeys keys(screen, 0, {'k'});
        Run(keys);
        EXPECT_EQ(Bytes(), std::string(size, 'x'));
    }
    // A missing file must stay missing: the run may not create it while trying to open it.
    fs::remove(path_);
    TimedKeys keys(screen, 0, {});
    Run(keys);
    EXPECT_FALSE(fs::exists(path_));

    Lay({Account("Read only", 1, "100", "100", "0.01")});
    const std::string before = Bytes();
    ::chmod(path_.c_str(), 0444);  // read-only to root too
    Run(keys);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(NightlyRunTest, ADirectoryIsNoFileAndALinkIsFollowed) {
    fs::create_directory(path_);
    TimedKeys none(screen, 0, {});
    Run(none);  // nothing to open: nothing serviced, nothing made
    EXPECT_TRUE(fs::is_directory(path_));
    // This also fails if the run left something inside, as a directory that is not empty cannot be
    // removed this way.
    fs::remove(path_);

    const std::string target = (dir_ / "accounts.dat").string();
    {
        std::ofstream out(target, std::ios::binary);
        const AccountRecord r = Account("Linked", 1, "100", "0", "0.01");
        out.write(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    // The relative target is resolved from the link's own folder, not from the working directory
    // of the test.
    fs::create_symlink("accounts.dat", path_);
    const std::string before = Bytes();
    Run(none);
    // A run that wrote a new file and renamed it over the path would replace the link, and this
    // would catch it.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_NE(Bytes(), before);  // the file it points to was serviced
    EXPECT_EQ(test::HexOf(GetReal6(RecordAt(0).bytes, account_field::kBalance)), test::HexOf(Real6FromText("101").value));
}

TEST_F(NightlyRunTest, OverflowEndsWith205AndKeepsWhatWasWritten) {
    Lay({Account("First", 1, "100", "0", "0.01"), Account("Huge", 1, "1E38", "0", "2"),
         Account("Later", 1, "100", "0", "0.01")});
    const std::string before = Bytes();
    TimedKeys keys(screen, 1000, {});
    const RunEnd end = Run(keys);
    EXPECT_EQ(end.status, 205);
    EXPECT_TRUE(end.lastLine.starts_with("Runtime error 205 at ")) << end.lastLine;
    const std::string after = Bytes();
    EXPECT_NE(after.substr(0, 308), before.substr(0, 308));
    EXPECT_EQ(after.substr(308), before.substr(308));
}

// Records on a sector the disk cannot give back: told as one run with the system's reason, left
// as they were; the records around them are served as any night serves them, and the night
// keeps no copy of a file it could not read whole.
TEST_F(NightlyRunTest, RecordsThatCannotBeReadAreToldAndLeft) {
    Lay({Account("First", 1, "100", "0", "0.01"), Account("Second", 1, "200", "50", "0.01"),
         Account("Third", 1, "300", "0", "0.02"), Account("Fourth", 1, "400", "10", "0.01")});
    const std::string before = Bytes(), served = test::ReferenceNight(before).value();
    std::string said;
    {
        const test::FailingReadDisk failing(path_, test::ReadsOfBytes(308, 3 * 308));
        TimedKeys keys(screen, 1000, {});
        ::testing::internal::CaptureStderr();
        Run(keys);
        RunLastActs();
        said = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(said.find("nvmaint: records 1 to 2 of USER.NRV could not be read (input/output error); they were left as "
                        "they were."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("(the file could not be read whole): this night keeps no copy of the file it found."),
              std::string::npos)
        << said;
    const std::string after = Bytes();
    EXPECT_EQ(after.substr(308, 2 * 308), before.substr(308, 2 * 308));
    EXPECT_EQ(after.substr(0, 308), served.substr(0, 308));
    EXPECT_EQ(after.substr(3 * 308), served.substr(3 * 308));
}

// The night's line in the system log holds what an independent reckoning of the same night
// gives: the accounts served of all, the interest paid (where the balance was above 0), the
// charges taken (where the safe deposit was), the money in the game before and after, each
// the exact sum at two decimals.
TEST_F(NightlyRunTest, TheSystemLogHasTheNightsNumbers) {
    const std::string original = test::NightFixture(), night = test::ReferenceNight(original).value();
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << original;
    std::vector<std::string> lines;
    TimedKeys keys(screen, 0, {});
    NullDisplay display;
    Console console(screen, keys, display);
    ASSERT_EQ(RunNightly(console, path_, {.log = [&](const std::string& line) { lines.push_back(line); }}).status, 0);
    RunLastActs();
    ASSERT_EQ(lines.size(), 1u);

    // Amounts added in long double (64 bits of mantissa hold these sums exactly), the products
    // worked out from the number format's rules apart from the program.
    const auto real = [](const std::string& file, std::size_t n, std::size_t at) {
        Real6 x;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(n * 308 + at), 6, x.bytes.begin());
        return x;
    };
    const auto text = [](long double sum) {
        char out[64];
        std::snprintf(out, sizeof out, "%.2Lf", sum);
        return std::string(out);
    };
    long double balancesBefore = 0, safeBefore = 0, balancesAfter = 0, safeAfter = 0, interest = 0, charges = 0;
    int served = 0;
    const Real6 charge = Real6FromText("0.04").value;
    for (std::size_t n = 0; n < original.size() / 308; ++n) {
        balancesBefore += Real6AsDouble(real(original, n, 26));
        safeBefore += Real6AsDouble(real(original, n, 32));
        balancesAfter += Real6AsDouble(real(night, n, 26));
        safeAfter += Real6AsDouble(real(night, n, 32));
        if (static_cast<std::int8_t>(original[n * 308 + 277]) <= 0) continue;
        ++served;
        const Real6 balance = real(original, n, 26), safe = real(original, n, 32);
        if (Real6AsDouble(balance) > 0) interest += Real6AsDouble(test::ReferenceMul(balance, real(original, n, 38)).value());
        if (Real6AsDouble(safe) > 0) charges += Real6AsDouble(test::ReferenceMul(safe, charge).value());
    }
    const std::string expected = " served " + std::to_string(served) + " of 24 accounts of " + fs::absolute(path_).string() +
                                 ": interest paid " + text(interest) + ", safe-deposit charges taken " + text(charges) +
                                 "; money in the game " + text(balancesBefore + safeBefore) + " (balances " +
                                 text(balancesBefore) + ", safe deposits " + text(safeBefore) + ") before, " +
                                 text(balancesAfter + safeAfter) + " (balances " + text(balancesAfter) +
                                 ", safe deposits " + text(safeAfter) + ") after.";
    EXPECT_TRUE(lines[0].starts_with("the night begun ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(expected)) << lines[0] << "\n" << expected;

    // A run stopped between its done mark and its line: the next run writes the line, once,
    // with the night's own totals, and pays nothing.
    const std::string journal = (fs::path(path_).parent_path() / "NIGHT.JNL").string();
    {
        std::fstream f(journal, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(8);
        f.put('D');
    }
    for (const std::size_t logged : {2u, 2u}) {
        ASSERT_EQ(RunNightly(console, path_, {.log = [&](const std::string& line) { lines.push_back(line); }}).status, 0);
        ASSERT_EQ(lines.size(), logged);
        EXPECT_EQ(lines.back(), lines.front());
        EXPECT_TRUE(Bytes() == night);
    }
}

// Whether a night is tonight's, at the edges of the rule: by the boot-time clock within a boot
// (the wall clock whatever it says), by the calendar across boots.
TEST(TonightTest, TheBootTimeClockWithinABootAndTheCalendarAcrossBoots) {
    constexpr std::int64_t kHour = 3600;
    const std::int64_t noon = [] {
        std::tm day{};
        day.tm_year = 127, day.tm_mon = 0, day.tm_mday = 4, day.tm_hour = 12, day.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&day));
    }();
    NightClock then{.wall = noon - 9 * kHour, .boot = {1, 2, 3}, .sinceBoot = 100 * kHour};  // 03:00
    const std::array<std::uint8_t, 16> otherBoot{9};
    const struct {
        const char* name;
        std::int64_t wall, sinceBoot;
        std::array<std::uint8_t, 16> boot;
        bool tonight;
    } cases[] = {
        {"a minute later", then.wall + 60, then.sinceBoot + 60, then.boot, true},
        {"an hour later", then.wall + kHour, then.sinceBoot + kHour, then.boot, true},
        {"19 h 59 min 59 s later", then.wall + 20 * kHour - 1, then.sinceBoot + 20 * kHour - 1, then.boot, true},
        {"20 h later", then.wall + 20 * kHour, then.sinceBoot + 20 * kHour, then.boot, false},
        {"24 h later, the wall clock set back 13 h", then.wall + 11 * kHour, then.sinceBoot + 24 * kHour, then.boot, false},
        {"5 min later, the wall clock 13 h ahead", then.wall + 13 * kHour, then.sinceBoot + 300, then.boot, true},
        {"another boot, the same day", then.wall + 20 * kHour, 60, otherBoot, true},
        {"another boot, the next day", then.wall + 21 * kHour + 60, 60, otherBoot, false},
        {"another boot, the day before", then.wall - 4 * kHour, 60, otherBoot, false},
        {"no boot told, the same day", then.wall + 20 * kHour, 60, {}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameNight(then, {.wall = c.wall, .boot = c.boot, .sinceBoot = c.sinceBoot}), c.tonight) << c.name;
    }
}

}  // namespace
}  // namespace nv
