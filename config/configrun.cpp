#include "config/configrun.h"

#include "config/configfile.h"
#include "config/configform.h"

namespace nv {

namespace {

constexpr std::int16_t kBlack = 0;

void DrawBanner(Screen& screen) {
    FillScreen(screen, 177, 7);  // medium shade, light grey on black
    DrawFrameBox(screen, 10, 4, 70, 13, {.border = 30, .interior = 30, .title = 30});
    WriteBetween(screen, 10, 70, 6, " Norvane Configuration Program ", 127);
    WriteBetween(screen, 10, 70, 7, " Version 3.01", 16);
    WriteBetween(screen, 10, 70, 8, " Compiled 17-June-1992", 26);
    WriteAt(screen, 26, 16, "Press RETURN to Continue...", 5);
}

void DrawEditScreen(Screen& screen) {
    DrawFrameBox(screen, 1, 1, 80, 20, {.border = 15, .interior = 11, .title = 14},
                 " Norvane Config Program ");
    DrawFrameBox(screen, 1, 21, 80, 23, {.border = 14, .interior = 11, .title = 30},
                 " Field Descriptions ");
    WriteCentred(screen, 24, "TAB or ALT-Highlight Key to switch fields / ESC Exit without saving", 9);
    WriteCentred(screen, 25, "F10 to EXIT and SAVE Configuration", 11);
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
    WriteAt(console.screen(), 1, 1, "Configuration file has been saved.", 30);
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
    if (RunConfigForm(console, form) == FormAction::finish) {
        SaveAndConfirm(console, record, ReadConfigValues(form), path);
    }
    ReleaseConfigForm(form);
    console.ClearWindow();
}

}  // namespace nv
