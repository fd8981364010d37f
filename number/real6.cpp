/*
 * Turns six-byte reals into 48-bit words, runs the shared word arithmetic on them and stores the
 * result back as six bytes. The checked and the raising operations compute the same outcome and
 * differ only in the last step, where a fault is either handed back or ends the program.
 * Comparison and the conversion to double read the word's fields directly and have no fault to
 * report.
 */
#include "number/real6.h"

#include <cmath>

#include "number/real6work.h"
#include "program/runtimeerror.h"

namespace nv {

using namespace real6work;

namespace {

// On a fault the value is zero, so callers must look at the fault to tell it from a true zero.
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
    // Rounding up a mantissa of all ones gives 2^40, one bit too many; halving it and raising the
    // exponent keeps the value.
    if (mantissa >> 40) {
        mantissa >>= 1;
        ++exponent2;
    }
    // 1.0 arrives as 0.5 x 2^1 and so gets exponent 129. The range is tested only now, because the
    // carry above can push a value over it.
    const int exponent = exponent2 + 128;
    if (exponent > 255) return Overflow();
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
        // Signs and exponents are equal here, so only the mantissas decide.
        magnitude = (x >> 8) < (y >> 8) ? -1 : 1;  // bytes 5 down to 1 as one number
    }
    return SignOf(x) ? -magnitude : magnitude;
}

Real6 Real6FromInt(std::int32_t n) {
    // Widened before negating, so that -2147483648 gives 2147483648 without overflow.
    const u64 magnitude = n < 0 ? u64{0} - static_cast<u64>(static_cast<std::int64_t>(n))
                                : static_cast<u64>(n);
    const Word w = FromUnsigned(magnitude);
    return Real6Of(n < 0 ? Negated(w) : w);
}

double Real6AsDouble(Real6 x) {
    const Word w = WordOf(x);
    if (ExponentOf(w) == 0) return 0.0;
    // 168 is the bias 129 plus the mantissa's 39 fraction bits: 1.0 is 2^39 x 2^(129 - 168).
    const double magnitude = std::ldexp(static_cast<double>(MantissaOf(w)), ExponentOf(w) - 168);
    return SignOf(w) ? -magnitude : magnitude;
}

}  // namespace nv
