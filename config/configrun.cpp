#include "config/configrun.h"

#include <algorithm>
#include <string_view>

#include "config/configfile.h"
#include "config/configform.h"

namespace nv {

namespace {

void DrawBanner(Screen& screen) {
    constexpr std::uint8_t kMediumShade = 177;
    constexpr std::uint8_t kBox = Attr(kYellow, kBlue);
    FillScreen(screen, kMediumShade, Attr(kLightGrey, kBlack));
    DrawFrameBox(screen, 10, 4, 70, 13, {.border = kBox, .interior = kBox, .title = kBox});
    WriteBetween(screen, 10, 70, 6, " Norvane Configuration Program ", Attr(kWhite, kLightGrey));
    WriteBetween(screen, 10, 70, 7, " Version 3.01", Attr(kBlack, kBlue));
    WriteBetween(screen, 10, 70, 8, " Compiled 17-June-1992", Attr(kLightGreen, kBlue));
    WriteAt(screen, 26, 16, "Press RETURN to Continue...", Attr(kMagenta, kBlack));
}

// On a terminal of 24 rows the two help rows are one, in their two colours.
void DrawShortHelpRow(Screen& screen) {
    constexpr std::string_view kMove = "TAB or ALT-Key switch fields / ESC Exit without saving / ";
    constexpr std::string_view kSave = "F10 to EXIT and SAVE";
    int x = std::max(1, (Screen::kWidth - static_cast<int>(kMove.size() + kSave.size())) / 2);  // as WriteCentred
    for (int column = 1; column <= Screen::kWidth; ++column) screen.ShortRowAt(column) = {' ', Attr(kLightGrey, kBlack)};
    for (const char c : kMove) screen.ShortRowAt(x++) = {static_cast<std::uint8_t>(c), Attr(kLightBlue, kBlack)};
    for (const char c : kSave) screen.ShortRowAt(x++) = {static_cast<std::uint8_t>(c), Attr(kLightCyan, kBlack)};
    screen.UseShortRow(true);
}

void DrawEditScreen(Screen& screen) {
    DrawFrameBox(screen, 1, 1, 80, 20,
                 {.border = Attr(kWhite, kBlack), .interior = Attr(kLightCyan, kBlack), .title = Attr(kYellow, kBlack)},
                 " Norvane Config Program ");
    DrawFrameBox(screen, 1, 21, 80, 23,
                 {.border = Attr(kYellow, kBlack), .interior = Attr(kLightCyan, kBlack), .title = Attr(kYellow, kBlue)},
                 " Field Descriptions ");
    WriteCentred(screen, 24, "TAB or ALT-Highlight Key to switch fields / ESC Exit without saving",
                 Attr(kLightBlue, kBlack));
    WriteCentred(screen, 25, "F10 to EXIT and SAVE Configuration", Attr(kLightCyan, kBlack));
    DrawShortHelpRow(screen);
}

void ClearToBlack(Console& console) {
    console.SetBackColor(kBlack);
    console.ClearWindow();
}

void SaveAndConfirm(Console& console, ConfigRecord& record, const ConfigValues& values,
                    const std::string& path) {
    ClearToBlack(console);
    console.Present(true);  // a failed save reports on the cleared screen
    SaveConfig(record, values, path);
    WriteAt(console.screen(), 1, 1, "Configuration file has been saved.", Attr(kYellow, kBlue));
    console.GotoXY(1, 2);
    console.WriteLine("Return Exits...");
    console.ReadLine();
}

}  // namespace

void RunConfigProgram(Console& console, ConfigRecord& record, const std::string& path) {
    SetFormLook();
    DrawBanner(console.screen());
    console.ReadLine();
    ClearToBlack(console);
    DrawEditScreen(console.screen());
    ConfigForm form = BuildConfigForm(record);
    const FormAction ending = RunConfigForm(console, form);
    console.screen().UseShortRow(false);  // the edit screen is done with
    if (ending == FormAction::finish) {
        SaveAndConfirm(console, record, ReadConfigValues(form), path);
    }
    ReleaseConfigForm(form);
    console.ClearWindow();
}

}  // namespace nv
