#include "number/moneysum.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace nv {

namespace {

constexpr int kFractionBits = 64;
constexpr int kExponentBias = 129, kMantissaBits = 40;

}  // namespace

// The value is 1.f x 2^(e - 129) with its 39 bits f: the 40-bit mantissa M scaled by
// 2^(e - 129 - 39), or M shifted by e - 104 in the fixed point.
void MoneySum::AddFixed(Real6 x, bool negate) {
    const int exponent = x.bytes[0];
    if (exponent == 0) return;  // zero, whatever its other bytes
    unsigned long long mantissa = 1ULL << (kMantissaBits - 1);
    for (int i = 0; i < 5; ++i) mantissa |= static_cast<unsigned long long>(x.bytes[1 + i] & (i == 4 ? 0x7F : 0xFF)) << (8 * i);
    const bool negative = ((x.bytes[5] & 0x80) != 0) != negate;
    const int shift = exponent - kExponentBias - (kMantissaBits - 1) + kFractionBits;
    if (shift + kMantissaBits > 126) {
        past_ = true;
        return;
    }
    __int128 value = 0;
    if (shift >= 0) {
        value = static_cast<__int128>(mantissa) << shift;
    } else if (shift > -kMantissaBits) {
        value = static_cast<__int128>((mantissa + (1ULL << (-shift - 1))) >> -shift);  // to the nearest 2^-64
    }
    fixed_ += negative ? -value : value;
}

void MoneySum::Add(Real6 x) { AddFixed(x, false); }
void MoneySum::Subtract(Real6 x) { AddFixed(x, true); }

MoneySum& MoneySum::operator+=(const MoneySum& other) {
    fixed_ += other.fixed_;
    past_ = past_ || other.past_;
    return *this;
}

std::strong_ordering MoneySum::operator<=>(const MoneySum& other) const {
    if (past_ || other.past_) return past_ <=> other.past_;
    return fixed_ <=> other.fixed_;
}

std::string MoneySum::Text(int decimals) const {
    if (past_) return "past 4.6E18";
    const bool negative = fixed_ < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-fixed_) : static_cast<unsigned __int128>(fixed_);
    unsigned __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // The amount in units of the last decimal, rounded half away from zero.
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << kFractionBits;
    const unsigned __int128 whole = magnitude >> kFractionBits, fraction = magnitude & (one - 1);
    const unsigned __int128 units = whole * scale + (fraction * scale + one / 2) / one;
    std::string digits;
    for (unsigned __int128 rest = units; rest > 0 || digits.size() < static_cast<std::size_t>(decimals) + 1; rest /= 10) {
        digits += static_cast<char>('0' + static_cast<int>(rest % 10));
    }
    std::reverse(digits.begin(), digits.end());
    if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    return (negative && units != 0 ? "-" : "") + digits;
}

// A sum of the one value is its exact value; one past what a sum holds is a whole number (its
// 40 bits lie far above the point), which the double's fixed form writes exactly.
std::string Real6ToRoundedText(Real6 x, int decimals) {
    MoneySum sum;
    sum.Add(x);
    if (!sum.Past()) return sum.Text(decimals);
    std::array<char, 64> text;  // room for the largest six-byte real, 1.7E38, and its decimals
    const double value = Real6AsDouble(x);
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    return std::string(text.data(), end.ptr);
}

}  // namespace nv
