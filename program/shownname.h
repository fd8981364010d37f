// Names from outside (file names, arguments) as they may be shown on a terminal: they must
// never drive it.
#pragma once

#include <string>
#include <string_view>

namespace nv {

// The well-formed UTF-8 character at the start of `bytes` and its length (1 to 4); length 0
// when the bytes there are no such character (a stray byte, an overlong form, a surrogate).
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Char DecodeUtf8Char(std::string_view bytes);

// The name with every control character (C0, DEL, C1) and every byte that is not part of a
// well-formed UTF-8 character written as \xNN; the rest as it is.
std::string ShownName(std::string_view name);

}  // namespace nv
