#include "common/keysequence.h"

#include <string>
#include <string_view>
#include <vector>

namespace nv {

namespace {

// The cursor keys' final bytes, after ESC [ or ESC O alike.
std::optional<int> CursorKey(int final) {
    switch (final) {
        case 'A': return kKeyUp;
        case 'B': return kKeyDown;
        case 'C': return kKeyRight;
        case 'D': return kKeyLeft;
        case 'H': return kKeyHome;
        case 'F': return kKeyEnd;
        default: return std::nullopt;
    }
}

// ESC O and one byte: cursor keys in application mode, and the keypad in application mode,
// which sends what its keys show.
std::optional<int> Ss3Key(int final) {
    if (const auto cursor = CursorKey(final)) return cursor;
    switch (final) {
        case 'M': return kKeyEnter;
        case 'j': return '*';
        case 'k': return '+';
        case 'm': return '-';
        case 'n': return '.';
        case 'o': return '/';
        case 'X': return '=';
        default: break;
    }
    if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
    return std::nullopt;
}

// ESC [ n ~, as VT220-style keyboards send the editing keys.
std::optional<int> TildeKey(int n) {
    switch (n) {
        case 1:
        case 7: return kKeyHome;
        case 2: return kKeyIns;
        case 3: return kKeyDel;
        case 4:
        case 8: return kKeyEnd;
        case 21: return kKeyF10;
        default: return std::nullopt;
    }
}

// A CSI sequence as sent: its parameter bytes and its final byte (-1 when it broke off).
struct Csi {
    std::string parameters;  // as sent, e.g. "1;5" or "<0;12;3"
    int final = -1;
};

Csi ReadCsi(int first, const NextByte& next) {
    Csi csi;
    for (int byte = first; byte >= 0; byte = next()) {
        if (byte >= 0x40 && byte <= 0x7E) {
            csi.final = byte;
            return csi;
        }
        if (byte < 0x20 || byte > 0x3F) return csi;  // not a sequence after all: dropped
        csi.parameters += static_cast<char>(byte);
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

// ESC [ M b x y: the button and the cell, each as a byte 32 above its value.
std::optional<Key> ReadX10Mouse(const NextByte& next) {
    const int button = next(), x = next(), y = next();
    if (button < 32 || x < 33 || y < 33) return std::nullopt;
    if (((button - 32) & 0x63) != 0) return std::nullopt;  // only a press of the left button
    return Key{kKeyClick, x - 32, y - 32};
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
    if (csi.final != 'M' || values.size() != 3 || (values[0] & 0x63) != 0 || values[1] < 1 ||
        values[2] < 1) {
        return std::nullopt;
    }
    return Key{kKeyClick, values[1], values[2]};
}

std::optional<int> CsiKey(const Csi& csi) {
    if (csi.final == '~') {
        const auto n = PlainNumber(csi.parameters);
        return n ? TildeKey(*n) : std::nullopt;
    }
    // A cursor key with no parameter, or with "1" and no modifier: a modified key (";5" for
    // Ctrl) is one we do not take, and never read as the plain one.
    if (!csi.parameters.empty() && csi.parameters != "1") return std::nullopt;
    if (csi.final == 'Z') return kKeyShiftTab;
    return CursorKey(csi.final);
}

}  // namespace

std::optional<Key> ReadKeySequence(char introducer, const NextByte& next) {
    const int first = next();
    if (first < 0) {  // nothing followed: Alt with the introducer's own key ("ESC O" is Alt+O)
        const int alt = AltKeyCode(introducer);
        return alt != 0 ? std::optional<Key>(Key{alt, 0, 0}) : std::nullopt;
    }
    if (introducer == 'O') {
        const auto code = Ss3Key(first);
        return code ? std::optional<Key>(Key{*code, 0, 0}) : std::nullopt;
    }
    if (first == '[') {  // the Linux console's F1..F5: ESC [ [ A .. E
        next();
        return std::nullopt;
    }
    if (first == 'M') return ReadX10Mouse(next);
    const Csi csi = ReadCsi(first, next);
    if (csi.parameters.starts_with('<')) return SgrMouse(csi);
    const auto code = CsiKey(csi);
    return code ? std::optional<Key>(Key{*code, 0, 0}) : std::nullopt;
}

}  // namespace nv
