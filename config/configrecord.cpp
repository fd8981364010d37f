/*
 * Builds the configuration used when no file can be opened, writing strings, words, flags and
 * six-byte reals into a zeroed record through the field table.
 */
#include "config/configrecord.h"

namespace nv {

namespace {

// 0.00157, the nearest six-byte real: the lowest nightly rate the game lets a sysop set.
constexpr Real6 kDefaultStartInterest{{0x77, 0x37, 0x4F, 0x75, 0xC8, 0x4D}};

// The value is 32 bits wide because amounts such as the jackpot's 20000000 do not fit in 16.
struct MoneyDefault {
    FieldSpan field;
    std::int32_t value;
};

// Whole amounts only, as they pass through Real6FromInt; the starting interest is a fraction, so
// it has its own constant and is set apart from this table.
constexpr MoneyDefault kMoneyDefaults[] = {
    {config_field::kMaxBet, 45000},          {config_field::kVirusScanCost, 1000},
    {config_field::kKillVirusCost, 100},     {config_field::kStartNuyen, 25000},
    {config_field::kCompanyNuyen, 1000000},  {config_field::kSecurityCost, 600},
    {config_field::kOffenseCost, 1500},      {config_field::kVirusGuardCost, 900},
    {config_field::kAttackCost, 575},        {config_field::kScanProgramCost, 295},
    {config_field::kLottoJackpot, 20000000},
};

}  // namespace

ConfigRecord DefaultConfigRecord() {
    using namespace config_field;
    ConfigRecord record;
    auto& bytes = record.bytes;
    SetShortString(bytes, kExePath, "C:\\SLBBS\\NV\\");
    SetShortString(bytes, kTextPath, "C:\\SLBBS\\NV\\TEXT\\");
    SetWord(bytes, kRollDelay, 30);
    SetWord(bytes, kLogSecurity, 100);
    SetShortString(bytes, kSysopName, "Kel Dorrin");
    SetShortString(bytes, kBbsName, "The Cinder");
    bytes[kColorDisplay.offset] = 1;
    bytes[kFullTitle.offset] = 1;
    SetWord(bytes, kStartTurns, 10);
    SetReal6(bytes, kStartInterest, kDefaultStartInterest);
    for (const MoneyDefault& d : kMoneyDefaults) SetReal6(bytes, d.field, Real6FromInt(d.value));
    return record;
}

}  // namespace nv
