// Texts put into a width between their words, never inside one: the lines of a box or a notice,
// and a message on a row of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The text broken into lines of at most `width` characters, between words; a word longer than
// the width has a line to itself.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

// The text in at most `width` characters: whole where it fits; else without its closing aside
// in brackets where that is enough ("... read-only (its mode has no write permission bit)");
// else its first clauses that fit ("An apply was cut short." of "An apply was cut short: the
// next save ..."); else the first words that fit, then `cutMark`, which says that more was there.
std::string FitWords(std::string_view text, std::size_t width, char cutMark);

}  // namespace nv
