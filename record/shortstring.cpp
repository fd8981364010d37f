/*
 * Reading gives a view into the caller's field, which must outlive it; writing and upper-casing
 * copy.
 */
#include "record/shortstring.h"

#include <algorithm>

namespace nv {

namespace {
constexpr std::size_t kMaxShortString = 255;
}

std::string_view ReadShortString(std::span<const std::uint8_t> field) {
    if (field.empty()) return {};
    // A length byte of 200 in a 31-byte field gives 30.
    const std::size_t length = std::min<std::size_t>(field[0], field.size() - 1);
    return {reinterpret_cast<const char*>(field.data() + 1), length};
}

void WriteShortString(std::span<std::uint8_t> field, std::string_view text) {
    if (field.empty()) return;
    // At most 255, so the cast to one byte loses nothing.
    const std::size_t length = std::min({text.size(), field.size() - 1, kMaxShortString});
    field[0] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, field.begin() + 1);
}

std::string UpperStr(std::string_view text) {
    std::string upper(text.substr(0, kMaxShortString));
    for (char& c : upper) {
        // Bytes above 127 fail this whether char is signed or not.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}

}  // namespace nv
