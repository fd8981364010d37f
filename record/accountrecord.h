// One account of the player file: 308 bytes, kept as they were read. The fields the nightly run
// uses are read and written through one table of offsets; every other byte belongs to the game
// and passes through untouched.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "record/recordfield.h"

namespace nv {

inline constexpr const char* kAccountFileName = "USER.NRV";

struct AccountRecord {
    static constexpr std::size_t kSize = 308;
    std::array<std::uint8_t, kSize> bytes{};
};

namespace account_field {
constexpr FieldSpan kAccountName{0, 26};  // length byte and 25 characters
constexpr FieldSpan kBalance{26, 6};
constexpr FieldSpan kSafeDeposit{32, 6};
constexpr FieldSpan kInterestRate{38, 6};
constexpr FieldSpan kAccountState{277, 1};
constexpr FieldSpan kDailyTurns{292, 2};
}  // namespace account_field

// The name's characters, seen in the record; a damaged length gives the 25 the field holds.
std::string_view AccountName(const AccountRecord& record);
// Above 0: the account is serviced by the nightly run.
std::int8_t AccountState(const AccountRecord& record);
void SetDailyTurns(AccountRecord& record, std::uint16_t turns);

}  // namespace nv
