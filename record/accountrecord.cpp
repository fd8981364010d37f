/*
 * Reads an account's name and state and writes its daily turns straight in the record's bytes, at
 * the offsets that account_field gives.
 */
#include "record/accountrecord.h"

namespace nv {

std::string_view AccountName(const AccountRecord& record) {
    return GetShortString(record.bytes, account_field::kAccountName);
}

std::int8_t AccountState(const AccountRecord& record) {
    return static_cast<std::int8_t>(record.bytes[account_field::kAccountState.offset]);
}

void SetDailyTurns(AccountRecord& record, std::uint16_t turns) {
    SetWord(record.bytes, account_field::kDailyTurns, turns);
}

}  // namespace nv
