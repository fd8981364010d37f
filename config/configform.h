// The configuration form: 21 items over the fields of the configuration record, edited on
// copies; the record itself is changed only by SaveConfig.
#pragma once

#include <memory>
#include <vector>

#include "config/configfile.h"
#include "config/configrecord.h"
#include "form/form.h"

namespace nv {

// Item i edits the setting kConfigSettings[i]: the table is the form's layout.
struct ConfigForm {
    std::vector<std::unique_ptr<FormItem>> items;
};

// The items with the record's values, their labels, hot keys, ranges and help texts. Draws
// nothing. The form look must have been set.
ConfigForm BuildConfigForm(const ConfigRecord& record);

// Finish (F10, with the focused value accepted) or escape (Esc).
FormAction RunConfigForm(Console& console, ConfigForm& form);

// The items' values, for SaveConfig.
ConfigValues ReadConfigValues(ConfigForm& form);

void ReleaseConfigForm(ConfigForm& form);

}  // namespace nv
