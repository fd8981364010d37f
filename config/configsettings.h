// The settings of the configuration form, in tab order: what each edits, where it stands, its
// label, hot key, cells, range and help text. The form is built from this table, and the file
// inspector names the settings by it.
#pragma once

#include <cstdlib>
#include <iterator>

#include "config/configrecord.h"
#include "record/fielddescription.h"

namespace nv {

// A path shows 20 of its 70 characters and scrolls; a name shows its 25; a flag's box.
inline constexpr int kPathCells = 20, kPathCapacity = 70, kNameCells = 25, kCheckBoxCells = 30;

// The form, in tab order.
inline constexpr FieldDescription kConfigSettings[] = {
    {.kind = FieldKind::text, .bytes = config_field::kExePath, .label = "~E~XE File Path", .x = 20, .y = 3,
     .help = "Full Path Name to Executable Program Files", .cells = kPathCells, .capacity = kPathCapacity,
     .store = TextStore::path},
    {.kind = FieldKind::text, .bytes = config_field::kTextPath, .label = "~T~EXT File Path", .x = 20, .y = 4,
     .help = "Full Path Name to Text and Menu Files", .cells = kPathCells, .capacity = kPathCapacity,
     .store = TextStore::path},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kMaxBet, .label = "~M~aximum Bet", .x = 20,
     .y = 5, .help = "Enter the Maximum possible User Bet when Gambling", .cells = 10, .decimals = 2,
     .minimum = "100", .maximum = "1000000"},
    {.kind = FieldKind::text, .bytes = config_field::kSysopName, .label = "~S~ySops Name", .x = 20, .y = 6,
     .help = "Enter SYSOPS Name", .cells = kNameCells, .store = TextStore::capitals},
    {.kind = FieldKind::text, .bytes = config_field::kBbsName, .label = "~B~BS Name", .x = 20, .y = 7,
     .help = "Enter Your BBS's Name", .cells = kNameCells, .store = TextStore::capitals},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kSecurityCost, .label = "~1~] Security Lvl",
     .x = 20, .y = 9, .help = "Base Cost to Purchase Security Levels", .cells = 10, .decimals = 2,
     .minimum = "1", .maximum = "1000000"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kOffenseCost, .label = "~2~]  Offense Lvl",
     .x = 20, .y = 10, .help = "Base Cost to Purchase Offense Levels", .cells = 10, .decimals = 2,
     .minimum = "1", .maximum = "1000000"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kVirusGuardCost, .label = "~3~]  Virus Guard",
     .x = 20, .y = 11, .help = "Base Cost to Purchase Virus Guard Levels", .cells = 10, .decimals = 2,
     .minimum = "1", .maximum = "1000000"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kAttackCost, .label = "~4~]   Attack Lvl",
     .x = 20, .y = 12, .help = "Base Cost to Purchase Attack Levels", .cells = 10, .decimals = 2,
     .minimum = "1", .maximum = "1000000"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kScanProgramCost, .label = "~5~] Scan Program",
     .x = 20, .y = 13, .help = "Base Cost to Purchase Scan Program Levels", .cells = 10, .decimals = 2,
     .minimum = "1", .maximum = "1000000"},
    {.kind = FieldKind::wholeNumber, .bytes = config_field::kRollDelay, .label = "~R~oll Delay", .x = 65,
     .y = 3, .help = "Enter Die Rolling Delay for Players", .cells = 3, .minimum = "1", .maximum = "200"},
    {.kind = FieldKind::wholeNumber, .bytes = config_field::kLogSecurity, .label = "~L~og File Security",
     .x = 65, .y = 4, .help = "Enter Security Level of Norvane Log Files", .cells = 3, .minimum = "1",
     .maximum = "999", .isSigned = true},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kVirusScanCost, .label = "Virus Scan C~o~st",
     .x = 65, .y = 5, .help = "Enter the Cost to SCAN for a virus on the Kill Virus menu", .cells = 10,
     .decimals = 2, .minimum = "0", .maximum = "1000000"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kKillVirusCost, .label = "Kill ~V~irus Cost",
     .x = 65, .y = 6, .help = "Enter price multiplier for each virus level to be killed", .cells = 10,
     .decimals = 2, .minimum = "100", .maximum = "1000000"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kStartInterest, .label = "Starting ~I~nterest",
     .x = 65, .y = 7, .help = "Interest Rate for New Accounts, remeber this is paid Nightly!", .cells = 4,
     .decimals = 8, .minimum = "0.00157", .maximum = "1"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kStartNuyen, .label = "Starting ~N~uyen",
     .x = 65, .y = 8, .help = "Starting Nuyen for New Accounts", .cells = 10, .decimals = 2,
     .minimum = "1000", .maximum = "10000000"},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kCompanyNuyen, .label = "~C~ompany Nuyen",
     .x = 65, .y = 9, .help = "Starting Company Nuyen for New Company Accounts", .cells = 10, .decimals = 2,
     .minimum = "1000", .maximum = "50000000"},
    {.kind = FieldKind::wholeNumber, .bytes = config_field::kStartTurns, .label = "Startin~g~ Turns",
     .x = 65, .y = 10, .help = "Starting Turns Per Day for New Accounts", .cells = 2, .minimum = "1",
     .maximum = "99", .isSigned = true},
    {.kind = FieldKind::fixedDecimal, .bytes = config_field::kLottoJackpot, .label = "Lotto ~6~ Jackpot",
     .x = 65, .y = 11, .help = "Enter the Current Value of the Lotto 6 JackPot", .cells = 10, .decimals = 2,
     .minimum = "0", .maximum = "999999999"},
    {.kind = FieldKind::checkBox, .bytes = config_field::kColorDisplay, .label = "Color Local ~D~isplay",
     .x = 10, .y = 19, .help = "Is Local display Color or Monochrome", .cells = kCheckBoxCells},
    {.kind = FieldKind::checkBox, .bytes = config_field::kFullTitle, .label = "Display ~F~ull Title Screen",
     .x = 40, .y = 19, .help = "Display Full or Express Logon Screen", .cells = kCheckBoxCells},
};

