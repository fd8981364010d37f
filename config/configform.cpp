/*
 * Ties the configuration record to the general field form, using the settings' table as layout.
 */
#include "config/configform.h"

#include "config/configsettings.h"

namespace nv {

ConfigForm BuildConfigForm(const ConfigRecord& record) {
    return BuildFieldForm(kConfigSettings, record.bytes, CurrentFormLook(), kConfigFormRules);
}

FormAction RunConfigForm(Console& console, ConfigForm& form) {
    return RunForm(console, kFormKeys, form.items, form.focus);
}

void StoreConfigValues(const ConfigForm& form, ConfigRecord& record) { StoreFieldForm(form, record.bytes); }

// Call this after StoreConfigValues, because it empties the form that the values are stored from.
void ReleaseConfigForm(ConfigForm& form) {
    form.stores.clear();
    form.items.clear();
}

}  // namespace nv
