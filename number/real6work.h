// The six-byte real's working form, shared by its arithmetic (real6.cpp) and its text forms
// (real6text.cpp): a value as one 48-bit word, its parts, the rounding of the working value,
// the operations on words, and the powers of ten. Inside the data layer only.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "number/real6.h"

namespace nv::real6work {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 kHidden = u64{1} << 39;       // the leading 1 that is not stored
constexpr u64 kWorkTop = u64{1} << 47;      // a normalised working value W has this bit set
constexpr u64 kWorkCarry = u64{1} << 48;    // W outgrew its 48 bits

// ---- Storage ---------------------------------------------------------------------------

// Inside this file a value travels as its six bytes in the low 48 bits of a word, byte 0
// lowest: one register instead of six bytes to shuffle.
using Word = u64;

// The six bytes as three little-endian halves: a form the compiler moves in one register.
using Halves = std::array<std::uint16_t, 3>;
static_assert(sizeof(Halves) == sizeof(Real6));
static_assert(std::endian::native == std::endian::little, "a word's low six bytes are stored as they lie");

constexpr Word WordOf(Real6 x) {
    const auto halves = std::bit_cast<Halves>(x);
    return Word{halves[0]} | Word{halves[1]} << 16 | Word{halves[2]} << 32;
}

inline Real6 Real6Of(Word w) {
    Real6 r;
    std::memcpy(r.bytes.data(), &w, r.bytes.size());
    return r;
}

constexpr Word kSignBit = Word{1} << 47;

constexpr int ExponentOf(Word x) { return static_cast<int>(x & 0xFF); }
constexpr bool SignOf(Word x) { return (x & kSignBit) != 0; }
constexpr Word Magnitude(Word x) { return x & ~kSignBit; }
constexpr Word Negated(Word x) { return x ^ kSignBit; }

// The 40-bit mantissa, leading 1 included.
constexpr u64 MantissaOf(Word x) { return ((x >> 8) & (kHidden - 1)) | kHidden; }

constexpr Word Pack(bool negative, int exponent, u64 mantissa) {
    return (negative ? kSignBit : 0) | ((mantissa & (kHidden - 1)) << 8) |
           static_cast<std::uint8_t>(exponent);
}

struct Outcome {
    Word value;
    Real6Fault fault;
};

constexpr Outcome Ok(Word x) { return {x, Real6Fault::none}; }
constexpr Outcome Overflow() { return {0, Real6Fault::overflow}; }

// Rounds the working value W (40 mantissa bits over a guard byte) to nearest, a guard byte of
// 128 away from zero, and stores it: below the range is zero, above it an overflow.
constexpr Outcome Finish(bool negative, int exponent, u64 work) {
    work += 128;
    if (work >= kWorkCarry) {
        work = kWorkTop;
        ++exponent;
    }
    if (exponent < 1) return Ok(0);
    if (exponent > 255) return Overflow();
    return Ok(Pack(negative, exponent, work >> 8));
}

// ---- Arithmetic ------------------------------------------------------------------------

constexpr Outcome Add(Word a, Word b) {
    if (ExponentOf(b) == 0) return Ok(a);
    if (ExponentOf(a) == 0) return Ok(b);
    // On equal exponents the second operand leads.
    const Word large = ExponentOf(a) > ExponentOf(b) ? a : b;
    const Word small = ExponentOf(a) > ExponentOf(b) ? b : a;
    const int shift = ExponentOf(large) - ExponentOf(small);
    if (shift >= 40) return Ok(large);

    const u64 workLarge = MantissaOf(large) << 8;
    const u64 workSmall = (MantissaOf(small) << 8) >> shift;
    int exponent = ExponentOf(large);
    if (SignOf(large) == SignOf(small)) {
        u64 work = workLarge + workSmall;
        if (work >= kWorkCarry) {
            work >>= 1;
            if (++exponent == 256) return Overflow();
        }
        return Finish(SignOf(large), exponent, work);
    }
    const bool smallWins = workSmall > workLarge;
    u64 work = smallWins ? workSmall - workLarge : workLarge - workSmall;
    if (work == 0) return Ok(0);
    const int lead = std::countl_zero(work) - 16;  // doublings that bring bit 47 up
    if (exponent <= lead) return Ok(0);
    return Finish(smallWins ? SignOf(small) : SignOf(large), exponent - lead, work << lead);
}

// The product's top 48 bits as the game forms them when one mantissa ends in 24 zero bits:
// three partial products of its top 16 bits, the lowest share (high mod 256) x o0 / 256 left out.
constexpr u64 ShortProduct(u64 high, u64 other) {
    const u64 o2 = other >> 24;
    const u64 o1 = (other >> 8) & 0xFFFF;
    const u64 o0 = other & 0xFF;
    return high * o2 * 65536 + high * o1 + (high >> 8) * o0;
}

constexpr u64 ProductTop(u64 ma, u64 mb) {
    constexpr u64 kLow24 = 0xFFFFFF;
    if ((ma & kLow24) == 0) return ShortProduct(ma >> 24, mb);
    if ((mb & kLow24) == 0) return ShortProduct(mb >> 24, ma);
    return static_cast<u64>((static_cast<u128>(ma) * mb) >> 32);
}

constexpr Outcome Mul(Word a, Word b) {
    if (ExponentOf(a) == 0 || ExponentOf(b) == 0) return Ok(0);
    int exponent = ExponentOf(a) + ExponentOf(b) - 128;
    u64 product = ProductTop(MantissaOf(a), MantissaOf(b));
    if (product < kWorkTop) {
        product <<= 1;
        --exponent;
    }
    return Finish(SignOf(a) != SignOf(b), exponent, product);
}

// floor(ma x 2^41 / mb) in two steps of 64-bit division: the 81-bit dividend never has to exist.
constexpr u64 Quotient42(u64 ma, u64 mb) {
    const u64 upper = (ma << 20) / mb;
    const u64 rest = (ma << 20) % mb;
    return (upper << 21) + (rest << 21) / mb;
}

// a / b for non-zero a and b, from q42 = Quotient42 of their mantissas.
constexpr Outcome QuotientOf(Word a, Word b, u64 q42) {
    int exponent = ExponentOf(a) - ExponentOf(b) + 129;
    u64 work = q42 * 64 + 63;  // six set bits below
    if (work < kWorkTop) {
        work <<= 1;
        --exponent;
    }
    return Finish(SignOf(a) != SignOf(b), exponent, work);
}

constexpr Outcome Div(Word a, Word b) {
    if (ExponentOf(b) == 0) return {0, Real6Fault::zeroDivisor};
    if (ExponentOf(a) == 0) return Ok(0);
    return QuotientOf(a, b, Quotient42(MantissaOf(a), MantissaOf(b)));
}

// Quotient42 for one divisor mantissa d above 2^39, by a multiplication: the inverse
// floor(2^103 / d) fits 64 bits, and ma x inverse / 2^62 falls short of ma x 2^41 / d by less
// than 2^-22, so that its whole part is the quotient or one below it, as the remainder tells.
struct Reciprocal {
    u64 divisor;
    u64 inverse;

