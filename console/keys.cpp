#include "console/keys.h"

#include <cstring>

#include "program/signals.h"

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

void ScriptedKeys::Add(std::initializer_list<int> codes) {
    for (const int code : codes) keys_.push_back({code, 0, 0});
}

void ScriptedKeys::AddText(std::string_view text) {
    for (const char c : text) keys_.push_back({static_cast<unsigned char>(c), 0, 0});
}

void ScriptedKeys::TakeBreaks() {
    while (!keys_.empty() && keys_.front().code == kKeyBreak) {
        keys_.pop_front();
        NoteCtrlBreak();
    }
}

bool ScriptedKeys::KeyWaiting() {
    TakeBreaks();
    return !keys_.empty();
}

std::optional<Key> ScriptedKeys::ReadKey() {
    if (!keys_.empty() && keys_.front().code == kKeyBreak) {
        TakeBreaks();
        return std::nullopt;  // the wait is cut short, as a signal would cut it
    }
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace nv
