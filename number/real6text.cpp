// The six-byte real's text forms: the fixed and exponent forms written, and a number read.
#include <algorithm>
#include <string>
#include <string_view>

#include "number/real6.h"
#include "number/real6work.h"

namespace nv {

using namespace real6work;

namespace {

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

}  // namespace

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
