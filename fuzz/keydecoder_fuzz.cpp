// Any bytes a terminal could send, under a few terminal types, in pieces with pauses between
// them: the decoder must not crash, hang or grow without bound, and every key it gives is one
// of ours. The first byte picks the type; a byte 0x00 followed by n is a pause of n % 8 ms
// (about the escape delay, which is set short here so that pauses fall on both sides of it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/keys.h"
#include "terminal/keybytes.h"

namespace {

constexpr const char* kTypes[] = {"xterm-256color", "linux", "putty", "vt100"};

bool IsOurs(const nv::Key& key) {
    if (key.code == nv::kKeyClick) return key.x >= 1 && key.y >= 1;
    return key.code >= 0 && key.code <= nv::kKeyRefused;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ESCDELAY", "4", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* type = kTypes[data[0] % std::size(kTypes)];
    std::vector<std::string> texts(1);
    std::vector<int> pauses(1, 0);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0 && i + 1 < size) {
            texts.emplace_back();
            pauses.push_back(data[++i] % 8);
        } else {
            texts.back() += static_cast<char>(data[i]);
        }
    }
    std::vector<nv::KeyBytes> pieces;
    for (std::size_t i = 0; i < texts.size(); ++i) pieces.push_back({texts[i], pauses[i]});
    for (const nv::Key& key : nv::DecodeKeyBytes(type, pieces)) {
        if (!IsOurs(key)) std::abort();
    }
    return 0;
}
