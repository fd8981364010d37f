#include "config/configform.h"

#include <charconv>
#include <stdexcept>

#include "config/configsettings.h"

namespace nv {

namespace {

using namespace config_field;

constexpr int kHelpX = 10, kHelpY = 22;
constexpr int kPathVisible = 20, kPathCapacity = 70, kNameWidth = 25, kCheckBoxWidth = 30;

constexpr KeyBinding kKeyTable[] = {
    {kKeyF10, FormAction::finish},
    {kKeyTab, FormAction::next},
    {kKeyShiftTab, FormAction::previous},
    {kKeyEsc, FormAction::escape},
};

std::int32_t WholeNumberOf(std::string_view text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::unique_ptr<FormItem> MakeItem(const ConfigSetting& setting, const ConfigRecord& record) {
    const auto& bytes = record.bytes;
    switch (setting.kind) {
        case SettingKind::path:
        case SettingKind::name: {
            auto field = setting.kind == SettingKind::path
                             ? std::make_unique<TextField>(setting.x, setting.y, kPathVisible, kPathCapacity)
                             : std::make_unique<TextField>(setting.x, setting.y, kNameWidth);
            field->SetLabel(setting.label);
            field->SetText(GetShortString(bytes, setting.field));
            return field;
        }
        case SettingKind::unsignedNumber:
        case SettingKind::signedNumber: {
            auto field = std::make_unique<WholeNumberField>(setting.x, setting.y, setting.whole);
            field->SetLabel(setting.label);
            const std::uint16_t word = GetWord(bytes, setting.field);
            field->SetValue(setting.kind == SettingKind::signedNumber ? static_cast<std::int16_t>(word) : word);
            field->SetRange(WholeNumberOf(setting.minimum), WholeNumberOf(setting.maximum));
            return field;
        }
        case SettingKind::amount: {
            auto field = std::make_unique<FixedDecimalField>(setting.x, setting.y, setting.whole, setting.decimals);
            field->SetLabel(setting.label);
            field->SetValue(GetReal6(bytes, setting.field));
            field->SetRange(Real6FromText(setting.minimum).value, Real6FromText(setting.maximum).value);
            return field;
        }
        case SettingKind::flag: {
            auto box = std::make_unique<CheckBox>(setting.x, setting.y, kCheckBoxWidth, 1);
            box->AddItem(setting.label, bytes[setting.field.offset]);
            return box;
        }
    }
    throw std::logic_error("unknown item kind");
}

template <typename Item>
Item& ItemFor(ConfigForm& form, FieldSpan field) {
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        if (form.fields[i].offset == field.offset) return dynamic_cast<Item&>(*form.items[i]);
    }
    throw std::logic_error("no item edits this field");
}

}  // namespace

ConfigForm BuildConfigForm(const ConfigRecord& record) {
    ConfigForm form;
    for (const ConfigSetting& setting : kConfigSettings) {
        std::unique_ptr<FormItem> item = MakeItem(setting, record);
        item->SetHotKey(AltKeyCode(setting.hotKey));
        item->SetHelp(kHelpX, kHelpY, setting.help);
        form.items.push_back(std::move(item));
        form.fields.push_back(setting.field);
    }
    return form;
}

FormAction RunConfigForm(Console& console, ConfigForm& form) {
    return RunForm(console, kKeyTable, form.items);
}

ConfigValues ReadConfigValues(ConfigForm& form) {
    const auto text = [&](FieldSpan f) { return ItemFor<TextField>(form, f).Text(); };
    const auto number = [&](FieldSpan f) { return ItemFor<WholeNumberField>(form, f).Value(); };
    const auto amount = [&](FieldSpan f) { return ItemFor<FixedDecimalField>(form, f).Value(); };
    const auto state = [&](FieldSpan f) { return ItemFor<CheckBox>(form, f).State(0); };
    ConfigValues v;
    v.exePath = text(kExePath);
    v.textPath = text(kTextPath);
    v.rollDelay = number(kRollDelay);
    v.logSecurity = number(kLogSecurity);
    v.maxBet = amount(kMaxBet);
    v.sysopName = text(kSysopName);
    v.bbsName = text(kBbsName);
    v.colorDisplay = state(kColorDisplay);
    v.fullTitle = state(kFullTitle);
    v.virusScanCost = amount(kVirusScanCost);
    v.killVirusCost = amount(kKillVirusCost);
    v.startInterest = amount(kStartInterest);
    v.startNuyen = amount(kStartNuyen);
    v.companyNuyen = amount(kCompanyNuyen);
    v.startTurns = number(kStartTurns);
    v.securityCost = amount(kSecurityCost);
    v.offenseCost = amount(kOffenseCost);
    v.virusGuardCost = amount(kVirusGuardCost);
    v.attackCost = amount(kAttackCost);
    v.scanProgramCost = amount(kScanProgramCost);
    v.lottoJackpot = amount(kLottoJackpot);
    return v;
}

void ReleaseConfigForm(ConfigForm& form) {
    form.items.clear();
    form.fields.clear();
}

}  // namespace nv
