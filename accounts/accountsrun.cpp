#include "accounts/accountsrun.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/accountform.h"
#include "accounts/accountlist.h"
#include "console/cp437.h"
#include "console/hottext.h"
#include "record/accountfields.h"
#include "form/formscreen.h"
#include "form/invalidinputbox.h"
#include "program/programend.h"
#include "program/runtimeerror.h"

namespace nv {

namespace {

void ShowNotSaved(Console& console, std::string_view why) {
    const std::vector<std::string> lines = BoxLines(why);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    ShowMessageBox(console, " Not Saved ", views);
}

std::string SaveRefusal(const AccountFile::SaveResult& saved, const AccountFile& file) {
    switch (saved.outcome) {
        case SaveOutcome::readOnly: return "USER.NRV may not be written: " + file.ReadOnlyWhy() + ". Not saved.";
        case SaveOutcome::inUse:
            return "A nightly run holds USER.NRV. Not saved: the edit stays in the form; press F10 again "
                   "in a moment.";
        case SaveOutcome::nightUnfinished:
            return "A night was cut short while the save waited: run nvmaint to finish it. Not saved: the edit "
                   "stays in the form.";
        case SaveOutcome::journalRefused:
            return JournalSentence(file.JournalBeside(JournalKind::apply), JournalKind::apply) + " Not saved.";
        case SaveOutcome::noJournal:
            return "Not saved: " + NoJournalWords(file.Path(), JournalKind::apply, saved.failure) + ". The edit stays in the form.";
        case SaveOutcome::changed: break;  // asked about (AskAboutChange)
        case SaveOutcome::writeFailed: break;  // the run ends with its run-time error
        case SaveOutcome::replaced:
            return "USER.NRV was replaced since it was opened: another file now has its name. Not "
                   "saved. Leave the list and open it again to edit the new file.";
        case SaveOutcome::saved: break;
    }
    return {};
}

// A save while a night waits to be finished: the account saved now is left out of that night
// (the finishing run names it), which the sysop may want, to mend an account that stopped it.
bool AskSaveDuringUnfinishedNight(Console& console) {
    const std::string_view lines[] = {
        "", " A night was cut short: the account", " saved now is left out of that night.",
        " Run nvmaint to finish it for the rest.", " Save this account now?", "",
    };
    return AskYesOrNo(console, " Unfinished Night ", lines);
}

// The fields whose bytes changed on the disk since the form was opened, by their labels.
std::string ChangedFields(const AccountRecord& loaded, const AccountRecord& now) {
    std::string names;
    for (const FieldDescription& field : kAccountFields) {
        if (SameFieldBytes(loaded.bytes, now.bytes, field.bytes)) continue;
        names += (names.empty() ? "" : ", ") + HotText(field.label).text;
    }
    return names.empty() ? "bytes of the game's own" : names;
}

// A save refused because the record changed on the disk: the box says what changed and who can
// have changed it; Y loads the account as it is now (the edits go), N goes on editing.
bool AskAboutChange(Console& console, const AccountRecord& loaded, const AccountRecord& now) {
    const std::vector<std::string> lines = BoxLines(
        "Not saved: since the form was opened, " + ChangedFields(loaded, now) +
        " changed on the disk (a night, another save, or the game). Load the account as it is now?");
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return AskYesOrNo(console, " Account Changed ", views);
}

// Another account whose name is this one, in any case; nothing when none is.
std::optional<std::int64_t> NameTaken(const AccountFile& file, std::int64_t number, std::string_view name) {
    const std::string wanted = Cp437LowerText(name);
    AccountRecord other;
    for (std::int64_t n = 0; n < file.RecordCountNow(); ++n) {
        if (n != number && Succeeded(file.ReadRecord(n, other)) && Cp437LowerText(AccountName(other)) == wanted) return n;
    }
    return std::nullopt;
}

// The name of an edited account, checked before it is saved: one of blanks only is refused, one
// that another account has asks first. True when the save may go on.
bool NameMaySave(Console& console, const AccountFile& file, std::int64_t number, const AccountRecord& loaded,
                 const AccountRecord& edited) {
    const std::string_view name = AccountName(edited);
    if (name == AccountName(loaded)) return true;
    if (name.find_first_not_of(' ') == std::string_view::npos) {
        ShowNotSaved(console, "An account needs a name: one of blanks only cannot be saved.");
        return false;
    }
    const auto other = NameTaken(file, number, name);
    if (!other) return true;
    const std::vector<std::string> lines =
        BoxLines("Record " + std::to_string(*other) + " has this name too (in some case). Save it all the same?");
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return AskYesOrNo(console, " Name Taken ", views);
}

// Esc with edits in the form asks before they are thrown away.
bool AskLeaveWithoutSaving(Console& console) {
    const std::string_view lines[] = {"", " The account has changes that are not", " saved. Leave the form without saving?", ""};
    return AskYesOrNo(console, " Leave? ", lines);
}

// A value changed, or a text typed that no value is yet.
bool HoldsEdit(const AccountRecord& loaded, const AccountForm& form) {
    return EditedRecord(loaded, form).bytes != loaded.bytes || HoldsRefusedText(form);
}

// An edit that nobody can be asked about any more is lost knowingly.
void NoteEditLost(std::int64_t number) {
    NoteForSysop("nvaccounts: ended with the form of account " + std::to_string(number) + " open; its edit was not saved.");
}

// The focused account's form until Esc, or F10 with a save that lands or cannot land. The run's
// end where it cannot go on: the console stopped (the edit lost, and said so), or a write that
// failed (its run-time error, 101 for a full disk: the journal finishes it).
std::optional<RunEnd> EditAccount(Console& console, AccountFile& file, AccountList& list, const AuditSink& audit) {
    const std::int64_t number = list.Focus();
    AccountRecord loaded;
    if (!Succeeded(file.ReadRecord(number, loaded))) {
        list.SetNotice("Record " + std::to_string(number) + " is no longer in the file.");
        return std::nullopt;
    }
    // The form opens on the record the row showed, or not at all: the list is read again first.
    if (const AccountRecord* shown = list.FocusedRecord(); shown == nullptr || shown->bytes != loaded.bytes) {
        list.ReadAgain();
        list.SetNotice("Record " + std::to_string(number) + " changed on the disk: ENTER again opens it.");
        return std::nullopt;
    }
    AccountForm form = BuildAccountForm(console.screen(), number, loaded);
    // Whatever ends the program with the form open loses its edit, which is said; a write that
    // failed leaves it to its journal.
    bool saving = false;
    const EndStep sayLost([&] {
        if (!saving && HoldsEdit(loaded, form)) NoteEditLost(number);
    });
    for (;;) {
        const FormAction ending = RunAccountForm(console, form);
        if (!HoldsEdit(loaded, form)) break;  // nothing changed: nothing to write or lose
        const AccountRecord edited = EditedRecord(loaded, form);
        if (ending != FormAction::finish) {
            if (console.keys().InputEnded() || console.Stopped()) {  // nobody to ask
                NoteEditLost(number);
                break;
            }
            if (AskLeaveWithoutSaving(console)) break;
            continue;
        }
        if (!NameMaySave(console, file, number, loaded, edited)) continue;
        // A night running now is waited for; one cut short is the sysop's to choose.
        const bool duringNight = file.JournalBeside(JournalKind::night).CutShort();
        if (duringNight && !AskSaveDuringUnfinishedNight(console)) continue;
        // The screen must not freeze without a word while a night holds the file.
        constexpr int kWaitRow = kFormHelpY - 1;
        const SavedRect beneath = SaveRect(console.screen(), 1, kWaitRow, Screen::kWidth, kWaitRow);
        const auto waiting = [&console] {
            WriteCentred(console.screen(), kWaitRow, " Waiting for USER.NRV: a night holds it... ", Attr(kYellow, kRed));
            console.Present(true);
        };
        saving = true;
        const AccountFile::SaveResult saved = file.SaveRecord(
            number, loaded, edited, {.wait = kSaveLockWait, .waiting = waiting, .duringUnfinishedNight = duringNight});
        RestoreRect(console.screen(), beneath);
        const AccountFile::JournalFinish& finish = saved.finish;
        AuditFinishedApply(file, finish, audit);
        if (saved.outcome == SaveOutcome::writeFailed) return RuntimeErrorEnd(saved.failure.error);
        if (saved.outcome == SaveOutcome::saved) {
            audit(AuditLine(AuditSourceOf(file.Path()), AuditDoor::save, number, loaded, edited));
            list.SetNotice("Account " + std::to_string(number) + " saved" +
                           (finish.Finished() ? "; a cut-short apply finished (" + std::to_string(finish.written) + " written)."
                                              : "."));
            break;
        }
        saving = false;  // not saved: the edit is the form's again
        if (saved.outcome == SaveOutcome::changed) {
            AccountRecord now;
            if (!Succeeded(file.ReadRecord(number, now))) {
                ShowNotSaved(console, "Record " + std::to_string(number) + " is no longer in the file: the edit cannot be saved.");
                break;
            }
            if (AskAboutChange(console, loaded, now)) {
                loaded = now;
                form = BuildAccountForm(console.screen(), number, loaded);
            }
            continue;
        }
        ShowNotSaved(console, SaveRefusal(saved, file));
    }
    LeaveFormScreen(console.screen());
    return console.Stopped();
}

}  // namespace

RunEnd RunAccountsProgram(Console& console, AccountFile& file, const AuditSink& audit) {
    SetFormLook();
    AccountList list(file);
    for (bool leave = false; !leave;) {
        console.screen().SetRows(console.display().Rows());  // the list takes the display's height
        list.Draw(console.screen());
        const auto key = console.ReadKey();
        if (std::optional<RunEnd> stop = console.Stopped()) return std::move(*stop);
        if (!key) {
            leave = console.keys().InputEnded();
            continue;
        }
        if (key->code == kKeyResize) continue;  // drawn again at the new height
        switch (list.HandleKey(console, *key)) {
            case ListAction::leave: leave = true; break;
            case ListAction::open:
                if (std::optional<RunEnd> end = EditAccount(console, file, list, audit)) return std::move(*end);
                break;
            case ListAction::none: break;
        }
    }
    console.SetBackColor(kBlack);
    console.ClearWindow();
    return console.Stopped().value_or(RunEnd{});
}

}  // namespace nv
