// A run-time error ends the process with its number and one exact line on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>
#include <regex>

#include "program/programend.h"
#include "program/runtimeerror.h"
#include "program/startup.h"
#include "tests/testsupport.h"

namespace nv {
namespace {

using test::Real6FromHex;
using test::RunInChild;

TEST(RuntimeError, OverflowAndZeroDivisorEndTheProgram) {
    const struct {
        int code;
        std::function<void()> body;
    } cases[] = {
        {205, [] { Real6Add(Real6FromHex("ffffffffff7f"), Real6FromHex("ffffffffff7f")); }},
        {205, [] { Real6Mul(Real6FromHex("ffffffffff7f"), Real6FromInt(2)); }},
        {205, [] { Real6FromDouble(1e39); }},
        {200, [] { Real6Div(Real6FromInt(1), Real6FromInt(0)); }},
        {200, [] { Real6Div(Real6FromInt(0), Real6FromInt(0)); }},
    };
    const std::regex line(R"(Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)");
    for (const auto& c : cases) {
        const auto result = RunInChild(c.body);
        EXPECT_EQ(result.exitStatus, c.code);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(result.output, match, line)) << result.output;
        EXPECT_EQ(std::stoi(match[1]), c.code);
    }
}

TEST(RuntimeError, EndStepsRunNewestFirstBeforeTheLineAndNumbersHaveThreeDigits) {
    const auto result = RunInChild([] {
        EndStep older([] { std::fputs("terminal|", stdout); });
        {
            EndStep gone([] { std::fputs("gone|", stdout); });
        }
        EndStep newer([] { std::fputs("file|", stdout); });
        RaiseRuntimeError(2);
    });
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output.substr(0, 32), "file|terminal|Runtime error 002 ");
}

// A step run on a run's own way back to main runs then, once, and not again at the end.
TEST(EndStep, RunNowIsTakenOff) {
    int runs = 0;
    EndStep step([&runs] { ++runs; });
    step.Run();
    RunEndSteps();
    EXPECT_EQ(runs, 1);
}

// An exception that nothing catches (memory gone) ends through the one way out: the end steps
// (the terminal given back) before the error line, and the status of the run-time error.
TEST(RuntimeError, AnUncaughtExceptionEndsAsRuntimeError203) {
    const auto result = RunInChild([] {
        PrepareProgram();
        EndStep terminal([] { std::fputs("terminal|", stdout); });
        // Out of the test body's reach: an exception through a noexcept frame is uncaught (one
        // for a vector too long, which no allocator is asked for).
        []() noexcept { std::vector<char>(std::vector<char>().max_size() + 1); }();
    });
    EXPECT_EQ(result.exitStatus, 203);
    EXPECT_TRUE(result.output.starts_with("terminal|Runtime error 203 at ")) << result.output;
}

// The place is the source file's number and the line of the call, in hexadecimal.
TEST(RuntimeError, PlaceIsTheFileAndTheLine) {
    const SourcePlace here = SourcePlace::current(); const unsigned line = __LINE__;
    char lineHex[8];
    std::snprintf(lineHex, sizeof lineHex, "%04X", line);
    const std::string text = FormatRuntimeError(5, here);
    EXPECT_TRUE(std::regex_match(text, std::regex("Runtime error 005 at [0-9A-F]{4}:" + std::string(lineHex) + "\\.")))
        << text;
    const std::string fileNumber = text.substr(0, 25);  // "Runtime error 005 at XXXX"
    EXPECT_EQ(FormatRuntimeError(5, SourcePlace::current()).substr(0, 25), fileNumber);
}

}  // namespace
}  // namespace nv
