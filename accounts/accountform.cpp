/*
 * Builds, runs and reads back the form for one account: the caller gets an AccountForm from
 * BuildAccountForm, hands it to RunAccountForm, then passes it to EditedRecord with the same
 * loaded record. Nothing here touches the file.
 */
#include "accounts/accountform.h"

#include <string>

#include "record/accountfields.h"
#include "form/form.h"
#include "form/formscreen.h"

namespace nv {

AccountForm BuildAccountForm(Screen& screen, std::int64_t number, const AccountRecord& record) {
    const std::string title = " Account " + std::to_string(number) + " ";
    screen.SetRows(Screen::kHeight);  // the list before it took the display's height
    FillScreen(screen, ' ', Attr(kLightGrey, kBlack));
    DrawFormScreen(screen, {.title = title,
                            .moveKeys = "TAB or ALT-Highlight Key to switch fields / ESC Back without saving",
                            .saveKey = "F10 to SAVE the Account",
                            .shortMoveKeys = "TAB or ALT-Key switch fields / ESC Back without saving / ",
                            .shortSaveKey = "F10 to SAVE"});
    // The items are made from the record's bytes; the number goes along beside them, so the form
    // itself tells which account it edits.
    return AccountForm{BuildFieldForm(kAccountFields, record.bytes, CurrentFormLook(), kAccountFormRules), number};
}

FormAction RunAccountForm(Console& console, AccountForm& form) { return RunForm(console, kFormKeys, form.items, form.focus); }

AccountRecord EditedRecord(const AccountRecord& loaded, const AccountForm& form) {
    AccountRecord edited = loaded;
    StoreFieldForm(form, edited.bytes);
    return edited;
}

}  // namespace nv
