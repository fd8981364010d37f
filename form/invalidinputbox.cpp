#include "form/invalidinputbox.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "console/wordfit.h"
#include "form/formitem.h"

namespace nv {

namespace {

constexpr int kLeft = 18, kTop = 7, kRight = 61;
constexpr FrameColours kFrame{
    .border = Attr(kLightRed, kRed), .interior = Attr(kWhite, kRed), .title = Attr(kYellow, kRed)};
// The button Enter takes, in every box: the invalid-input box's OK, and where a box has two,
// the one chosen; the other stands back in grey.
constexpr std::uint8_t kChosenButtonAttr = Attr(kWhite, kGreen);
constexpr std::uint8_t kChosenButtonHotAttr = Attr(kYellow, kGreen);
constexpr std::uint8_t kButtonAttr = Attr(kBlack, kLightGrey);
constexpr std::uint8_t kButtonHotAttr = Attr(kRed, kLightGrey);
constexpr std::uint8_t kShadowAttr = Attr(kBlack, kRed);  // on the box's interior
constexpr std::uint8_t kLowerHalfBlock = 220, kUpperHalfBlock = 223;
constexpr int kCloseDelayMs = 100;
// The rows of a message above the buttons: six in the box of the invalid-input box's cells, more
// where a message needs them (the box grows down, never cutting the question off).
constexpr std::size_t kMessageRows = 6, kMostMessageRows = 11;
constexpr int kButtonGap = 3;

// The message, one line a row from the top of the interior; all but the first and the last
// start one column in.
void DrawMessage(Screen& screen, std::span<const std::string_view> lines) {
    int y = kTop + 1;
    for (std::size_t i = 0; i < lines.size(); ++i, ++y) {
        // With one or two lines nothing is indented; with three, only the middle one.
        const bool indented = i != 0 && i + 1 != lines.size();
        WriteAt(screen, kLeft + 1 + (indented ? 1 : 0), y, lines[i], kFrame.interior);
    }
}

struct Button {
    int x, y, width;
    int key;  // the key the button stands for: its hot letter, in capitals
};

// The buttons side by side in the middle of the row, each its label with its own hot letter and
// its shadow; the chosen one in the colours that say Enter takes it.
std::vector<Button> DrawButtons(Screen& screen, int y, std::span<const std::string_view> labels, std::size_t chosen) {
    int width = -kButtonGap;
    for (const std::string_view label : labels) width += static_cast<int>(HotText(label).text.size()) + kButtonGap;
    int x = kLeft + 1 + (kRight - kLeft - 1 - width) / 2;
    std::vector<Button> buttons;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const HotText text(labels[i]);
        const int w = static_cast<int>(text.text.size());
        const bool isChosen = i == chosen;
        DrawHotText(screen, x, y, text, isChosen ? kChosenButtonAttr : kButtonAttr,
                    isChosen ? kChosenButtonHotAttr : kButtonHotAttr);
        screen.Set(x + w, y, {kLowerHalfBlock, kShadowAttr});
        for (int column = x + 1; column <= x + w; ++column) screen.Set(column, y + 1, {kUpperHalfBlock, kShadowAttr});
        const int hot = text.hot ? std::toupper(static_cast<unsigned char>(text.text[*text.hot])) : 0;
        buttons.push_back({x, y, w, hot});
        x += w + kButtonGap;
    }
    return buttons;
}

// The button a key chooses: its hot letter in either case, a click on it, Enter or Space the
// chosen one, and Tab the one button of a box that has no other to move to.
std::optional<std::size_t> ChosenBy(const Key& key, std::span<const Button> buttons, std::size_t chosen) {
    if (key.code == kKeyEnter || key.code == ' ' || (key.code == kKeyTab && buttons.size() == 1)) return chosen;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        if (key.code == kKeyClick && key.y == b.y && key.x >= b.x && key.x < b.x + b.width) return i;
        if (key.code < 256 && std::toupper(key.code) == b.key) return i;
    }
    return std::nullopt;
}

// The box with its message and buttons until one is chosen; Esc, or no key to come, is the last
// button (OK, or No). Tab and the arrows move the choice that Enter and Space take. The screen
// beneath it comes back as it was.
std::size_t RunBox(Console& console, std::string_view title, std::span<const std::string_view> lines,
                   std::span<const std::string_view> labels, std::size_t chosen) {
    Screen& screen = console.screen();
    const std::span<const std::string_view> shown = lines.first(std::min(lines.size(), kMostMessageRows));
    const int rows = static_cast<int>(std::max(shown.size(), kMessageRows));
    const int bottom = kTop + rows + 3;
    const SavedRect beneath = SaveRect(screen, kLeft, kTop, kRight, bottom);
    const bool cursorShown = screen.CursorVisible();
    screen.ShowCursor(false);
    std::size_t answer = labels.size() - 1;
    for (;;) {
        DrawFrameBox(screen, kLeft, kTop, kRight, bottom, kFrame, title);
        DrawMessage(screen, shown);
        const std::vector<Button> buttons = DrawButtons(screen, kTop + rows + 1, labels, chosen);
        const auto key = console.ReadFormKey();
        if (!key || key->code == kKeyEsc) break;
        if (const auto picked = ChosenBy(*key, buttons, chosen)) {
            answer = *picked;
            break;
        }
        const bool back = key->code == kKeyLeft || key->code == kKeyShiftTab;
        if (back || key->code == kKeyRight || key->code == kKeyTab) {
            chosen = (chosen + (back ? labels.size() - 1 : 1)) % labels.size();
        }
    }
    console.display().Delay(kCloseDelayMs);
    RestoreRect(screen, beneath);
    screen.ShowCursor(cursorShown);
    return answer;
}

}  // namespace

void ShowMessageBox(Console& console, std::string_view title, std::span<const std::string_view> lines) {
    const std::string_view ok[] = {"  ~O~K  "};
    RunBox(console, title, lines, ok, 0);
}

// No is chosen first: every question the programs ask can lose an edit or a night's account.
bool AskYesOrNo(Console& console, std::string_view title, std::span<const std::string_view> lines) {
    const std::string_view buttons[] = {" ~Y~es ", " ~N~o "};
    return RunBox(console, title, lines, buttons, 1) == 0;
}

std::vector<std::string> BoxLines(std::string_view text) {
    constexpr std::size_t kWidth = 37;  // and the column in front
    std::vector<std::string> lines{""};
    for (const std::string& line : WrapWords(text, kWidth)) lines.push_back(' ' + line);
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
