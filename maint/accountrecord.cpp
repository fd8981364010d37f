/*
 * Moves single fields between an account record's raw bytes and typed values, at the offsets in
 * account_field. The setters write only their own field's bytes, so the rest of the record goes
 * back to the file unchanged.
 */
#include "accountrecord.h"

#include <cstring>
#include <span>

#include "shortstring.h"

namespace nv {

Real6 GetReal6(const AccountRecord& record, FieldSpan field) {
    Real6 value;
    std::memcpy(value.bytes.data(), record.bytes.data() + field.offset, value.bytes.size());
    return value;
}

void SetReal6(AccountRecord& record, FieldSpan field, Real6 value) {
    std::memcpy(record.bytes.data() + field.offset, value.bytes.data(), value.bytes.size());
}

std::string AccountName(const AccountRecord& record) {
    const auto field = account_field::kAccountName;
    return ReadShortString(std::span(record.bytes).subspan(field.offset, field.size));
}

// The byte is read as signed: 0xFF gives -1, and the nightly run passes over states of 0 or below.
std::int8_t AccountState(const AccountRecord& record) {
    return static_cast<std::int8_t>(record.bytes[account_field::kAccountState.offset]);
}

void SetDailyTurns(AccountRecord& record, std::uint16_t turns) {
    const auto at = account_field::kDailyTurns.offset;
    // 300 (0x012C) is stored as 0x2C, then 0x01.
    record.bytes[at] = static_cast<std::uint8_t>(turns & 0xFF);  // little-endian
    record.bytes[at + 1] = static_cast<std::uint8_t>(turns >> 8);
}

}  // namespace nv