// The place of the setting that edits `field` in kConfigSettings; every field but the reserved
// bytes has one.
constexpr std::size_t SettingIndex(FieldSpan field) {
    // The table stands in tab order, not offset order, so it is searched from the front: kMaxBet
    // at offset 164 is the third row, while kRollDelay at 160 is the eleventh. For kMaxBet the
    // loop passes offsets 0 and 80 and stops with i = 2; for kFullTitle at 233 it runs to the last
    // row and gives 20. The result is also the number of the form item that edits the field.
    // Moving a row therefore changes the indexes of the rows it passes, and an index taken from
    // here follows the move where a literal number would not.
    for (std::size_t i = 0; i < std::size(kConfigSettings); ++i) {
        // Only the offset is compared, not the size: the record's fields do not overlap, so the
        // starting byte is enough to tell them apart. It has to be a field's first byte; 165,
        // which lies inside kMaxBet's bytes 164 to 169, matches no row. Each row needs an offset
        // of its own, because with two rows on one offset the first would be returned and the
        // second never found. Offset 0 is an ordinary match for kExePath, so a result of 0 does
        // not mean that nothing was found.
        if (kConfigSettings[i].bytes.offset == field.offset) return i;
    }
    // Asking for kReserved ends here, since its offset 234 is in no row, and so does a field added
    // to config_field without a row in the table. std::abort cannot be evaluated at compile time,
    // so a call in a constant expression is rejected by the compiler, while the same call at run
    // time ends the process without running destructors. Callers need no test for a missing
    // setting: an index that comes back is from 0 to 20 and can be used on the table directly.
    std::abort();  // no setting edits it: a fault of ours
}

}  // namespace nv
