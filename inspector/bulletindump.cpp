// The score bulletins in nvdump: written on demand, as the nightly run writes them, and a
// bulletin file shown as a caller's terminal would show it.
#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "bulletin/bulletin.h"
#include "console/cp437.h"
#include "store/recordstream.h"
#include "inspector/dumps.h"

namespace nv {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kDosEnd = '\x1a';  // Ctrl-Z: a DOS file's end; a SAUCE record may follow it

// The length of the control sequence at the front of `rest` (ESC [ parameters, intermediates,
// a final byte), and whether it sets colours (SGR: digits and semicolons, then "m"); its
// length so far when it ends before its final byte.
struct Sequence {
    std::size_t length;
    bool sgr;
};
Sequence ControlSequence(std::string_view rest) {
    std::size_t at = 2;
    bool plain = true;  // digits and semicolons only
    for (; at < rest.size() && rest[at] >= 0x30 && rest[at] <= 0x3F; ++at) {
        plain = plain && ((rest[at] >= '0' && rest[at] <= '9') || rest[at] == ';');
    }
    const std::size_t parameters = at;
    while (at < rest.size() && rest[at] >= 0x20 && rest[at] <= 0x2F) ++at;
    if (at == rest.size() || rest[at] < 0x40 || rest[at] > 0x7E) return {at, false};
    return {at + 1, plain && at == parameters && rest[at] == 'm'};
}

// An escape string (OSC, DCS, and their kin: a window title, a command to the terminal) to its
// BEL or ESC \, or to the end where it has none.
bool BeginsEscapeString(std::string_view rest) {
    return rest.size() > 1 && rest[0] == kEscape && std::string_view("]PX^_").find(rest[1]) != std::string_view::npos;
}
std::size_t EscapeStringLength(std::string_view rest) {
    for (std::size_t at = 2; at < rest.size(); ++at) {
        if (rest[at] == '\a') return at + 1;
        if (rest.substr(at).starts_with("\x1b\\")) return at + 2;
    }
    return rest.size();
}

// A byte of the file's text as the locale shows it: its glyph in UTF-8 (a control byte too, so
// that nothing from the file drives the terminal), else printable ASCII alone and '?'.
void PutGlyph(std::string& out, char byte, bool utf8) {
    if (utf8) {
        AppendUtf8(out, Cp437Glyph(static_cast<std::uint8_t>(byte)));
    } else {
        out += IsPrintableAscii(static_cast<std::uint8_t>(byte)) ? byte : '?';
    }
}

// The file's bytes as a terminal of code page 437 would show them: SGR colours kept, every other
// escape sequence dropped, CR LF as the line end, the rest as glyphs; nothing after a Ctrl-Z;
// the last line ended, and the colours reset after it.
std::string ShownBulletin(std::string_view bytes, bool utf8) {
    std::string out;
    bool coloured = false;
    for (std::size_t at = 0; at < bytes.size() && bytes[at] != kDosEnd;) {
        const std::string_view rest = bytes.substr(at);
        if (rest.starts_with("\r\n") || rest.front() == '\n') {
            out += '\n';
            at += rest.front() == '\n' ? 1 : 2;
        } else if (rest.starts_with("\x1b[")) {
            const Sequence sequence = ControlSequence(rest);
            if (sequence.sgr) out += rest.substr(0, sequence.length);
            coloured |= sequence.sgr;
            at += sequence.length;
        } else if (BeginsEscapeString(rest)) {
            at += EscapeStringLength(rest);
        } else if (rest.front() == kEscape) {
            at += rest.size() > 1 && rest[1] >= 0x20 && rest[1] <= 0x7E ? 2 : 1;  // ESC and its byte
        } else {
            PutGlyph(out, rest.front(), utf8);
            ++at;
        }
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    if (coloured) out += "\x1b[0m";
    return out;
}

}  // namespace

int DumpBulletin(const std::string& path, BulletinStyle style, int top, std::ostream& out, std::ostream& err) {
    AccountFile input;
    if (const auto opening = input.Open(path, AccountFileUse::stream); opening != AccountFileOpening::opened) {
        err << "nvdump: " << AccountFileProblem(input, opening, path) << "\n";
        return kStatusCannotRead;
    }
    Standings standings(top);
    if (const Failed failed = TakeAccounts(input, standings)) return SayUnreadable(err, path, *failed);
    out << BulletinText(standings, style, HeadingBeside(path, "nvdump"));
    return kStatusDone;
}

int ShowBulletinFile(const std::string& path, bool utf8, std::ostream& out, std::ostream& err) {
    RecordStream input;
    if (const Failed failed = input.Open(path)) return SayUnreadable(err, path, *failed);
    std::string bytes;
    std::array<std::uint8_t, 64 * 1024> chunk;
    for (std::int64_t got = 1; got > 0;) {
        if (const Failed failed = input.Read(chunk, got)) return SayUnreadable(err, path, *failed);
        bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(got));
    }
    out << ShownBulletin(bytes, utf8);
    return kStatusDone;
}

}  // namespace nv
