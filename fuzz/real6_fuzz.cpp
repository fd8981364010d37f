// The text forms of the six-byte real on any input: reading any text, and writing any six
// bytes with any width and number of decimals, as a string and in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/real6.h"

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
    return 0;
}
