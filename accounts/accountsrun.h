// The account editor's run: the list, an account's form, its save, until Esc on the list.
#pragma once

#include "accounts/accountstore.h"
#include "console/console.h"

namespace nv {

void RunAccountsProgram(Console& console, AccountStore& store);

}  // namespace nv
