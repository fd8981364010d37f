// The one record of "CONFIG.NRV": 320 bytes, kept as they were read. Its fields are read and
// written through one table of offsets; the reserved bytes and whatever stands after a string's
// characters pass through untouched.
#pragma once

#include <array>
#include <cstdint>

#include "record/recordfield.h"

namespace nv {

struct ConfigRecord {
    static constexpr std::size_t kSize = 320;
    std::array<std::uint8_t, kSize> bytes{};
};

namespace config_field {
constexpr FieldSpan kExePath{0, 80};      // length byte and 79 characters
constexpr FieldSpan kTextPath{80, 80};
constexpr FieldSpan kRollDelay{160, 2};   // unsigned
constexpr FieldSpan kLogSecurity{162, 2}; // signed
constexpr FieldSpan kMaxBet{164, 6};
constexpr FieldSpan kSysopName{170, 31};  // length byte and 30 characters
constexpr FieldSpan kBbsName{201, 31};
constexpr FieldSpan kColorDisplay{232, 1};
constexpr FieldSpan kFullTitle{233, 1};
constexpr FieldSpan kReserved{234, 18};
constexpr FieldSpan kVirusScanCost{252, 6};
constexpr FieldSpan kKillVirusCost{258, 6};
constexpr FieldSpan kStartInterest{264, 6};
constexpr FieldSpan kStartNuyen{270, 6};
constexpr FieldSpan kCompanyNuyen{276, 6};
constexpr FieldSpan kStartTurns{282, 2};  // signed
constexpr FieldSpan kSecurityCost{284, 6};
constexpr FieldSpan kOffenseCost{290, 6};
constexpr FieldSpan kVirusGuardCost{296, 6};
constexpr FieldSpan kAttackCost{302, 6};
constexpr FieldSpan kScanProgramCost{308, 6};
constexpr FieldSpan kLottoJackpot{314, 6};
}  // namespace config_field

// The record of a game that has never been configured; every byte not set is zero.
ConfigRecord DefaultConfigRecord();

}  // namespace nv
