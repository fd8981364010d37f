// nvmaint as a sysop runs it: on a pseudo-terminal, and from a scheduler with no terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ptyharness.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

class NvmaintE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nvmaint-e2e-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        const std::string command = "cd '" + dir_.string() + "' && '" NV_SAMPLE "' USER.NRV";
        ASSERT_EQ(std::system(command.c_str()), 0);
        original_ = Bytes();
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Bytes() const {
        std::ifstream in(dir_ / "USER.NRV", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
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

    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("Processing Record 1 out of 24"));
    ASSERT_TRUE(s.WaitForText("Resetting Daily Turns to 0"));
    s.Send("\x03");
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
    const std::string after = Bytes();
    EXPECT_NE(after.substr(0, 308), original_.substr(0, 308));
    EXPECT_NE(after.substr(308, 308), original_.substr(308, 308));
    EXPECT_EQ(after.substr(2 * 308), original_.substr(2 * 308));
}

TEST_F(NvmaintE2E, NoTerminalGivesPlainLinesAndTheSameFile) {
    const std::string command = "cd '" + dir_.string() + "' && '" NV_NVMAINT "' </dev/null 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string log;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) log.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.substr(0, log.find('\n')),
              " Norvane Maintenance Program                               Version 2.10");
    EXPECT_NE(log.find("Processing Record 0 out of 24\nAccount: Aldric the Bold\n"
                       "Cnt Balance      :   45000.00\n0.00157 % Interest:      70.65\n"),
              std::string::npos);
    EXPECT_NE(log.find("Account: Ca\xC3\xA7imir of Vel\n"), std::string::npos);  // cp437 as UTF-8
    EXPECT_NE(log.find("Processing Record 23 out of 24\n"), std::string::npos);

    // The same bytes as a run on a terminal with no pause.
    const std::string plainRun = Bytes();
    std::ofstream(dir_ / "USER.NRV", std::ios::binary) << original_;
    PtySession s({NV_NVMAINT}, dir_.string());
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(Bytes(), plainRun);
    EXPECT_NE(plainRun, original_);
}

}  // namespace
}  // namespace nv::test
