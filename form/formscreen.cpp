/*
 * Paints the fixed surroundings of a form and gives row 24 back when the form ends. The key help
 * is written twice on each draw, into rows 24 and 25 and into the short row. Drawing switches the
 * short row on, so LeaveFormScreen has to follow once the form is done.
 */
#include "form/formscreen.h"

#include <algorithm>
#include <cstdint>

namespace nv {

namespace {

constexpr std::uint8_t kMoveKeysAttr = Attr(kLightBlue, kBlack);
constexpr std::uint8_t kSaveKeyAttr = Attr(kLightCyan, kBlack);

void DrawShortHelpRow(Screen& screen, std::string_view move, std::string_view save) {
    // Both texts are centred as one: 50 and 20 characters on an 80-column row start at (80 - 70) /
    // 2 = 5.
    int x = std::max(1, (Screen::kWidth - static_cast<int>(move.size() + save.size())) / 2);  // as WriteCentred
    // The whole row is blanked first, since the texts may not reach its ends.
    for (int column = 1; column <= Screen::kWidth; ++column) screen.ShortRowAt(column) = {' ', Attr(kLightGrey, kBlack)};
    for (const char c : move) screen.ShortRowAt(x++) = {static_cast<std::uint8_t>(c), kMoveKeysAttr};
    for (const char c : save) {
        if (x > Screen::kWidth) break;
        screen.ShortRowAt(x++) = {static_cast<std::uint8_t>(c), kSaveKeyAttr};
    }
    screen.UseShortRow(true);
}

}  // namespace

void DrawFormScreen(Screen& screen, const FormScreenText& text) {
    DrawFrameBox(screen, 1, 1, 80, 20,
                 {.border = Attr(kWhite, kBlack), .interior = Attr(kLightCyan, kBlack), .title = Attr(kYellow, kBlack)},
                 text.title);
    DrawFrameBox(screen, 1, 21, 80, 23,
                 {.border = Attr(kYellow, kBlack), .interior = Attr(kLightCyan, kBlack), .title = Attr(kYellow, kBlue)},
                 " Field Descriptions ");
    WriteCentred(screen, 24, text.moveKeys, kMoveKeysAttr);
    WriteCentred(screen, 25, text.saveKey, kSaveKeyAttr);
    DrawShortHelpRow(screen, text.shortMoveKeys, text.shortSaveKey);
}

void LeaveFormScreen(Screen& screen) { screen.UseShortRow(false); }

}  // namespace nv
