/*
 * Takes the console through a banner, the edit form and, after a finish, the save with its
 * confirmation. The caller's record changes only on that finish, just before it is written out. An
 * optional RunEnd carries the outcome between the steps: while it is empty the run goes on, and
 * once it holds a console stop or a run-time error only the clean-up is left.
 */
#include "config/configrun.h"

#include <optional>

#include "config/configfile.h"
#include "config/configform.h"
#include "form/formscreen.h"
#include "program/runtimeerror.h"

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

constexpr FormScreenText kEditScreen{
    .title = " Norvane Config Program ",
    .moveKeys = "TAB or ALT-Highlight Key to switch fields / ESC Exit without saving",
    .saveKey = "F10 to EXIT and SAVE Configuration",
    .shortMoveKeys = "TAB or ALT-Key switch fields / ESC Exit without saving / ",
    .shortSaveKey = "F10 to EXIT and SAVE",
};

void ClearToBlack(Console& console) {
    console.SetBackColor(kBlack);
    console.ClearWindow();
}

// The run's end where it cannot go on: the console stopped before the save or at its
// confirmation, or the save failed (its run-time error).
std::optional<RunEnd> SaveAndConfirm(Console& console, const ConfigRecord& record, const std::string& path) {
    ClearToBlack(console);
    console.Present(true);  // a failed save reports on the cleared screen
    // Tested before the write, so a console that has stopped leaves the file untouched.
    if (std::optional<RunEnd> stop = console.Stopped()) return stop;
    // The save's error becomes the run's end, for example 5 for a read-only file, and the
    // confirmation is not drawn.
    if (const Failed failed = SaveConfig(record, path)) return RuntimeErrorEnd(failed->error);
    WriteAt(console.screen(), 1, 1, "Configuration file has been saved.", Attr(kYellow, kBlue));
    console.GotoXY(1, 2);
    console.WriteLine("Return Exits...");
    console.ReadLine();
    return console.Stopped();
}

}  // namespace

RunEnd RunConfigProgram(Console& console, ConfigRecord& record, const std::string& path) {
    SetFormLook();
    DrawBanner(console.screen());
    console.ReadLine();
    ClearToBlack(console);
    // No form has been built yet, so there is nothing to release on this way out.
    if (std::optional<RunEnd> stop = console.Stopped()) return std::move(*stop);
    DrawFormScreen(console.screen(), kEditScreen);
    ConfigForm form = BuildConfigForm(record);
    const FormAction ending = RunConfigForm(console, form);
    // Asked before the form's action is looked at: a console that stopped during editing saves
    // nothing, whatever action came back.
    std::optional<RunEnd> end = console.Stopped();
    if (!end) {
        LeaveFormScreen(console.screen());
        if (ending == FormAction::finish) {
            // The record must take the edited values before it is written; after an escape both
            // steps are skipped.
            StoreConfigValues(form, record);
            end = SaveAndConfirm(console, record, path);
        }
    }
    ReleaseConfigForm(form);
    console.ClearWindow();
    // An end already found is kept, so a failed save's error is not replaced by a later stop.
    if (!end) end = console.Stopped();
    return end.value_or(RunEnd{});
}

}  // namespace nv
