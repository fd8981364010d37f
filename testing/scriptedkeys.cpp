/*
 * Hands out queued keys in order. A kKeyBreak that reaches the front becomes a NoteCtrlBreak call:
 * KeyWaiting then looks past it to the next key, while ReadKey returns nothing even when keys are
 * left.
 */
#include "testing/scriptedkeys.h"

#include "program/signals.h"

namespace nv {

void ScriptedKeys::Add(std::initializer_list<int> codes) {
    for (const int code : codes) keys_.push_back({code, 0, 0});
}

void ScriptedKeys::AddText(std::string_view text) {
    // The cast keeps bytes from 0x80 up positive where char is signed.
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
