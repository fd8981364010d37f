// One account's night: its interest, its safe-deposit charge and its turns back to 0, worked
// out in the six-byte real's arithmetic, and its report on the console.
#pragma once

#include <optional>

#include "console/console.h"
#include "record/accountrecord.h"
#include "number/real6.h"

namespace nv {

// The sums of one account's night, as the rules give them, worked out before anything is shown
// or stored; where an amount overflows, the step it overflows at (the sums after it are not
// worked out).
struct AccountNight {
    enum class Overflow { none, interest, newBalance, charge, newSafeDeposit };
    Real6 balance, rate, interest, newBalance, safeDeposit, charge, newSafeDeposit;
    bool charged = false;
    Overflow overflow = Overflow::none;
};
AccountNight WorkOutNight(const AccountRecord& record);

// The record as its night leaves it; nothing when an amount overflows.
std::optional<AccountRecord> ServedRecord(const AccountRecord& record);

// Services one account held in the buffer and writes its report at the console's cursor:
// everything of the record but `balance`, `safeDeposit` and `dailyTurns` stays as it was; its
// sums come back. Where an amount overflows the report stops and the buffer stays as it was
// read: the run is to end there with run-time error 205.
AccountNight ServiceAccount(Console& console, AccountRecord& record);

}  // namespace nv
