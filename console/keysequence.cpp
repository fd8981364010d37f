#include "console/keysequence.h"

#include <string>
#include <string_view>
#include <vector>

namespace nv {

namespace {

// The key of the family's sequence told by `final`: kNoKey for one we ignore; nothing when the
// family has no such sequence.
std::optional<int> KeyOfSequence(std::span<const SequenceKey> family, int final) {
    for (const SequenceKey& s : family) {
        if (s.final == final) return s.key;
    }
    return std::nullopt;
}

// Longer parameter runs than this are read to their end but not kept: no key of ours has one.
constexpr std::size_t kMaxParameters = 32;

bool IsCsiParameter(int byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsCsiFinal(int byte) { return byte >= 0x40 && byte <= 0x7E; }

KeySequenceRead KeyRead(std::optional<int> code) {
    if (!code || *code == kNoKey) return {};
    return {Key{*code, 0, 0}};
}

// Alt with the introducer's own key, and the byte after it read again.
KeySequenceRead AltWithIntroducer(char introducer, int leftOver) {
    const int alt = AltKeyCode(introducer);
    return {alt != 0 ? std::optional<Key>(Key{alt, 0, 0}) : std::nullopt, leftOver};
}

// A CSI sequence as sent: its parameter bytes and its final byte (-1 when it broke off).
struct Csi {
    std::string parameters;  // as sent, e.g. "1;5" or "<0;12;3"
    bool tooLong = false;
    int final = -1;
};

Csi ReadCsi(int first, const NextByte& next) {
    Csi csi;
    for (int byte = first; byte >= 0; byte = next()) {
        if (IsCsiFinal(byte)) {
            csi.final = byte;
            return csi;
        }
        if (!IsCsiParameter(byte)) return csi;  // not a sequence after all: dropped
        if (csi.parameters.size() < kMaxParameters) {
            csi.parameters += static_cast<char>(byte);
        } else {
            csi.tooLong = true;
        }
    }
    return csi;
}

std::optional<int> PlainNumber(std::string_view text) {
    if (text.empty()) return 0;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || n > 9999) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// A mouse report's button byte (less its modifier and motion bits) at a cell: a press of the
// left button is a click, 64 and 65 the wheel; the rest is not taken.
std::optional<Key> MouseKey(int button, int x, int y) {
    if (x < 1 || y < 1) return std::nullopt;
    switch (button & 0x63) {
        case 0: return Key{kKeyClick, x, y};
        case 64: return Key{kKeyWheelUp, x, y};
        case 65: return Key{kKeyWheelDown, x, y};
        default: return std::nullopt;
    }
}

// ESC [ M b x y: the button and the cell, each as a byte 32 above its value.
std::optional<Key> ReadX10Mouse(const NextByte& next) {
    const int button = next(), x = next(), y = next();
    if (button < 32) return std::nullopt;
    return MouseKey(button - 32, x - 32, y - 32);
}

// ESC [ < b ; x ; y M (press) or m (release).
std::optional<Key> SgrMouse(const Csi& csi) {
    std::vector<int> values;
    std::string_view rest = std::string_view(csi.parameters).substr(1);  // past the "<"
    for (;;) {
        const std::size_t semicolon = rest.find(';');
        const auto n = PlainNumber(rest.substr(0, semicolon));
        if (!n) return std::nullopt;
        values.push_back(*n);
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    if (csi.final != 'M' || values.size() != 3) return std::nullopt;
    return MouseKey(values[0], values[1], values[2]);
}

std::optional<int> CsiKey(const Csi& csi) {
    if (csi.tooLong) return std::nullopt;
    if (csi.final == '~') {
        const auto n = PlainNumber(csi.parameters);
        return n ? KeyOfSequence(kCsiTildeKeys, *n) : std::nullopt;
    }
    // A key with no parameter, or with "1" and no modifier: a modified key (";5" for Ctrl) is
    // one we do not take, and never read as the plain one.
    if (!csi.parameters.empty() && csi.parameters != "1") return std::nullopt;
    return KeyOfSequence(kCsiLetterKeys, csi.final);
}

KeySequenceRead ReadCsiSequence(int first, const NextByte& next) {
    if (first == '[') return KeyRead(KeyOfSequence(kLinuxConsoleKeys, next()));
    if (first == 'M') return {ReadX10Mouse(next)};
    const Csi csi = ReadCsi(first, next);
    if (csi.parameters.starts_with('<')) return {SgrMouse(csi)};
    return KeyRead(CsiKey(csi));
}

}  // namespace

KeySequenceRead ReadKeySequence(char introducer, const NextByte& next) {
    const int first = next();
    if (introducer == 'O') {
        const auto code = KeyOfSequence(kSs3Keys, first);
        return code ? KeyRead(code) : AltWithIntroducer(introducer, first);
    }
    if (first < 0 || !(IsCsiParameter(first) || IsCsiFinal(first))) return AltWithIntroducer(introducer, first);
    return ReadCsiSequence(first, next);
}

KeySequenceRead ReadAfterEscape(int first, const NextByte& now, const NextByte& inTime) {
    if (first >= 0x80) return {};  // Alt with a character of no use here
    if (first == '\t') return {Key{kKeyShiftTab, 0, 0}};
    if (first == '[' || first == 'O') return ReadKeySequence(static_cast<char>(first), inTime);
    if (first == kKeyEsc) {
        // Two quick presses, or tmux's Meta-Escape; ESC and a sequence is Alt with a key.
        const int after = now();
        if (after != '[' && after != 'O') return {Key{kKeyEsc, 0, 0}, after};
        return {std::nullopt, ReadKeySequence(static_cast<char>(after), inTime).leftOver};
    }
    if (const int alt = AltKeyCode(static_cast<char>(first))) return {Key{alt, 0, 0}};
    return {};  // Alt with a key of no use here
}

}  // namespace nv
