#include "form/invalidinputbox.h"

#include <algorithm>

#include "form/formitem.h"

namespace nv {

namespace {

constexpr int kLeft = 18, kTop = 7, kRight = 61, kBottom = 16;
constexpr FrameColours kFrame{
    .border = Attr(kLightRed, kRed), .interior = Attr(kWhite, kRed), .title = Attr(kYellow, kRed)};
constexpr std::uint8_t kButtonAttr = Attr(kWhite, kGreen);
constexpr std::uint8_t kButtonHotAttr = Attr(kYellow, kGreen);
constexpr std::uint8_t kShadowAttr = Attr(kBlack, kRed);  // on the box's interior
constexpr std::uint8_t kLowerHalfBlock = 220, kUpperHalfBlock = 223;
constexpr int kCloseDelayMs = 100;
constexpr std::size_t kMessageRows = 6;  // above the button

// The message, one line a row from the top of the interior; all but the first and the last
// start one column in.
void DrawMessage(Screen& screen, std::span<const std::string_view> lines) {
    int y = kTop + 1;
    for (std::size_t i = 0; i < lines.size(); ++i, ++y) {
        const bool indented = i != 0 && i + 1 != lines.size();
        WriteAt(screen, kLeft + 1 + (indented ? 1 : 0), y, lines[i], kFrame.interior);
    }
}

struct Button {
    int x, y, width;
};

Button DrawButton(Screen& screen, int y, std::string_view label) {
    const HotText text(label);
    const int width = static_cast<int>(text.text.size());
    const int x = kLeft + 1 + (kRight - kLeft - 1 - width) / 2;
    DrawHotText(screen, x, y, text, kButtonAttr, kButtonHotAttr);
    screen.Set(x + width, y, {kLowerHalfBlock, kShadowAttr});
    for (int column = x + 1; column <= x + width; ++column) {
        screen.Set(column, y + 1, {kUpperHalfBlock, kShadowAttr});
    }
    return {x, y, width};
}

bool Closes(const Key& key, const Button& button) {
    switch (key.code) {
        case kKeyEnter:
        case kKeyEsc:
        case 'O':
        case 'o': return true;
        case kKeyClick:
            return key.y == button.y && key.x >= button.x && key.x < button.x + button.width;
        default: return false;
    }
}

// The box with its message and button, until `answers` takes a key (or no key can come); the
// screen beneath it comes back as it was.
template <typename Answers>
void RunBox(Console& console, std::string_view title, std::span<const std::string_view> lines,
            std::string_view button, Answers answers) {
    Screen& screen = console.screen();
    const SavedRect beneath = SaveRect(screen, kLeft, kTop, kRight, kBottom);
    const bool cursorShown = screen.CursorVisible();
    DrawFrameBox(screen, kLeft, kTop, kRight, kBottom, kFrame, title);
    DrawMessage(screen, lines.first(std::min<std::size_t>(lines.size(), kMessageRows)));
    const Button drawn = DrawButton(screen, kTop + 7, button);
    screen.ShowCursor(false);
    for (;;) {
        const auto key = console.ReadFormKey();
        if (!key || answers(*key, drawn)) break;
    }
    console.display().Delay(kCloseDelayMs);
    RestoreRect(screen, beneath);
    screen.ShowCursor(cursorShown);
}

}  // namespace

void ShowMessageBox(Console& console, std::string_view title, std::span<const std::string_view> lines) {
    RunBox(console, title, lines, "  ~O~K  ", Closes);
}

bool AskYesOrNo(Console& console, std::string_view title, std::span<const std::string_view> lines) {
    bool yes = false;
    RunBox(console, title, lines, " ~Y~es / ~N~o ", [&yes](const Key& key, const Button&) {
        yes = key.code == 'Y' || key.code == 'y';
        return yes || key.code == 'N' || key.code == 'n' || key.code == kKeyEsc;
    });
    return yes;
}

std::vector<std::string> BoxLines(std::string_view text) {
    constexpr std::size_t kWidth = 38;
    std::vector<std::string> lines{""};
    std::string line;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
            lines.push_back(line);
            line.clear();
        }
        line += ' ';  // every line of the message one column in
        line += word;
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    if (!line.empty()) lines.push_back(line);
    lines.emplace_back();
    return lines;
}

void ShowInvalidInputBox(Console& console, std::string_view range) {
    const std::string_view lines[] = {
        "", " The number you entered is out of range. ", " Enter a number in the following range: ",
        "", range, "",
    };
    ShowMessageBox(console, " Invalid Input! ", lines);
}

}  // namespace nv
