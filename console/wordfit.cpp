#include "console/wordfit.h"

namespace nv {

namespace {

// The text without a last " (...)" that only a full stop may follow; the text itself when it
// has none.
std::string WithoutAside(std::string_view text) {
    const bool stop = text.ends_with(").");
    if (!stop && !text.ends_with(')')) return std::string(text);
    const std::size_t open = text.rfind(" (");
    if (open == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, open)) + (stop ? "." : "");
}

// The text up to the end of its last clause (before ": " or "; ") within `width` characters,
// with a full stop; nothing when no clause ends there.
std::string FirstClauses(std::string_view text, std::size_t width) {
    std::size_t end = std::string_view::npos;
    for (std::size_t at = text.find_first_of(":;"); at != std::string_view::npos && at + 1 <= width;
         at = text.find_first_of(":;", at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == ' ') end = at;
    }
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end)) + '.';
}

}  // namespace

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string line;
    bool begun = false;
    for (;;) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        if (begun && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
            begun = false;
        }
        if (begun) line += ' ';
        line += word;
        begun = true;
        if (space == std::string_view::npos) break;
        text.remove_prefix(space + 1);
    }
    lines.push_back(line);
    return lines;
}

std::string FitWords(std::string_view text, std::size_t width, char cutMark) {
    if (text.size() <= width) return std::string(text);
    if (const std::string shorter = WithoutAside(text); shorter.size() <= width) return shorter;
    if (std::string clauses = FirstClauses(text, width); !clauses.empty()) return clauses;
    if (width == 0) return {};
    const std::vector<std::string> lines = WrapWords(text, width - 1);
    const bool firstFits = !lines.empty() && lines.front().size() <= width - 1;  // not one word too long
    return (firstFits ? lines.front() : std::string()) + cutMark;
}

}  // namespace nv
