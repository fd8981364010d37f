// The account editor's run: the list, an account's form, its save, until Esc on the list.
#pragma once

#include "accounts/audit.h"
#include "console/console.h"
#include "data/accountfile.h"

namespace nv {

// Each save sends its line to `audit`.
void RunAccountsProgram(Console& console, AccountFile& file, const AuditSink& audit = SystemLog());

}  // namespace nv
