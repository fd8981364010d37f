#include "configform.h"

#include <charconv>
#include <stdexcept>

namespace nv {

namespace {

using namespace config_field;

enum class ItemKind { path, name, unsignedNumber, signedNumber, amount, flag };

struct ItemSpec {
    ItemKind kind;
    FieldSpan field;
    const char* label;  // as stored: the hot letter between tildes
    char hotKey;        // with Alt
    int x, y;
    int whole, decimals;  // an amount's cells; a number's width
    const char* minimum;  // ranges as written, for numbers and amounts
    const char* maximum;
    const char* help;
};

constexpr int kHelpX = 10, kHelpY = 22;
constexpr int kPathVisible = 20, kPathCapacity = 70, kNameWidth = 25, kCheckBoxWidth = 30;

// The form, in tab order.
constexpr ItemSpec kItems[] = {
    {ItemKind::path, kExePath, "~E~XE File Path", 'E', 20, 3, 0, 0, "", "",
     "Full Path Name to Executable Program Files"},
    {ItemKind::path, kTextPath, "~T~EXT File Path", 'T', 20, 4, 0, 0, "", "",
     "Full Path Name to Text and Menu Files"},
    {ItemKind::amount, kMaxBet, "~M~aximum Bet", 'M', 20, 5, 10, 2, "100", "1000000",
     "Enter the Maximum possible User Bet when Gambling"},
    {ItemKind::name, kSysopName, "~S~ySops Name", 'S', 20, 6, 0, 0, "", "", "Enter SYSOPS Name"},
    {ItemKind::name, kBbsName, "~B~BS Name", 'B', 20, 7, 0, 0, "", "", "Enter Your BBS's Name"},
    {ItemKind::amount, kSecurityCost, "~1~] Security Lvl", '1', 20, 9, 10, 2, "1", "1000000",
     "Base Cost to Purchase Security Levels"},
    {ItemKind::amount, kOffenseCost, "~2~]  Offense Lvl", '2', 20, 10, 10, 2, "1", "1000000",
     "Base Cost to Purchase Offense Levels"},
    {ItemKind::amount, kVirusGuardCost, "~3~]  Virus Guard", '3', 20, 11, 10, 2, "1", "1000000",
     "Base Cost to Purchase Virus Guard Levels"},
    {ItemKind::amount, kAttackCost, "~4~]   Attack Lvl", '4', 20, 12, 10, 2, "1", "1000000",
     "Base Cost to Purchase Attack Levels"},
    {ItemKind::amount, kScanProgramCost, "~5~] Scan Program", '5', 20, 13, 10, 2, "1", "1000000",
     "Base Cost to Purchase Scan Program Levels"},
    {ItemKind::unsignedNumber, kRollDelay, "~R~oll Delay", 'R', 65, 3, 3, 0, "1", "200",
     "Enter Die Rolling Delay for Players"},
    {ItemKind::signedNumber, kLogSecurity, "~L~og File Security", 'L', 65, 4, 3, 0, "1", "999",
     "Enter Security Level of Norvane Log Files"},
    {ItemKind::amount, kVirusScanCost, "Virus Scan C~o~st", 'O', 65, 5, 10, 2, "0", "1000000",
     "Enter the Cost to SCAN for a virus on the Kill Virus menu"},
    {ItemKind::amount, kKillVirusCost, "Kill ~V~irus Cost", 'V', 65, 6, 10, 2, "100", "1000000",
     "Enter price multiplier for each virus level to be killed"},
    {ItemKind::amount, kStartInterest, "Starting ~I~nterest", 'I', 65, 7, 4, 8, "0.00157", "1",
     "Interest Rate for New Accounts, remeber this is paid Nightly!"},
    {ItemKind::amount, kStartNuyen, "Starting ~N~uyen", 'N', 65, 8, 10, 2, "1000", "10000000",
     "Starting Nuyen for New Accounts"},
    {ItemKind::amount, kCompanyNuyen, "~C~ompany Nuyen", 'C', 65, 9, 10, 2, "1000", "50000000",
     "Starting Company Nuyen for New Company Accounts"},
    {ItemKind::signedNumber, kStartTurns, "Startin~g~ Turns", 'G', 65, 10, 2, 0, "1", "99",
     "Starting Turns Per Day for New Accounts"},
    {ItemKind::amount, kLottoJackpot, "Lotto ~6~ Jackpot", '6', 65, 11, 10, 2, "0", "999999999",
     "Enter the Current Value of the Lotto 6 JackPot"},
    {ItemKind::flag, kColorDisplay, "Color Local ~D~isplay", 'D', 10, 19, 0, 0, "", "",
     "Is Local display Color or Monochrome"},
    {ItemKind::flag, kFullTitle, "Display ~F~ull Title Screen", 'F', 40, 19, 0, 0, "", "",
     "Display Full or Express Logon Screen"},
};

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

std::unique_ptr<FormItem> MakeItem(const ItemSpec& spec, const ConfigRecord& record) {
    const auto& bytes = record.bytes;
    switch (spec.kind) {
        case ItemKind::path:
        case ItemKind::name: {
            auto field = spec.kind == ItemKind::path
                             ? std::make_unique<TextField>(spec.x, spec.y, kPathVisible, kPathCapacity)
                             : std::make_unique<TextField>(spec.x, spec.y, kNameWidth);
            field->SetLabel(spec.label);
            field->SetText(GetShortString(bytes, spec.field));
            return field;
        }
        case ItemKind::unsignedNumber:
        case ItemKind::signedNumber: {
            auto field = std::make_unique<WholeNumberField>(spec.x, spec.y, spec.whole);
            field->SetLabel(spec.label);
            const std::uint16_t word = GetWord(bytes, spec.field);
            field->SetValue(spec.kind == ItemKind::signedNumber ? static_cast<std::int16_t>(word) : word);
            field->SetRange(WholeNumberOf(spec.minimum), WholeNumberOf(spec.maximum));
            return field;
        }
        case ItemKind::amount: {
            auto field = std::make_unique<FixedDecimalField>(spec.x, spec.y, spec.whole, spec.decimals);
            field->SetLabel(spec.label);
            field->SetValue(GetReal6(bytes, spec.field));
            field->SetRange(Real6FromText(spec.minimum).value, Real6FromText(spec.maximum).value);
            return field;
        }
        case ItemKind::flag: {
            auto box = std::make_unique<CheckBox>(spec.x, spec.y, kCheckBoxWidth, 1);
            box->AddItem(spec.label, bytes[spec.field.offset]);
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
    for (const ItemSpec& spec : kItems) {
        std::unique_ptr<FormItem> item = MakeItem(spec, record);
        item->SetHotKey(AltKeyCode(spec.hotKey));
        item->SetHelp(kHelpX, kHelpY, spec.help);
        form.items.push_back(std::move(item));
        form.fields.push_back(spec.field);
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
