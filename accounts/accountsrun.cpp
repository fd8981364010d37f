#include "accounts/accountsrun.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/accountform.h"
#include "accounts/accountlist.h"
#include "form/formscreen.h"
#include "form/invalidinputbox.h"

namespace nv {

namespace {

// How long a save waits for a night that holds the file: a night takes well under a second.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr std::size_t kBoxWidth = 38;

// The text in lines of a message box, broken between words.
std::vector<std::string> BoxLines(std::string_view text) {
    std::vector<std::string> lines{""};
    std::string line;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        if (!line.empty() && line.size() + 1 + word.size() > kBoxWidth) {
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

void ShowNotSaved(Console& console, std::string_view why) {
    const std::vector<std::string> lines = BoxLines(why);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    ShowMessageBox(console, " Not Saved ", views);
}

std::string SaveRefusal(SaveOutcome outcome, const AccountFile& file) {
    switch (outcome) {
        case SaveOutcome::readOnly: return "USER.NRV may not be written: " + file.ReadOnlyWhy() + ". Not saved.";
        case SaveOutcome::inUse:
            return "A nightly run holds USER.NRV. Not saved: the edit stays in the form; press F10 again "
                   "in a moment.";
        case SaveOutcome::changed:
            return "The account changed since it was opened: a night ran, or the game wrote it. Not "
                   "saved; the list shows it as it is now.";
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

// The focused account's form until Esc, or F10 with a save that lands or cannot land.
void EditAccount(Console& console, AccountFile& file, AccountList& list) {
    const std::int64_t number = list.Focus();
    AccountRecord loaded;
    if (file.ReadRecord(number, loaded) != 0) {
        list.SetNotice("Record " + std::to_string(number) + " is no longer in the file.");
        return;
    }
    AccountForm form = BuildAccountForm(console.screen(), number, loaded);
    while (RunAccountForm(console, form) == FormAction::finish) {
        const AccountRecord edited = EditedRecord(loaded, form);
        if (edited.bytes == loaded.bytes) break;  // nothing changed: nothing to write
        if (file.NightUnfinished() && !AskSaveDuringUnfinishedNight(console)) continue;
        const SaveOutcome outcome = file.SaveRecord(number, loaded, edited, kLockWait);
        if (outcome == SaveOutcome::saved) {
            list.SetNotice("Account " + std::to_string(number) + " saved.");
            break;
        }
        ShowNotSaved(console, SaveRefusal(outcome, file));
        if (outcome == SaveOutcome::changed) break;
    }
    LeaveFormScreen(console.screen());
}

}  // namespace

void RunAccountsProgram(Console& console, AccountFile& file) {
    SetFormLook();
    AccountList list(file);
    for (;;) {
        list.Draw(console.screen());
        const auto key = console.ReadKey();
        if (!key) {
            if (console.keys().InputEnded()) return;
            continue;
        }
        switch (list.HandleKey(console, *key)) {
            case ListAction::leave: return;
            case ListAction::open: EditAccount(console, file, list); break;
            case ListAction::none: break;
        }
    }
}

}  // namespace nv
