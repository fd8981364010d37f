/*
 * Six-byte floating-point sums, differences and products are worked out here in plain integers,
 * and one night of interest, charge and turn reset is applied with them to a string of 308-byte
 * records. An operand is split into exponent, 40-bit mantissa and sign, handled with eight guard
 * bits below the mantissa, and packed again by one shared rounding step. Overflow comes back as an
 * empty optional and ends the whole night, while underflow becomes zero. The fixture lays its
 * fields at the same offsets the night reads, so the two must change together.
 */
#include "tests/nightreference.h"

#include <cstdint>

#include "tests/testsupport.h"

namespace nv::test {

namespace {

// A value taken apart: its exponent byte, its 40-bit mantissa with the leading 1, its sign.
struct Parts {
    // Biased by 128: the value is m / 2^40 * 2^(e - 128), so 0.5 has e = 128 and m = 2^39.
    int e;
    std::uint64_t m;
    bool negative;
};

// Bit 39 is the leading 1 of a bare mantissa. With the guard byte below it a normalised working
// form satisfies kBit47 <= w < kBit48.
constexpr std::uint64_t kBit39 = std::uint64_t{1} << 39, kBit47 = std::uint64_t{1} << 47,
                        kBit48 = std::uint64_t{1} << 48;

Parts PartsOf(Real6 x) {
    std::uint64_t stored = 0;
    // Byte 5 is the most significant. Its top bit holds the sign, in the place where the leading 1
    // belongs, so the return line swaps one for the other: 86 00 00 00 00 C8 has top byte 0x48 |
    // 0x80 = 0xC8 and the sign set, hence -(200/256) * 2^6 = -50.
    for (int i = 5; i >= 1; --i) stored = stored << 8 | x.bytes[i];
    return {x.bytes[0], kBit39 | (stored & (kBit39 - 1)), (x.bytes[5] & 0x80) != 0};
}

// The exponent byte alone decides; mantissa or sign bits beside a zero exponent do not make a
// value.
bool IsZero(Real6 x) { return x.bytes[0] == 0; }

// A value's six bytes at `offset` of a file's bytes, read and written.
Real6 Real6At(const std::string& bytes, std::size_t offset) {
    Real6 x;
    for (std::size_t i = 0; i < 6; ++i) x.bytes[i] = static_cast<std::uint8_t>(bytes[offset + i]);
    return x;
}
void PutReal6(std::string& bytes, std::size_t offset, Real6 x) {
    for (std::size_t i = 0; i < 6; ++i) bytes[offset + i] = static_cast<char>(x.bytes[i]);
}

// The rounding of the working form W (mantissa and guard byte), then the value; nothing when the
// exponent leaves the range upwards, zero when it leaves it downwards.
std::optional<Real6> Rounded(std::uint64_t w, int e, bool negative) {
    // Half of the last mantissa bit: a guard byte of 0x80 or more rounds the magnitude up, a
    // smaller one is cut off by the shift below.
    w += 128;
    // A mantissa of all ones carries out to 2^48 and becomes the leading 1 alone, one exponent
    // higher.
    if (w >= kBit48) {
        w = kBit47;
        ++e;
    }
    // Tested after the carry, which can turn 255 into 256. Exponent 0 would read as zero, so 1 is
    // the smallest a value can have.
    if (e > 255) return std::nullopt;
    if (e < 1) return Real6{};
    const std::uint64_t m = w >> 8;
    Real6 x{};
    x.bytes[0] = static_cast<std::uint8_t>(e);
    for (int i = 1; i <= 5; ++i) x.bytes[i] = static_cast<std::uint8_t>(m >> (8 * (i - 1)));
    x.bytes[5] = static_cast<std::uint8_t>((x.bytes[5] & 0x7F) | (negative ? 0x80 : 0));
    return x;
}

// Above zero, as the comparison with six zero bytes has it: a zero with its sign bit set lies
// below it.
bool Positive(Real6 x) { return !IsZero(x) && (x.bytes[5] & 0x80) == 0; }

}  // namespace

std::optional<Real6> ReferenceAdd(Real6 a, Real6 b) {
    // Zeros leave before PartsOf, which would give them a leading 1. The other operand returns
    // byte for byte, and of two zeros it is a.
    if (IsZero(b)) return a;
    if (IsZero(a)) return b;
    const Parts pa = PartsOf(a), pb = PartsOf(b);
    const Parts& large = pa.e > pb.e ? pa : pb;  // on equal exponents the second operand
    const Parts& small = pa.e > pb.e ? pb : pa;
    const int d = large.e - small.e;
    // At a distance of 40 the smaller operand would still be 128 to 255 in the guard byte, enough
    // to change the rounded result; here it is dropped and the larger returns untouched. This also
    // keeps the shift below under 64 bits, beyond which it is undefined.
    if (d >= 40) return pa.e > pb.e ? a : b;
    const std::uint64_t wl = large.m << 8, ws = (small.m << 8) >> d;
    int e = large.e;
    if (large.negative == small.negative) {
        std::uint64_t w = wl + ws;
        if (w >= kBit48) {
            w >>= 1;
            ++e;
        }
        if (e > 255) return std::nullopt;
        return Rounded(w, e, large.negative);
    }
    // ws can exceed wl only on equal exponents, since a shift of one or more puts it below bit 47.
    std::uint64_t w = ws > wl ? ws - wl : wl - ws;
    const bool negative = ws > wl ? small.negative : large.negative;
    if (w == 0) return Real6{};
    // Cancelled leading bits are shifted back in: 1 - 0.75 leaves a quarter of 2^47, so two shifts
    // take e from 129 to 127, which is 0.25.
    while (w < kBit47) {
        w <<= 1;
        if (--e == 0) return Real6{};
    }
    return Rounded(w, e, negative);
}

std::optional<Real6> ReferenceSub(Real6 a, Real6 b) {
    // With b a zero the flipped bit has no effect, as the sum then returns a; with a zero the
    // result is b negated.
    b.bytes[5] ^= 0x80;
    return ReferenceAdd(a, b);
}

std::optional<Real6> ReferenceMul(Real6 a, Real6 b) {
    if (IsZero(a) || IsZero(b)) return Real6{};
    const Parts pa = PartsOf(a), pb = PartsOf(b);
    // Each exponent carries a bias of 128 and the product keeps one. 0.5 * 0.5 starts at e = 128
    // with p = 2^46, and the shift below makes it 127, again 0.25.
    int e = pa.e + pb.e - 128;
    constexpr std::uint64_t kLow24 = (std::uint64_t{1} << 24) - 1;
    std::uint64_t p;
    // The short path can come out slightly lower than the full product, because (h & 0xFF) * (o &
    // 0xFF) is never added. A value of 100 takes it, with h = 0xC800.
    if ((pa.m & kLow24) == 0 || (pb.m & kLow24) == 0) {
        // A mantissa of 16 significant bits times the other in three pieces, the smallest
        // piece's share below the top 48 bits left out.
        const std::uint64_t h = ((pa.m & kLow24) == 0 ? pa.m : pb.m) >> 24;
        const std::uint64_t o = (pa.m & kLow24) == 0 ? pb.m : pa.m;
        p = (h * (o >> 24) << 16) + h * ((o >> 8) & 0xFFFF) + (h >> 8) * (o & 0xFF);
    } else {
        p = static_cast<std::uint64_t>((static_cast<unsigned __int128>(pa.m) * pb.m) >> 32);
    }
    // Two normalised mantissas give at least 2^46 here, so one shift is enough.
    if (p < kBit47) {
        p <<= 1;
        --e;
    }
    return Rounded(p, e, pa.negative != pb.negative);
}

std::optional<std::string> ReferenceNight(std::string_view file) {
    constexpr std::size_t kRecord = 308, kBalance = 26, kSafe = 32, kRate = 38, kState = 277, kTurns = 292;
    const Real6 chargeRate = Real6FromHex("7c713d0ad723");  // 0.04
    std::string night(file);
    // Bytes after the last whole record are never touched.
    for (std::size_t r = 0; r + kRecord <= night.size(); r += kRecord) {
        // The state is a signed byte: 0xFF and 0x80 are -1 and -128 and are skipped like 0.
        if (static_cast<std::int8_t>(night[r + kState]) <= 0) continue;
        Real6 balance = Real6At(night, r + kBalance), safe = Real6At(night, r + kSafe);
        // Worked out even for a balance that earns nothing, so an overflow here ends the night in
        // that case too.
        const auto interest = ReferenceMul(balance, Real6At(night, r + kRate));
        if (!interest) return std::nullopt;
        if (Positive(balance)) {
            const auto sum = ReferenceAdd(balance, *interest);
            if (!sum) return std::nullopt;
            balance = *sum;
        }
        if (Positive(safe)) {
            const auto charge = ReferenceMul(safe, chargeRate);
            // 100 in the safe pays 4 and keeps 96, up to rounding.
            const auto rest = charge ? ReferenceSub(safe, *charge) : std::nullopt;
            if (!rest) return std::nullopt;
            safe = *rest;
        }
        PutReal6(night, r + kBalance, balance);
        PutReal6(night, r + kSafe, safe);
        night[r + kTurns] = night[r + kTurns + 1] = '\0';
    }
    return night;
}

std::string NightFixture() {
    struct Account {
        const char* name;  // code page 437
        std::uint8_t state;
        const char* balance;  // the stored bytes; the value in the comment
        const char* safe;
        const char* rate;
    };
    // A hex escape swallows every hex digit after it, so a name with an "e" right behind one has
    // its literal split in two.
    static constexpr Account kAccounts[] = {
        {"Aldric the Bold", 1, "90000000c82f", "870000000048", "77374f75c84d"},     // 45000, 100, 0.00157
        {"Brynja Stormhand", 1, "8b2fdd24521a", "8ce17a14481c", "77b46a72594e"},    // 1234.567, 2500.505, 0.001574321
        {"Ca\x87imir of Vel", 1, "87d7a370fd47", "7a713d0ad723", "73e25817b751"},   // 99.995, 0.01, 0.0001
        {"D\x94rte Ironfoot", 1, "8600000000c8", "8400000000a0", "7a713d0ad723"},   // -50, -10, 0.01
        {"Retired Ghost", 0, "95b81e3fb416", "913d0ab7e640", "7854e3a59b44"},       // state 0
        {"Banished Rogue", 0xFF, "840ad7a37045", "86ec51b81e63", "79713d0ad723"},   // state -1
        {"Deleted Entry", 0x80, "880000000048", "880000000048", "79713d0ad723"},    // state -128
        {"Elspeth Dawnrider", 2, "95b81e3fb416", "913d0ab7e640", "7854e3a59b44"},   // 1234567.89, 98765.43, 0.003
        {"Fenwick", 127, "7a713d0ad723", "7c713d0ad723", "78374f75c84d"},           // 0.01, 0.04, 0.00314
        {"Gr\x81nwald the Grey", 1, "000000000000", "000000000000", "79713d0ad723"},  // 0, 0, 0.005
        {"H\x82l\x8Ane Marchand", 1, "91d7a3709c2d", "8db81e85e30a", "800000000000"},  // 88888.88, 4444.44, 0.5
        {"Ingrid", 3, "905c8f02e87d", "800ad7a3707d", "77374f75c84d"},               // 65000.01, 0.99, 0.00157
        {"Jorund \x9D Halfhand", 1, "8f0872a0d274", "896de7fbe907", "6daf05bd3706"},  // 31337.31337, 271.828, 0.000001
        {"Kestrel", 0xFB, "90000000c82f", "870000000048", "77374f75c84d"},           // state -5
        {"Lorcan Ashgrove", 1, "9e7bc4a2796b", "9866e64e613c", "74e25817b751"},      // 987654321.12, 12345678.9, 0.0002
        {"Mira \x84lvesdottir", 1, "83ae47e17a7c", "7f0000000000", "82dc80cf0f49"},  // 7.89, 0.25, 3.14159
        {"Nessa", 1, "8a00000010fa", "7a713d0ad7a3", "77374f75c84d"},                // -1000.25, -0.01, 0.00157
        {"Osric the Unlucky", 1, "00123456789a", "000000000080", "77374f75c84d"},    // zeros, a sign bit set
        {"Perrin Blackwater", 1, "880000000048", "850000000064", "79713d0ad723"},    // 200, 28.5, 0.005
        {"Quenby", 1, "905c8f02e87d", "8db81e85e30a", "000000000000"},               // 65000.01, 4444.44, 0
        {"Rowan \xA4u\xA4" "ez", 1, "7a713d0ad723", "81f6285c8f22", "800000000000"},  // 0.01, 1.27, 0.5
        {"Sigrun Frostvale", 1, "8b2fdd24521a", "8b2fdd24521a", "7a713d0ad7a3"},     // 1234.567 twice, -0.01
        {"Thorne", 0x7F, "86ec51b81e63", "840ad7a37045", "78374f75c84d"},           // 56.78, 12.34, 0.00314
        {"Ulla Wyrmbane", 1, "8ce17a14481c", "870000000048", "7854e3a59b44"},        // 2500.505, 100, 0.003
    };
    std::string file;
    std::uint32_t pattern = 11;
    for (const Account& a : kAccounts) {
        std::string record(308, '\0');
        // The generator runs on from record to record, and its unsigned arithmetic wraps, so the
        // bytes are the same on each run. The fields are written over it afterwards; the turns are
        // not, and keep pattern bytes for the night to clear.
        for (char& b : record) b = static_cast<char>((pattern = pattern * 1103515245 + 12345) >> 16);
        const std::string_view name(a.name);
        record[0] = static_cast<char>(name.size());
        name.copy(record.data() + 1, name.size());
        PutReal6(record, 26, Real6FromHex(a.balance));
        PutReal6(record, 32, Real6FromHex(a.safe));
        PutReal6(record, 38, Real6FromHex(a.rate));
        record[277] = static_cast<char>(a.state);
        file += record;
    }
    return file;
}

}  // namespace nv::test
