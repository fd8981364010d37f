// The configuration form: 21 items over the fields of the configuration record, made from the
// settings' table and edited on copies; the record changes only when the values are stored.
#pragma once

#include "config/configrecord.h"
#include "form/fieldform.h"
#include "form/form.h"

namespace nv {

// Item i edits the setting kConfigSettings[i]: the table is the form's layout.
using ConfigForm = FieldForm;

// The items with the record's values, their labels, hot keys, ranges and help texts. Draws
// nothing. The form look must have been set.
ConfigForm BuildConfigForm(const ConfigRecord& record);

// Finish (F10, with the focused value accepted) or escape (Esc).
FormAction RunConfigForm(Console& console, ConfigForm& form);

// Each setting's value stored into its field as the game wants it (paths and names upper-cased,
// paths ending in a backslash, numbers as their low 16 bits); the reserved bytes and the bytes
// after each string's characters stay as they were.
void StoreConfigValues(const ConfigForm& form, ConfigRecord& record);

void ReleaseConfigForm(ConfigForm& form);

}  // namespace nv
