#include "data/real6.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "program/runtimeerror.h"

namespace nv {

namespace {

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

Real6 Real6Of(Word w) {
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

// ---- Text form --------------------------------------------------------------------------

constexpr int kDigitCount = 12;
constexpr int kMaxDecimals = 11;

// |x| = D1.D2D3... x 10^X as the scaling finds it: X, and the digits in fixed point with 44
// fraction bits, D1 above the point; each further digit is one multiplication by ten away.
struct Scaled {
    u64 fixed;
    int exponent;
};

constexpr Scaled ScaledOf(Word x) {
    if (ExponentOf(x) == 0) return {0, 0};
    const int t = ExponentOf(x) - 128;
    int exponent = std::max((77 * t + 5) >> 8, -kScaleLimit);  // 77/256 stands for log10 2
    Word y = Scale(Magnitude(x), -exponent).value;
    if (ExponentOf(y) < 129) {
        y = Mul(y, kTen).value;
        --exponent;
    }
    return {MantissaOf(y) << (ExponentOf(y) - 124), exponent};
}

// The longest run of digits a text form reads: the 40 whole digits of a value rounded up to
// 1E39, then eleven decimals.
constexpr int kDigitRoom = 40 + kMaxDecimals;

// D1..D12, as many as were wanted and kept; every digit after them is a 0, so that a text form
// reads them without a test.
struct Digits {
    std::array<std::uint8_t, kDigitRoom> digit;
    int exponent;  // X
};

// As many digits as are wanted, at most twelve: only these are ever looked at.
constexpr void TakeDigits(Scaled s, int wanted, Digits& d) {
    constexpr u64 kFraction = (u64{1} << 44) - 1;
    d.digit.fill(0);
    d.exponent = s.exponent;
    u64 f = s.fixed;
    for (int i = 0; i < std::min(wanted, kDigitCount); ++i) {
        d.digit[i] = static_cast<std::uint8_t>(f >> 44);
        f = (f & kFraction) * 10;
    }
}

// Keeps the first `kept` digits, rounded on the next one, which becomes a 0; -1 keeps none (the
// value shows as 0).
constexpr void RoundDigits(Digits& d, int kept) {
    if (kept < 0) return;
    const bool up = d.digit[kept] >= 5;
    d.digit[kept] = 0;
    if (!up) return;
    int i = kept - 1;
    while (i >= 0 && d.digit[i] == 9) d.digit[i--] = 0;
    if (i >= 0) {
        ++d.digit[i];
        return;
    }
    d.digit[0] = 1;  // carried out of D1: the single digit 1, one place up
    ++d.exponent;
}

// Puts a text form's characters one after another, from where its first one goes.
struct TextWriter {
    char* at;

    constexpr void Put(char c) { *at++ = c; }
    constexpr void PutZeros(int n) { at = std::fill_n(at, n, '0'); }
    // Digits from..from+n-1 of d, through a local pointer: a char stored through `at` itself
    // might be `at`, for all the compiler knows, and it would be read again after every one.
    constexpr void PutDigits(const Digits& d, int from, int n) {
        char* out = at;
        for (int i = 0; i < n; ++i) out[i] = static_cast<char>('0' + d.digit[from + i]);
        at = out + n;
    }
};

// The lengths of what PutFixed and PutExponent put.
constexpr int FixedLength(bool negative, const Digits& d, int decimals) {
    return (negative ? 1 : 0) + (d.exponent < 0 ? 1 : d.exponent + 1) + (decimals > 0 ? decimals + 1 : 0);
}
constexpr int ExponentLength(int significant) { return significant + 6; }

constexpr void PutFixed(TextWriter& out, bool negative, const Digits& d, int decimals) {
    if (negative) out.Put('-');
    if (d.exponent < 0) {
        out.Put('0');
    } else {
        out.PutDigits(d, 0, d.exponent + 1);
    }
    if (decimals == 0) return;
    out.Put('.');
    const int zeros = d.exponent < 0 ? std::min(-d.exponent - 1, decimals) : 0;
    out.PutZeros(zeros);
    out.PutDigits(d, d.exponent < 0 ? 0 : d.exponent + 1, decimals - zeros);
}

constexpr void PutExponent(TextWriter& out, bool negative, const Digits& d, int significant) {
    out.Put(negative ? '-' : ' ');
    out.PutDigits(d, 0, 1);
    out.Put('.');
    out.PutDigits(d, 1, significant - 1);
    out.Put('E');
    out.Put(d.exponent < 0 ? '-' : '+');
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    out.Put(static_cast<char>('0' + magnitude / 10));
    out.Put(static_cast<char>('0' + magnitude % 10));
}

// A value's text form before its padding: its digits, rounded, and how they are put.
struct TextForm {
    Digits digits;
    bool negative;
    bool fixed;
    int digitParameter;  // decimals of a fixed form, minus the significant digits of the other
    int length;
};

// Filled in place: the digits are many bytes, and nothing of them need be copied.
constexpr void FormText(Word w, std::int16_t width, std::int16_t decimals, TextForm& form) {
    int digitParameter = decimals >= 0 ? decimals : std::min(6 - width, -2);
    digitParameter = std::clamp(digitParameter, -kMaxDecimals, kMaxDecimals);
    form.negative = SignOf(w);
    form.fixed = digitParameter >= 0;
    form.digitParameter = digitParameter;
    const Scaled scaled = ScaledOf(w);
    const int kept = form.fixed ? std::clamp(scaled.exponent + 1 + digitParameter, -1, kMaxDecimals)
                                : -digitParameter;
    TakeDigits(scaled, kept + 1, form.digits);
    RoundDigits(form.digits, kept);
    form.length = form.fixed ? FixedLength(form.negative, form.digits, digitParameter) : ExponentLength(kept);
}

// The form's characters from `at`; the end of them comes back.
constexpr char* PutText(const TextForm& form, char* at) {
    TextWriter out{at};
    if (form.fixed) {
        PutFixed(out, form.negative, form.digits, form.digitParameter);
    } else {
        PutExponent(out, form.negative, form.digits, -form.digitParameter);
    }
    return out.at;
}

// ---- Reading text -----------------------------------------------------------------------

constexpr std::array<Word, 10> MakeDigitTable() {
    std::array<Word, 10> table{};
    for (u64 i = 0; i < 10; ++i) table[i] = FromUnsigned(i);
    return table;
}

constexpr std::array<Word, 10> kDigitValue = MakeDigitTable();

// The value of the digits read so far: value times ten plus the digit, each step in six-byte
// arithmetic. While it is a whole number below 2^40 every step is exact, so it is carried as an
// integer until then.
struct DigitAccumulator {
    u64 whole = 0;
    Word value = 0;
    bool inReal = false;

    constexpr bool Take(int digit) {
        constexpr u64 kExactLimit = u64{1} << 40;
        if (!inReal) {
            if (whole * 10 + digit < kExactLimit) {
                whole = whole * 10 + digit;
                return true;
            }
            value = FromUnsigned(whole);
            inReal = true;
        }
        const Outcome tenfold = Mul(value, kTen);
        if (tenfold.fault != Real6Fault::none) return false;
        const Outcome sum = Add(tenfold.value, kDigitValue[digit]);
        value = sum.value;
        return sum.fault == Real6Fault::none;
    }
    constexpr Word Value() const { return inReal ? value : FromUnsigned(whole); }
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class TextReader {
public:
    explicit constexpr TextReader(std::string_view text) : text_(text) {}
    constexpr bool AtEnd() const { return pos_ >= text_.size(); }
    constexpr char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    constexpr bool Accept(char a, char b) {
        if (AtEnd() || (text_[pos_] != a && text_[pos_] != b)) return false;
        ++pos_;
        return true;
    }
    constexpr bool AcceptDigit(int& digit) {
        if (!IsDigit(Peek())) return false;
        digit = text_[pos_++] - '0';
        return true;
    }
    // 1-based position of the next character, the one reading stopped at.
    constexpr int StopPosition() const { return static_cast<int>(pos_) + 1; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

constexpr Real6Parse Invalid(const TextReader& reader) { return {Real6{}, reader.StopPosition()}; }

constexpr int kMaxExponent = 63;
constexpr int kLowestPower = -74;
constexpr int kScaleStep = 36;

constexpr Real6Parse ParseText(std::string_view text) {
    TextReader reader(text);
    while (reader.Accept(' ', ' ')) {
    }
    const bool negative = reader.Peek() == '-';
    reader.Accept('+', '-');

    DigitAccumulator digits;
    int digit = 0;
    int wholeCount = 0;
    while (reader.AcceptDigit(digit)) {
        if (!digits.Take(digit)) return Invalid(reader);
        ++wholeCount;
    }
    int fractionCount = 0;
    if (reader.Accept('.', '.')) {
        while (reader.AcceptDigit(digit)) {
            if (!digits.Take(digit)) return Invalid(reader);
            ++fractionCount;
        }
    } else if (wholeCount == 0) {
        return Invalid(reader);
    }

    int exponent = 0;
    if (reader.Accept('E', 'e')) {
        const bool exponentNegative = reader.Peek() == '-';
        reader.Accept('+', '-');
        if (!reader.AcceptDigit(digit)) return Invalid(reader);
        do {
            exponent = std::min(exponent * 10 + digit, 10 * kMaxExponent);
        } while (reader.AcceptDigit(digit));
        if (exponentNegative) exponent = -exponent;
    }
    if (!reader.AtEnd()) return Invalid(reader);
    if (exponent < -kMaxExponent || exponent > kMaxExponent) return Invalid(reader);

    int power = exponent - fractionCount;
    if (power < kLowestPower || power > kScaleLimit) return Invalid(reader);
    Word value = digits.Value();
    if (power < -kScaleStep) {
        value = Scale(value, -kScaleStep).value;
        power += kScaleStep;
    }
    const Outcome scaled = Scale(value, power);
    if (scaled.fault != Real6Fault::none) return Invalid(reader);
    value = scaled.value;
    if (negative && ExponentOf(value) != 0) value |= kSignBit;
    return {Real6Of(value), 0};
}

Real6Result Checked(Outcome r) { return {Real6Of(r.value), r.fault}; }

Real6 Raised(Outcome r) {
    if (r.fault == Real6Fault::zeroDivisor) RaiseRuntimeError(kErrorDivisionByZero);
    if (r.fault == Real6Fault::overflow) RaiseRuntimeError(kErrorOverflow);
    return Real6Of(r.value);
}

Outcome FromDouble(double d) {
    if (!std::isfinite(d)) return Overflow();
    if (d == 0.0) return Ok(0);
    int exponent2 = 0;
    const double fraction = std::frexp(std::fabs(d), &exponent2);  // 0.5 <= fraction < 1
    const u64 bits53 = static_cast<u64>(std::ldexp(fraction, 53));
    u64 mantissa = (bits53 + (u64{1} << 12)) >> 13;  // 40 bits, ties away from zero
    // Rounding can carry into a 41st bit: the largest double below 2 rounds to 2^40, which is
    // halved to 2^39 with the exponent one up, giving exactly 2.
    if (mantissa >> 40) {
        mantissa >>= 1;
        ++exponent2;
    }
    const int exponent = exponent2 + 128;
    if (exponent > 255) return Overflow();
    // Magnitudes below 2^-128 become zero, without a fault.
    if (exponent < 1) return Ok(0);
    return Ok(Pack(d < 0, exponent, mantissa));
}

}  // namespace

// ---- Public operations ------------------------------------------------------------------

Real6Result Real6CheckedAdd(Real6 a, Real6 b) { return Checked(Add(WordOf(a), WordOf(b))); }
Real6Result Real6CheckedSub(Real6 a, Real6 b) {
    return Checked(Add(WordOf(a), Negated(WordOf(b))));
}
Real6Result Real6CheckedMul(Real6 a, Real6 b) { return Checked(Mul(WordOf(a), WordOf(b))); }
Real6Result Real6CheckedDiv(Real6 a, Real6 b) { return Checked(Div(WordOf(a), WordOf(b))); }
Real6Result Real6CheckedFromDouble(double d) { return Checked(FromDouble(d)); }

Real6 Real6Add(Real6 a, Real6 b) { return Raised(Add(WordOf(a), WordOf(b))); }
Real6 Real6Sub(Real6 a, Real6 b) { return Raised(Add(WordOf(a), Negated(WordOf(b)))); }
Real6 Real6Mul(Real6 a, Real6 b) { return Raised(Mul(WordOf(a), WordOf(b))); }
Real6 Real6Div(Real6 a, Real6 b) { return Raised(Div(WordOf(a), WordOf(b))); }
Real6 Real6FromDouble(double d) { return Raised(FromDouble(d)); }

int Real6Compare(Real6 a, Real6 b) {
    const Word x = WordOf(a), y = WordOf(b);
    if (SignOf(x) != SignOf(y)) return SignOf(x) ? -1 : 1;
    int magnitude = 0;
    if (ExponentOf(x) != ExponentOf(y)) {
        magnitude = ExponentOf(x) < ExponentOf(y) ? -1 : 1;
    } else if (ExponentOf(x) != 0 && x != y) {
        // The signs are equal here, so the sign bit inside the shifted words cancels out.
        magnitude = (x >> 8) < (y >> 8) ? -1 : 1;  // bytes 5 down to 1 as one number
    }
    // Among negatives the larger magnitude is the lower value: for -3 and -2 magnitude is 1, and
    // -1 is returned.
    return SignOf(x) ? -magnitude : magnitude;
}

Real6 Real6FromInt(std::int32_t n) {
    // Widened before negating, so -2147483648 gives 2147483648 without overflow.
    const u64 magnitude = n < 0 ? u64{0} - static_cast<u64>(static_cast<std::int64_t>(n))
                                : static_cast<u64>(n);
    const Word w = FromUnsigned(magnitude);
    return Real6Of(n < 0 ? Negated(w) : w);
}

double Real6AsDouble(Real6 x) {
    const Word w = WordOf(x);
    if (ExponentOf(w) == 0) return 0.0;
    // The mantissa is a whole number of 40 bits, hence 168 = 129 + 39: for 1.0 it is 2^39 with
    // exponent 129, and 2^39 * 2^-39 = 1.
    const double magnitude = std::ldexp(static_cast<double>(MantissaOf(w)), ExponentOf(w) - 168);
    return SignOf(w) ? -magnitude : magnitude;
}

std::string Real6ToText(Real6 x, std::int16_t width, std::int16_t decimals) {
    TextForm form;
    FormText(WordOf(x), width, decimals, form);
    // Written in place behind the blanks, and never read back.
    std::string text(static_cast<std::size_t>(std::max<int>(width, form.length)), ' ');
    PutText(form, text.data() + (text.size() - static_cast<std::size_t>(form.length)));
    return text;
}

char* Real6ToChars(Real6 x, std::int16_t width, std::int16_t decimals, char* out) {
    TextForm form;
    FormText(WordOf(x), width, decimals, form);
    out = std::fill_n(out, std::max(width - form.length, 0), ' ');
    return PutText(form, out);
}

Real6Parse Real6FromText(std::string_view text) { return ParseText(text); }

}  // namespace nv
