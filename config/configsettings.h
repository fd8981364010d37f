// The settings of the configuration form, in tab order: what each edits, where it stands, its
// label, hot key, cells, range and help text. The form is built from this table, and the file
// inspector names the settings by it.
#pragma once

#include <cstdlib>
#include <iterator>

#include "config/configrecord.h"

namespace nv {

enum class SettingKind { path, name, unsignedNumber, signedNumber, amount, flag };

struct ConfigSetting {
    SettingKind kind;
    FieldSpan field;
    const char* label;  // as stored: the hot letter between tildes
    char hotKey;        // with Alt
    int x, y;
    int whole, decimals;  // an amount's cells; a number's width
    const char* minimum;  // ranges as written, for numbers and amounts
    const char* maximum;
    const char* help;
};

// The form, in tab order.
inline constexpr ConfigSetting kConfigSettings[] = {
    {SettingKind::path, config_field::kExePath, "~E~XE File Path", 'E', 20, 3, 0, 0, "", "",
     "Full Path Name to Executable Program Files"},
    {SettingKind::path, config_field::kTextPath, "~T~EXT File Path", 'T', 20, 4, 0, 0, "", "",
     "Full Path Name to Text and Menu Files"},
    {SettingKind::amount, config_field::kMaxBet, "~M~aximum Bet", 'M', 20, 5, 10, 2, "100", "1000000",
     "Enter the Maximum possible User Bet when Gambling"},
    {SettingKind::name, config_field::kSysopName, "~S~ySops Name", 'S', 20, 6, 0, 0, "", "", "Enter SYSOPS Name"},
    {SettingKind::name, config_field::kBbsName, "~B~BS Name", 'B', 20, 7, 0, 0, "", "", "Enter Your BBS's Name"},
    {SettingKind::amount, config_field::kSecurityCost, "~1~] Security Lvl", '1', 20, 9, 10, 2, "1", "1000000",
     "Base Cost to Purchase Security Levels"},
    {SettingKind::amount, config_field::kOffenseCost, "~2~]  Offense Lvl", '2', 20, 10, 10, 2, "1", "1000000",
     "Base Cost to Purchase Offense Levels"},
    {SettingKind::amount, config_field::kVirusGuardCost, "~3~]  Virus Guard", '3', 20, 11, 10, 2, "1", "1000000",
     "Base Cost to Purchase Virus Guard Levels"},
    {SettingKind::amount, config_field::kAttackCost, "~4~]   Attack Lvl", '4', 20, 12, 10, 2, "1", "1000000",
     "Base Cost to Purchase Attack Levels"},
    {SettingKind::amount, config_field::kScanProgramCost, "~5~] Scan Program", '5', 20, 13, 10, 2, "1", "1000000",
     "Base Cost to Purchase Scan Program Levels"},
    {SettingKind::unsignedNumber, config_field::kRollDelay, "~R~oll Delay", 'R', 65, 3, 3, 0, "1", "200",
     "Enter Die Rolling Delay for Players"},
    {SettingKind::signedNumber, config_field::kLogSecurity, "~L~og File Security", 'L', 65, 4, 3, 0, "1", "999",
     "Enter Security Level of Norvane Log Files"},
    {SettingKind::amount, config_field::kVirusScanCost, "Virus Scan C~o~st", 'O', 65, 5, 10, 2, "0", "1000000",
     "Enter the Cost to SCAN for a virus on the Kill Virus menu"},
    {SettingKind::amount, config_field::kKillVirusCost, "Kill ~V~irus Cost", 'V', 65, 6, 10, 2, "100", "1000000",
     "Enter price multiplier for each virus level to be killed"},
    {SettingKind::amount, config_field::kStartInterest, "Starting ~I~nterest", 'I', 65, 7, 4, 8, "0.00157", "1",
     "Interest Rate for New Accounts, remeber this is paid Nightly!"},
    {SettingKind::amount, config_field::kStartNuyen, "Starting ~N~uyen", 'N', 65, 8, 10, 2, "1000", "10000000",
     "Starting Nuyen for New Accounts"},
    {SettingKind::amount, config_field::kCompanyNuyen, "~C~ompany Nuyen", 'C', 65, 9, 10, 2, "1000", "50000000",
     "Starting Company Nuyen for New Company Accounts"},
    {SettingKind::signedNumber, config_field::kStartTurns, "Startin~g~ Turns", 'G', 65, 10, 2, 0, "1", "99",
     "Starting Turns Per Day for New Accounts"},
    {SettingKind::amount, config_field::kLottoJackpot, "Lotto ~6~ Jackpot", '6', 65, 11, 10, 2, "0", "999999999",
     "Enter the Current Value of the Lotto 6 JackPot"},
    {SettingKind::flag, config_field::kColorDisplay, "Color Local ~D~isplay", 'D', 10, 19, 0, 0, "", "",
     "Is Local display Color or Monochrome"},
    {SettingKind::flag, config_field::kFullTitle, "Display ~F~ull Title Screen", 'F', 40, 19, 0, 0, "", "",
     "Display Full or Express Logon Screen"},
};

// The place of the setting that edits `field` in kConfigSettings; every field but the reserved
// bytes has one.
constexpr std::size_t SettingIndex(FieldSpan field) {
    for (std::size_t i = 0; i < std::size(kConfigSettings); ++i) {
        if (kConfigSettings[i].field.offset == field.offset) return i;
    }
    std::abort();  // no setting edits it: a fault of ours
}

}  // namespace nv
