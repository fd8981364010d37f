#include "console/keys.h"

#include <cstring>

namespace nv {

int AltKeyCode(char c) {
    // Scan codes of the letters by keyboard row, and of the top row's digits 1..9, 0.
    static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr int kRowStart[] = {16, 30, 44};
    if (c >= '1' && c <= '9') return 256 + 120 + (c - '1');
    if (c == '0') return 256 + 129;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (int row = 0; row < 3; ++row) {
        if (const char* at = c ? std::strchr(kRows[row], c) : nullptr) {
            return 256 + kRowStart[row] + static_cast<int>(at - kRows[row]);
        }
    }
    return 0;
}

}  // namespace nv
