// The six-byte real on any input: reading any text; writing any six bytes with any width and
// number of decimals, as a string and in place; and the arithmetic's own laws on any two
// values (the order of the operands of a sum or a product, x - x, the comparison against the
// values' doubles, the exponent form read back close to its value).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "number/real6.h"

namespace {

bool IsZero(nv::Real6 x) { return x.bytes[0] == 0; }

// Two outcomes alike: the same fault, and the same value (any two zeros are alike: an operand
// returned unchanged keeps its bytes).
bool Alike(nv::Real6Result a, nv::Real6Result b) {
    if (a.fault != b.fault) return false;
    if (a.fault != nv::Real6Fault::none) return true;
    return (IsZero(a.value) && IsZero(b.value)) || a.value.bytes == b.value.bytes;
}

void CheckArithmetic(nv::Real6 x, nv::Real6 y) {
    if (!Alike(nv::Real6CheckedAdd(x, y), nv::Real6CheckedAdd(y, x))) std::abort();
    if (!Alike(nv::Real6CheckedMul(x, y), nv::Real6CheckedMul(y, x))) std::abort();
    const nv::Real6Result none = nv::Real6CheckedSub(x, x);
    if (none.fault != nv::Real6Fault::none || !IsZero(none.value)) std::abort();
    // A zero with its sign bit set lies below the other zeros; its double is 0.0.
    if (!IsZero(x) && !IsZero(y)) {
        const double dx = nv::Real6AsDouble(x), dy = nv::Real6AsDouble(y);
        const int c = nv::Real6Compare(x, y);
        if ((c < 0) != (dx < dy) || (c > 0) != (dx > dy)) std::abort();
    }
}

// The exponent form with n significant digits reads back within a unit of its last digit.
void CheckExponentForm(nv::Real6 x, std::string_view written, int digits) {
    // The shortened digits of a value in the top binade may round past the range, and those of
    // one in the lowest decade below it.
    const double value = nv::Real6AsDouble(x);
    if (IsZero(x) || x.bytes[0] == 0xFF || std::fabs(value) < 1e-37) return;
    const nv::Real6Parse back = nv::Real6FromText(written);
    if (back.errorPos != 0) std::abort();
    if (std::fabs(nv::Real6AsDouble(back.value) - value) > std::fabs(value) * std::pow(10.0, 1 - digits)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nv::Real6Parse parse = nv::Real6FromText(text);
    if (parse.errorPos < 0 || static_cast<std::size_t>(parse.errorPos) > size + 1) std::abort();

    if (size < 10) return 0;
    nv::Real6 x;
    std::memcpy(x.bytes.data(), data, 6);
    std::int16_t width, decimals;
    std::memcpy(&width, data + 6, 2);
    std::memcpy(&decimals, data + 8, 2);
    width = static_cast<std::int16_t>(width % 128);  // the padding is all that a larger width adds
    const std::string written = nv::Real6ToText(x, width, decimals);
    const std::size_t padding = written.find_first_not_of(' ');
    if (padding == std::string::npos || written.size() - padding > nv::kReal6TextMax) std::abort();
    // The same form put in place, in the room its callers give it.
    char room[128 + nv::kReal6TextMax];
    if (std::string_view(room, nv::Real6ToChars(x, width, decimals, room)) != written) std::abort();
    // With no decimals, or in the exponent form, what is written reads back as a number. (The
    // reading takes every digit into the value before it scales, so a fixed form with decimals
    // of a value near the top of the range reads as too large, as the game's own reading does;
    // and in the top binade the shortened digits may round to above the range.)
    const bool topBinade = x.bytes[0] == 0xFF;
    if (decimals <= 0 && !topBinade &&
        nv::Real6FromText(std::string_view(written).substr(padding)).errorPos != 0) {
        std::abort();
    }
    if (decimals < 0) {
        CheckExponentForm(x, std::string_view(written).substr(padding), std::clamp(width - 6, 2, 11));
    }

    if (size < 16) return 0;
    nv::Real6 y;
    std::memcpy(y.bytes.data(), data + 10, 6);
    CheckArithmetic(x, y);
    return 0;
}
