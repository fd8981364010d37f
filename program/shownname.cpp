/*
 * Copies a name to its shown form one UTF-8 character at a time: the decoder measures the
 * character at the front, a well-formed one that is no control is copied whole, and other bytes
 * are written in hex.
 */
#include "program/shownname.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace nv {

Utf8Char DecodeUtf8Char(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t code, least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(bytes[i]);
        if ((next & 0xC0) != 0x80) return {};
        code = (code << 6) | (next & 0x3F);
    }
    // The least code for the length catches overlong forms: E0 80 AF decodes to 2F, below 800, and
    // is refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

namespace {

// Expects a character the decoder has accepted, so it is not empty and a C2 lead has its second
// byte.
bool IsControl(std::string_view character) {
    const auto lead = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
    return lead == 0xC2 && static_cast<std::uint8_t>(character[1]) < 0xA0;  // U+0080..U+009F
}

}  // namespace

std::string ShownName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    while (!name.empty()) {
        const std::size_t length = DecodeUtf8Char(name).length;
        if (length > 0 && !IsControl(name.substr(0, length))) {
            shown.append(name.substr(0, length));
        } else {
            // A control of two bytes is written byte by byte: C2 9B gives \xC2\x9B.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<std::uint8_t>(name[i]));
                shown += escaped;
            }
        }
        // A malformed byte has length 0 but still moves the name on by one, so the loop ends and a
        // good character after it is kept.
        name.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return shown;
}

}  // namespace nv
