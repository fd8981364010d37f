// Labels as the settings table stores them: the hot letter between tildes ("~E~XE File Path").
// Data only, so that the file inspector can name the settings without the form's widgets, and
// the form takes its hot keys from the same letters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nv {

// "~E~XE File Path" is "EXE File Path" with its E, the first letter so marked, as the hot one.
struct HotText {
    explicit HotText(std::string_view stored);
    std::string text;
    std::optional<std::size_t> hot;
};

// Alt with the hot letter; 0 for a text without one.
int HotKeyOf(const HotText& text);

}  // namespace nv
