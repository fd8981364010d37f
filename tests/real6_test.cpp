// The six-byte real: the edge cases that pin its arithmetic, comparison and text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "tests/testsupport.h"

namespace nv {
namespace {

using test::HexOf;
using test::Real6FromHex;

// Drops the error position. A text that does not parse gives zero, so use it only for numbers
// known to be well formed.
Real6 Text(std::string_view text) { return Real6FromText(text).value; }

const Real6 kLargest = Real6FromHex("ffffffffff7f");
const Real6 kSmallest = Real6FromHex("010000000000");

// Operands are the six bytes in storage order: the exponent first, 81 standing for 2^0, then the
// mantissa from its lowest byte, with the sign in the top bit of the last. So 820000000040 is 2 x
// 1.5 = 3, and 8100000000ff is -1.9921875.
struct BinaryCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;  // bytes, or "RE205" / "RE200"
};

std::string Apply(const BinaryCase& c) {
    const Real6 a = Real6FromHex(c.a), b = Real6FromHex(c.b);
    Real6Result r{};
    switch (c.op) {
        case '+': r = Real6CheckedAdd(a, b); break;
        case '-': r = Real6CheckedSub(a, b); break;
        case '*': r = Real6CheckedMul(a, b); break;
        case '/': r = Real6CheckedDiv(a, b); break;
    }
    // The fault is looked at before the value, so a row expecting an error passes whatever bytes
    // came with it.
    if (r.fault == Real6Fault::overflow) return "RE205";
    if (r.fault == Real6Fault::zeroDivisor) return "RE200";
    return HexOf(r.value);
}

TEST(Real6Arithmetic, RulesOfTheFormat) {
    // The guard rows work at the last mantissa bit of 1, which is worth 2^-39. Exponent 5a lies 39
    // steps below 81, so 5a0000000040 is 1.5 such units and the sum rounds up to 2, seen as 02 in
    // the lowest byte. At exponent 59 even 0.75 of a unit is dropped instead of rounded.
    const BinaryCase cases[] = {
        // 257 x 0.1 keeps the game's shortened product, not the nearest value.
        {"890000008000", '*', "7dcdcccccc4c", "85999999994d"},
        {"7dcdcccccc4c", '*', "890000008000", "85999999994d"},
        // 200 x 0.005 is exactly 1; 200 + 1 exactly 201; 100 - 100 x 0.04 exactly 96.
        {"880000000048", '*', "79713d0ad723", "810000000000"},
        {"880000000048", '+', "810000000000", "880000000049"},
        {"870000000048", '-', "830000000000", "870000000040"},
        // Ties in the guard byte go away from zero; 40 exponent steps apart leaves 1 alone.
        {"810000000000", '+', "5a0000000040", "810200000000"},
        {"810000000000", '+', "5a0000000000", "810100000000"},
        {"810000000000", '+', "590000000000", "810000000000"},
        {"810000000000", '+', "590000000040", "810000000000"},
        {"810000000000", '/', "820000000040", "7fabaaaaaa2a"},  // 1 / 3
        {"840000000020", '/', "830000000000", "820000000020"},  // 10 / 4
        // x - x, 0 x x and 0 / x are six zero bytes.
        {"8200000000c0", '-', "8200000000c0", "000000000000"},
        {"000000000000", '*', "8200000000c0", "000000000000"},
        {"000000000000", '/', "8200000000c0", "000000000000"},
        // A zero second operand gives the first one as it is, stray bytes and all.
        {"00112233445f", '+', "000000000000", "00112233445f"},
        {"000000000000", '+', "00112233445f", "000000000000"},
        {"8100000000ff", '+', "00112233445f", "8100000000ff"},
        // Overflow, zero divisors, underflow to zero.
        {"ffffffffff7f", '+', "ffffffffff7f", "RE205"},
        {"ffffffffff7f", '*', "820000000000", "RE205"},
        {"810000000000", '/', "000000000000", "RE200"},
        {"000000000000", '/', "000000000000", "RE200"},
        {"010000000000", '*', "800000000000", "000000000000"},
        {"010000000000", '/', "820000000000", "000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Apply(c), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(Real6Arithmetic, ProgramsOwnExamples) {
    // 45000 x 0.00157 is 70.65. The product stays a six-byte real when it is added below; rounding
    // to two decimals happens only in the text.
    const Real6 interest = Real6Mul(Real6FromInt(45000), Text("0.00157"));
    EXPECT_EQ(Real6ToText(interest, 10, 2), "     70.65");
    EXPECT_EQ(Real6ToText(Real6Add(Real6FromInt(45000), interest), 10, 2), "  45070.65");
    EXPECT_EQ(Real6ToText(Real6Mul(Real6FromInt(100), Text("0.04")), 10, 2), "      4.00");
}

TEST(Real6Compare, OrdersSignsZerosAndStrayBytes) {
    const Real6 minusTwo = Real6FromInt(-2), minusOne = Real6FromInt(-1), zero = Real6FromInt(0),
                one = Real6FromInt(1);
    EXPECT_LT(Real6Compare(minusTwo, minusOne), 0);
    EXPECT_LT(Real6Compare(minusOne, zero), 0);
    EXPECT_LT(Real6Compare(zero, one), 0);
    EXPECT_GT(Real6Compare(one, minusTwo), 0);
    // An exponent byte of 00 makes the number zero whatever the mantissa holds, so these stray
    // bytes still compare equal.
    EXPECT_EQ(Real6Compare(Real6FromHex("00ffeeddcc7b"), zero), 0);
    // The sign bit is still looked at on a zero: this pattern sorts below plain zero but above -1,
    // so comparing equal is not the same as both being zero.
    const Real6 negativeZero = Real6FromHex("0000000000a0");
    EXPECT_LT(Real6Compare(negativeZero, zero), 0);
    EXPECT_GT(Real6Compare(negativeZero, minusOne), 0);
    EXPECT_EQ(Real6Compare(Real6FromHex("8100000000ff"), Real6FromHex("8100000000ff")), 0);
}

TEST(Real6Conversions, IntegersAndDoubles) {
    EXPECT_EQ(HexOf(Real6FromInt(0)), "000000000000");
    EXPECT_EQ(HexOf(Real6FromInt(1)), "810000000000");
    EXPECT_EQ(HexOf(Real6FromInt(-1)), "810000000080");
    // Exponent 90 is 15 steps above 81, so the value is 32768 x 1.373291015625.
    EXPECT_EQ(HexOf(Real6FromInt(45000)), "90000000c82f");
    // The mantissa has 40 bits with its implied leading one, so 32-bit integers at both ends of
    // the range convert without rounding.
    EXPECT_EQ(Real6AsDouble(Real6FromInt(INT32_MIN)), -2147483648.0);
    EXPECT_EQ(Real6AsDouble(Real6FromInt(INT32_MAX)), 2147483647.0);
    // 2.1 has no exact form; the nearest mantissa lies about 1.5E-12 below it, and the double
    // shows that error unchanged.
    EXPECT_EQ(Real6AsDouble(Text("2.1")), 2.099999999998545);
    EXPECT_EQ(HexOf(Real6FromDouble(-0.0)), "000000000000");
    EXPECT_EQ(HexOf(Real6FromDouble(0.1)), "7dcdcccccc4c");
    // Half of the smallest value, 2^-128, becomes zero rather than being rounded up to it.
    EXPECT_EQ(HexOf(Real6FromDouble(std::ldexp(1.0, -129))), "000000000000");
    // The top exponent ff stands for 2^126, so numbers stay below 2^127 and that power is the
    // first to overflow. NaN has no form of its own and is reported as overflow too.
    for (const double bad : {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), std::ldexp(1.0, 127)}) {
        EXPECT_EQ(Real6CheckedFromDouble(bad).fault, Real6Fault::overflow) << bad;
    }
    // A double's 53-bit mantissa holds all 40 bits and its exponent range is wider, so the way
    // there and back must return the same bytes, at both ends of the range and for a negative
    // number.
    for (const char* hex : {"ffffffffff7f", "010000000000", "7dcdcccccc4c", "8100000000ff"}) {
        EXPECT_EQ(HexOf(Real6FromDouble(Real6AsDouble(Real6FromHex(hex)))), hex);
    }
}

struct ToTextCase {
    const char* value;  // bytes, or a text read with Real6FromText when it starts with '='
    int width;
    int decimals;
    const char* expected;
};

TEST(Real6ToText, FixedAndExponentForms) {
    // Halves round away from zero, so 2.5 gives 3 and -0.5 gives -1. Eleven significant digits are
    // kept and zeros fill the rest, as in 123456789010000.00, and decimals stop at 11. Negative
    // decimals choose the exponent form, where the width sets the digits: 17 leaves room for ten
    // after the point, 8 is the least, and beyond 17 only blanks are added.
    const ToTextCase cases[] = {
        {"826666666606", 3, 2, "2.10"},
        {"=45000", 10, 2, "  45000.00"},
        {"000000000000", 10, 2, "      0.00"},
        {"77374f75c84d", 7, 5, "0.00157"},
        {"=0.04", 7, 5, "0.04000"},
        {"77374f75c84d", 0, 2, "0.00"},
        {"77374f75c84d", 0, 11, "0.00157000000"},
        {"77374f75c84d", 0, 15, "0.00157000000"},
        {"=-0.001", 0, 2, "-0.00"},
        {"=-2.5", 10, 2, "     -2.50"},
        {"=2.5", 0, 0, "3"},
        {"=0.5", 0, 0, "1"},
        {"=1.5", 0, 0, "2"},
        {"=-0.5", 0, 0, "-1"},
        {"=0.4", 0, 0, "0"},
        {"=0.125", 0, 2, "0.13"},
        {"=99.995", 0, 2, "100.00"},
        {"=99.9949999", 0, 2, "99.99"},
        {"=10000000000", 0, 2, "10000000000.00"},
        {"=123456789012345", 0, 2, "123456789010000.00"},
        {"=100", 17, -1, " 1.0000000000E+02"},
        {"=-100", 17, -1, "-1.0000000000E+02"},
        {"000000000000", 17, -1, " 0.0000000000E+00"},
        {"=100", 8, -1, " 1.0E+02"},
        {"=100", -32768, -1, " 1.0E+02"},
        {"=100", 25, -1, "         1.0000000000E+02"},
        {"ffffffffff7f", 17, -1, " 1.7014118346E+38"},
        {"010000000000", 17, -1, " 2.9387358771E-39"},
        // The sign bit alone decides the minus sign, also on a zero pattern.
        {"000000000080", 7, 5, "-0.00000"},
    };
    for (const auto& c : cases) {
        // The byte form reaches patterns that no text produces, such as a zero with its sign bit
        // set.
        const Real6 x = c.value[0] == '=' ? Text(c.value + 1) : Real6FromHex(c.value);
        EXPECT_EQ(Real6ToText(x, static_cast<std::int16_t>(c.width),
                              static_cast<std::int16_t>(c.decimals)),
                  c.expected)
            << c.value << " width " << c.width << " decimals " << c.decimals;
    }
}

TEST(Real6ToText, ExtremeWidthsAndDecimals) {
    // The largest magnitude with both signs, the smallest value and zero: the longest and shortest
    // texts come from these.
    for (const char* hex : {"ffffffffff7f", "ffffffffffff", "010000000000", "000000000000"}) {
        const Real6 x = Real6FromHex(hex);
        // The ends of the 16-bit range check that extreme requests are limited rather than passed
        // on to the digit loop.
        for (const int decimals : {-32768, -1, 0, 11, 32767}) {
            const std::string text = Real6ToText(x, 0, static_cast<std::int16_t>(decimals));
            EXPECT_LE(text.size(), 52u) << hex << ' ' << decimals;
        }
        // The widest request is padded to its full length, while a negative width acts like none.
        EXPECT_EQ(Real6ToText(x, 32767, 2).size(), 32767u);
        EXPECT_EQ(Real6ToText(x, -32768, 2), Real6ToText(x, 0, 2));
    }
    // The longest text without padding: a minus sign, 39 digits, the point and 11 decimals make
    // 52.
    EXPECT_EQ(Real6ToText(Real6FromHex("ffffffffffff"), 0, 11).size(), 52u);
}

struct FromTextCase {
    const char* text;
    const char* expected;
    int errorPos;
};

// Error positions count from 1, and 0 means the text was read. A text that ends too early is
// reported one past its end: "-" gives 2, "1E" gives 3. Leading blanks are skipped but a trailing
// one is an error, as "12 " shows with 3. Too large a number is an error, too small a one quietly
// becomes zero.
TEST(Real6FromText, NumbersAndErrorPositions) {
    // 10^39 written out in 40 digits, beyond the largest value of about 1.7 x 10^38.
    const std::string forty = "1" + std::string(39, '0');
    const FromTextCase cases[] = {
        {"0.04", "7c713d0ad723", 0},
        {"0.00157", "77374f75c84d", 0},
        {"2.1", "826666666606", 0},
        {"4E-2", "7c713d0ad723", 0},
        {".04", "7c713d0ad723", 0},
        {" 12", "840000000040", 0},
        {"12 ", "000000000000", 3},
        {"1.5.3", "000000000000", 4},
        {"abc", "000000000000", 1},
        {"", "000000000000", 1},
        {"-", "000000000000", 2},
        {"1E", "000000000000", 3},
        {"1E5x", "000000000000", 4},
        {"   ", "000000000000", 4},
        {".5", "800000000000", 0},
        {"5.", "830000000020", 0},
        {"-.5", "800000000080", 0},
        {".", "000000000000", 0},
        {"-0", "000000000000", 0},
        {"1E39", "000000000000", 5},
        {"2E38", "000000000000", 5},
        {"1E64", "000000000000", 5},
        {"1E-45", "000000000000", 0},
        {forty.c_str(), "000000000000", 41},
    };
    for (const auto& c : cases) {
        const Real6Parse p = Real6FromText(c.text);
        EXPECT_EQ(HexOf(p.value), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(p.errorPos, c.errorPos) << '"' << c.text << '"';
    }
    EXPECT_EQ(Real6FromText("1E38").errorPos, 0);
    // Forty ones already overflow, so reading stops there and reports 41; the x at position 255 is
    // never reached.
    EXPECT_EQ(Real6FromText(std::string(254, '1') + "x").errorPos, 41);
    // 255 characters ending too early give 256, a position that no longer fits in one byte.
    EXPECT_EQ(Real6FromText(std::string(254, ' ') + "-").errorPos, 256);
}

// A number read with a negative power of ten is that number divided by the power, to the bit:
// reading divides by each power without a divide instruction, Real6Div by the mantissas' long
// division. (Past 10^-36 reading scales in two steps.)
TEST(Real6FromText, NegativePowersDivideExactly) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    // 10^38 is the largest power of ten the format holds; as a divisor 1E39 could not be read.
    for (int k = 1; k <= 38; ++k) {
        for (int i = 0; i < 300; ++i) {
            // The first two rounds take the ends, 1 and 2^40 - 1, the rest a random number between
            // them. All fit in the 40-bit mantissa, so the digits alone need no rounding and only
            // the division can differ.
            const std::uint64_t whole = i == 0 ? 1 : i == 1 ? (std::uint64_t{1} << 40) - 1
                                                            : 1 + random() % ((std::uint64_t{1} << 40) - 1);
            const std::string digits = std::to_string(whole);
            const Real6 read = Text(digits + "E-" + std::to_string(k));
            Real6 expected = Text(digits);
            // Two divisions round twice, so the expected value must be split at the same power as
            // the reading: for k = 38 it is divided by 1E36 and then by 1E2.
            if (k > 36) expected = Real6Div(expected, Text("1E36"));
            expected = Real6Div(expected, Text("1E" + std::to_string(k > 36 ? k - 36 : k)));
            // Stops at the first mismatch, as one wrong power could otherwise fail hundreds of
            // times.
            ASSERT_EQ(HexOf(read), HexOf(expected)) << digits << "E-" << k;
        }
    }
}

}  // namespace
}  // namespace nv
