// The six-byte real: the number type of every amount and rate in the game's files.
//
// Byte 0 is the exponent (bias 129, 0 means zero), bytes 1..5 the mantissa from its least
// significant byte up with the sign in the top bit of byte 5 and the leading 1 not stored.
// Every operation here follows the game's own arithmetic bit for bit, not IEEE rules: the amounts
// we write back must be exactly what the game itself would have computed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nv {

// Aligned to two bytes (its size stays six): the compiler then moves a value between calls in
// three halves rather than six single bytes, which the next call would read back slowly.
struct alignas(2) Real6 {
    std::array<std::uint8_t, 6> bytes;
};

// Arithmetic. An overflow ends the program with run-time error 205, a zero divisor with 200.
Real6 Real6Add(Real6 a, Real6 b);
Real6 Real6Sub(Real6 a, Real6 b);
Real6 Real6Mul(Real6 a, Real6 b);
Real6 Real6Div(Real6 a, Real6 b);

// Less than 0, 0 or greater than 0 as a is below, equal to or above b.
int Real6Compare(Real6 a, Real6 b);

Real6 Real6FromInt(std::int32_t n);

// Exact for every pattern.
double Real6AsDouble(Real6 x);
// Rounds to 40 significant bits, ties away from zero. A magnitude of 2^127 or more after rounding
// ends the program with run-time error 205; so do an infinite double and a not-a-number, which
// have no six-byte form either.
Real6 Real6FromDouble(double d);

// The longest text form before its padding: a minus, 39 whole digits, the point, 11 decimals.
inline constexpr std::size_t kReal6TextMax = 52;

// Fixed form for decimals >= 0, exponent form otherwise; padded with blanks in front to width,
// never cut. At most kReal6TextMax characters before the padding.
std::string Real6ToText(Real6 x, std::int16_t width, std::int16_t decimals);
// The same text form put at `out`, which has room for max(width, kReal6TextMax) characters; the
// end of what was put comes back. For a text built in place, such as a report's line.
char* Real6ToChars(Real6 x, std::int16_t width, std::int16_t decimals, char* out);

struct Real6Parse {
    Real6 value;
    int errorPos;  // 0 for a number, else the 1-based position where reading stopped
};
// Never ends the program: an invalid text (a number too large included) reads as zero.
Real6Parse Real6FromText(std::string_view text);

// The same operations with a fault reported instead of raised, for the text forms and for
// tools that must survive any operands.
enum class Real6Fault : std::uint8_t { none, overflow, zeroDivisor };
struct Real6Result {
    Real6 value;
    Real6Fault fault;
};
Real6Result Real6CheckedAdd(Real6 a, Real6 b);
Real6Result Real6CheckedSub(Real6 a, Real6 b);
Real6Result Real6CheckedMul(Real6 a, Real6 b);
Real6Result Real6CheckedDiv(Real6 a, Real6 b);
Real6Result Real6CheckedFromDouble(double d);

}  // namespace nv
