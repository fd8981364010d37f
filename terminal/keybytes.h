// Bytes as a terminal sends them, decoded into keys as on a real terminal: the hook of the
// decoder's tests, in a library of its own that no program links.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace nv {

// Bytes as a terminal sends them, after a pause (a slow link splits a sequence so).
struct KeyBytes {
    std::string_view bytes;
    int pauseMs = 0;
};

// The keys a terminal of the type gives for these bytes, decoded as on a real one (ncurses with
// the type's description, then our own reading of what it leaves); for the decoder's tests,
// which need no terminal: the bytes come from a pipe, each piece after its pause.
std::vector<Key> DecodeKeyBytes(const char* type, std::span<const KeyBytes> pieces);
std::vector<Key> DecodeKeyBytes(const char* type, std::string_view bytes);

}  // namespace nv