    static constexpr Reciprocal Of(u64 d) { return {d, static_cast<u64>((u128{1} << 103) / d)}; }

    constexpr u64 Quotient42(u64 ma) const {
        const u64 q = static_cast<u64>((static_cast<u128>(ma) * inverse) >> 62);
        // Taken mod 2^64, which the true remainder, below two divisors, is far inside.
        const u64 rest = (ma << 41) - q * divisor;
        return rest >= divisor ? q + 1 : q;
    }
};

constexpr Word FromUnsigned(u64 n) {
    if (n == 0) return 0;
    const int top = 63 - std::countl_zero(n);
    return Pack(false, 129 + top, n << (39 - top));
}

// The six-byte value nearest to a whole number of up to 128 bits.
constexpr Word NearestToWhole(u128 n) {
    int top = 127;
    while (((n >> top) & 1) == 0) --top;
    if (top <= 39) return FromUnsigned(static_cast<u64>(n));
    const int drop = top - 39;
    u128 mantissa = (n + (u128{1} << (drop - 1))) >> drop;
    if (mantissa >> 40) {
        mantissa >>= 1;
        ++top;
    }
    return Pack(false, 129 + top, static_cast<u64>(mantissa));
}

// ---- Powers of ten ----------------------------------------------------------------------

constexpr Word kTen = FromUnsigned(10);

constexpr std::array<Word, 10> MakePowerTable() {
    std::array<Word, 10> table{};
    u128 power = 1;
    for (auto& entry : table) {
        entry = NearestToWhole(power);
        power *= 10000;
    }
    return table;
}

// Tk for k in 0..9: the values nearest to 10^(4k).
constexpr std::array<Word, 10> kPowerTable = MakePowerTable();

// 10^k for k in 0..38 as the scaling forms it: T(k div 4) times ten, k mod 4 times, each rounded.
constexpr std::array<Word, 39> MakeScaleTable() {
    std::array<Word, 39> table{};
    for (int k = 0; k < 39; ++k) {
        Word p = kPowerTable[k / 4];
        for (int i = 0; i < k % 4; ++i) p = Mul(p, kTen).value;
        table[k] = p;
    }
    return table;
}

constexpr std::array<Word, 39> kScaleTable = MakeScaleTable();

// Division by 10^k for k in 1..38 without a divide instruction; entry 0 is never used.
constexpr std::array<Reciprocal, 39> MakeScaleReciprocals() {
    std::array<Reciprocal, 39> table{};
    for (int k = 1; k < 39; ++k) table[k] = Reciprocal::Of(MantissaOf(kScaleTable[k]));
    return table;
}

constexpr std::array<Reciprocal, 39> kScaleReciprocals = MakeScaleReciprocals();

constexpr int kScaleLimit = 38;

// x times 10^k; an overflow, or k outside -38..38, is a fault.
constexpr Outcome Scale(Word x, int k) {
    if (k < -kScaleLimit || k > kScaleLimit) return Overflow();
    if (k >= 0) return Mul(x, kScaleTable[k]);
    if (ExponentOf(x) == 0) return Ok(0);
    return QuotientOf(x, kScaleTable[-k], kScaleReciprocals[-k].Quotient42(MantissaOf(x)));
}

}  // namespace nv::real6work
