// An account's form: six fields over the record, made from the account fields' table and edited
// on copies; the record changes only in the fields the sysop changed, every other byte as loaded.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "record/accountrecord.h"
#include "form/fieldform.h"

namespace nv {

// Item i edits the field kAccountFields[i], in tab order.
struct AccountForm : FieldForm {
    std::int64_t record = 0;
};

// The screen the form stands on, titled with the record number, and the items with the
// record's values. The form look must have been set.
AccountForm BuildAccountForm(Screen& screen, std::int64_t number, const AccountRecord& record);

// Finish (F10, with the focused value accepted) or escape (Esc).
FormAction RunAccountForm(Console& console, AccountForm& form);

// The record as loaded with the changed fields stored: a field whose value is as loaded leaves
// its bytes alone (a name's length and the bytes after it included).
AccountRecord EditedRecord(const AccountRecord& loaded, const AccountForm& form);

}  // namespace nv
