#include "config/configform.h"

#include <charconv>
#include <cstdlib>

#include "config/configsettings.h"
#include "form/checkbox.h"
#include "form/fixeddecimalfield.h"
#include "form/formscreen.h"
#include "form/textfield.h"

namespace nv {

namespace {

constexpr int kPathVisible = 20, kPathCapacity = 70, kNameWidth = 25, kCheckBoxWidth = 30;

std::int32_t WholeNumberOf(std::string_view text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::unique_ptr<FormItem> MakeItem(const ConfigSetting& setting, const ConfigRecord& record, const FormLook& look) {
    const auto& bytes = record.bytes;
    switch (setting.kind) {
        case SettingKind::path:
        case SettingKind::name: {
            auto field = setting.kind == SettingKind::path
                             ? std::make_unique<TextField>(look, setting.x, setting.y, kPathVisible, kPathCapacity)
                             : std::make_unique<TextField>(look, setting.x, setting.y, kNameWidth);
            field->SetLabel(setting.label);
            field->SetText(GetShortString(bytes, setting.field));
            return field;
        }
        case SettingKind::unsignedNumber:
        case SettingKind::signedNumber: {
            auto field = std::make_unique<WholeNumberField>(look, setting.x, setting.y, setting.whole);
            field->SetLabel(setting.label);
            const std::uint16_t word = GetWord(bytes, setting.field);
            field->SetValue(setting.kind == SettingKind::signedNumber ? static_cast<std::int16_t>(word) : word);
            field->SetRange(WholeNumberOf(setting.minimum), WholeNumberOf(setting.maximum));
            return field;
        }
        case SettingKind::amount: {
            auto field = std::make_unique<FixedDecimalField>(look, setting.x, setting.y, setting.whole, setting.decimals);
            field->SetLabel(setting.label);
            field->SetValue(GetReal6(bytes, setting.field));
            field->SetRange(Real6FromText(setting.minimum).value, Real6FromText(setting.maximum).value);
            return field;
        }
        case SettingKind::flag: {
            auto box = std::make_unique<CheckBox>(look, setting.x, setting.y, kCheckBoxWidth, 1);
            box->AddItem(setting.label, bytes[setting.field.offset]);
            return box;
        }
    }
    std::abort();  // every kind is made above
}

// The item's value; the item is of the kind MakeItem made for the setting.
SettingValue ReadSetting(const ConfigSetting& setting, FormItem& item) {
    switch (setting.kind) {
        case SettingKind::path:
        case SettingKind::name: return static_cast<TextField&>(item).Text();
        case SettingKind::unsignedNumber:
        case SettingKind::signedNumber: return static_cast<WholeNumberField&>(item).Value();
        case SettingKind::amount: return static_cast<FixedDecimalField&>(item).Value();
        case SettingKind::flag: return static_cast<CheckBox&>(item).State(0);
    }
    std::abort();
}

}  // namespace

ConfigForm BuildConfigForm(const ConfigRecord& record) {
    ConfigForm form;
    for (const ConfigSetting& setting : kConfigSettings) {
        std::unique_ptr<FormItem> item = MakeItem(setting, record, CurrentFormLook());
        item->SetHotKey(HotKeyOf(HotText(setting.label)));
        item->SetHelp(kFormHelpX, kFormHelpY, setting.help);
        form.items.push_back(std::move(item));
    }
    return form;
}

FormAction RunConfigForm(Console& console, ConfigForm& form) {
    return RunForm(console, kFormKeys, form.items);
}

ConfigValues ReadConfigValues(ConfigForm& form) {
    ConfigValues values;
    for (std::size_t i = 0; i < form.items.size(); ++i) values.values[i] = ReadSetting(kConfigSettings[i], *form.items[i]);
    return values;
}

void ReleaseConfigForm(ConfigForm& form) { form.items.clear(); }

}  // namespace nv
