// The account editor's run: the list, an account's form, its save, until Esc on the list.
#pragma once

#include <chrono>

#include "accounts/audit.h"
#include "console/console.h"
#include "store/accountfile.h"

namespace nv {

// How long a save waits for a night that holds the file: a night takes well under a second.
inline constexpr auto kSaveLockWait = std::chrono::seconds(3);

// Each save sends its line to `audit` (AuditLog, in the program). How the program is to end: 0
// with the screen cleared (Esc on the list, or no key to come), the console's stop, or the
// run-time error of a save's write that failed (its journal finishes it).
RunEnd RunAccountsProgram(Console& console, AccountFile& file, const AuditSink& audit);

}  // namespace nv
