// nvmaint as a sysop runs it: on a pseudo-terminal, and from a scheduler with no terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "program/runtimeerror.h"
#include "tests/nightreference.h"
#include "tests/ptyharness.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

class NvmaintE2E : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string command = "cd '" + dir_.string() + "' && '" NV_SAMPLE "' USER.NRV";
        ASSERT_EQ(std::system(command.c_str()), 0);
        original_ = Bytes();
    }
    std::string Bytes() const { return FileBytes(dir_ / "USER.NRV"); }
    ScratchDir scratch_{"nvmaint-e2e"};
    const fs::path dir_ = scratch_.Path();
    std::string original_;
};

TEST_F(NvmaintE2E, PauseScreenThenCtrlCKeepsEarlierRecords) {
    PtySession s({NV_NVMAINT}, dir_.string());
    s.Send("x");  // waiting before the first record: the pause is on from record 0
    ASSERT_TRUE(s.WaitForText("Resetting Daily Turns to 0"));
    s.Settle(100);
    EXPECT_EQ(s.Row(1), " Norvane Maintenance Program                               Version 2.10");
    EXPECT_EQ(s.At(1, 1).bg, 4);
    EXPECT_EQ(s.At(2, 1).fg, 11);  // yellow
    EXPECT_EQ(s.At(60, 1).fg, 14);  // light cyan
    EXPECT_EQ(s.At(68, 1).fg, 9);  // light red
    EXPECT_EQ(s.Row(2), "Processing Record 0 out of 24");
    EXPECT_EQ(s.At(19, 2).fg, 5);
    EXPECT_EQ(s.Row(3), "Account: Aldric the Bold");
    EXPECT_EQ(s.Row(4), "Cnt Balance      :   45000.00");
    EXPECT_EQ(s.Row(5), "0.00157 % Interest:      70.65");
    EXPECT_EQ(s.At(1, 5).fg, 15);
    EXPECT_EQ(s.Row(6), "New Balance      :   45070.65");
    EXPECT_EQ(s.Row(8), "Safe Charge      :       4.00");
    EXPECT_EQ(s.Row(10), "x");  // the waiting key, echoed on the operator's line
    EXPECT_EQ(s.At(1, 10).bg, 0);
    EXPECT_EQ(s.CursorX(), 2);
    EXPECT_EQ(s.CursorY(), 10);
    // No mouse reports asked for: only a key starts the pause, and the report can be selected.
    for (const char* mode : {"\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h", "\x1b[?1006h", "\x1b[?9h"}) {
        EXPECT_EQ(s.Output().find(mode), std::string::npos) << mode + 1;
    }

    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("Processing Record 1 out of 24"));
    ASSERT_TRUE(s.WaitForText("Resetting Daily Turns to 0"));
    s.Send("\x03");
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
    // Records 0 and 1 have their night, the rest are as they were.
    const std::string night = ReferenceNight(original_).value();
    EXPECT_TRUE(Bytes() == night.substr(0, 2 * 308) + original_.substr(2 * 308));
}

// The night's screen at the top left of a larger terminal, black around it.
TEST_F(NvmaintE2E, ALargerTerminalIsBlackAroundTheScreen) {
    PtySession s({NV_NVMAINT}, dir_.string(), {}, 30, 120);
    s.Send("x");
    ASSERT_TRUE(s.WaitForText("Resetting Daily Turns to 0"));
    s.Settle(100);
    EXPECT_EQ(s.Row(2), "Processing Record 0 out of 24");
    EXPECT_EQ(s.Unpainted(), "");
    s.Send("\x03");
    EXPECT_EQ(s.WaitExit(), 255);
}

TEST_F(NvmaintE2E, NoTerminalGivesPlainLinesAndTheSameFile) {
    const ChildResult run = RunShell("cd '" + dir_.string() + "' && '" NV_NVMAINT "' </dev/null 2>/dev/null");
    EXPECT_EQ(run.exitStatus, 0);
    const std::string& log = run.output;
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.substr(0, log.find('\n')),
              " Norvane Maintenance Program                               Version 2.10");
    EXPECT_NE(log.find("Processing Record 0 out of 24\nAccount: Aldric the Bold\n"
                       "Cnt Balance      :   45000.00\n0.00157 % Interest:      70.65\n"),
              std::string::npos);
    EXPECT_NE(log.find("Account: Ca\xC3\xA7imir of Vel\n"), std::string::npos);  // cp437 as UTF-8
    EXPECT_NE(log.find("Processing Record 23 out of 24\n"), std::string::npos);

    // One night, as it is worked out apart from the program, and the same on a terminal with
    // no pause.
    const std::string night = ReferenceNight(original_).value();
    EXPECT_TRUE(Bytes() == night);
    std::ofstream(dir_ / "USER.NRV", std::ios::binary) << original_;
    fs::remove(dir_ / "NIGHT.JNL");  // a new game: no receipt of the night
    PtySession s({NV_NVMAINT}, dir_.string());
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_TRUE(Bytes() == night);
}

// Runs nvmaint with no terminal in dir; its exit status and what it printed.
ChildResult RunPlain(const std::string& dir, std::vector<std::string> arguments = {}) {
    return RunInChild([&] {
        if (::chdir(dir.c_str()) != 0) std::_Exit(126);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        std::vector<char*> argv{const_cast<char*>(NV_NVMAINT)};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(NV_NVMAINT, argv.data());
        std::_Exit(127);
    });
}

constexpr std::size_t kRecord = 308, kPage = 4096;

// Records 132 and 146 cross into page 10, which is a hole: writing either needs a new page. The
// disk is filled with room left for the night's journal alone (--keep 0 asks for no copy). The
// 200 accounts are neighbours, written as one: the write that fails leaves each record wholly as
// it was or wholly served, and every one that can be written is.
TEST(NvmaintFaults, FullDiskLeavesNoRecordTornAndEndsWith101) {
    SmallDisk disk(128 * 1024);
    NV_REQUIRE_SMALL_DISK(disk);
    const std::string sample = "cd '" + disk.Path() + "' && '" NV_SAMPLE "' one.NRV";
    ASSERT_EQ(std::system(sample.c_str()), 0);
    const std::string one = FileBytes(disk.Path() + "/one.NRV");
    std::string all;
    for (int i = 0; i < 200; ++i) all += one.substr(0, kRecord);  // 200 serviced accounts
    const std::string path = disk.Path() + "/USER.NRV";
    std::ofstream(path, std::ios::binary) << all;
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_EQ(::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 10 * kPage, kPage), 0);
    ::close(fd);
    const std::string before = FileBytes(path);
    const std::string room = disk.Path() + "/room";
    std::ofstream(room, std::ios::binary) << std::string(2 * kPage, 'x');
    disk.Fill();
    ::unlink(room.c_str());

    const ChildResult r = RunPlain(disk.Path(), {"--keep", "0"});
    EXPECT_EQ(r.exitStatus, kErrorDiskWrite) << r.output;
    EXPECT_NE(r.output.find("Runtime error 101 at "), std::string::npos);
    EXPECT_NE(r.output.find("Processing Record 199 out of 200"), std::string::npos);  // it went on

    const std::string after = FileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    for (const std::size_t n : {132u, 146u}) {
        EXPECT_EQ(after.substr(n * kRecord, kRecord), before.substr(n * kRecord, kRecord)) << n;
    }
    EXPECT_NE(after.substr(0, kRecord), before.substr(0, kRecord));
    EXPECT_NE(after.substr(199 * kRecord, kRecord), before.substr(199 * kRecord, kRecord));
}

}  // namespace
}  // namespace nv::test
