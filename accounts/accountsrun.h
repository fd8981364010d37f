// The account editor's run: the list, an account's form, its save, until Esc on the list.
#pragma once

#include "console/console.h"
#include "data/accountfile.h"

namespace nv {

void RunAccountsProgram(Console& console, AccountFile& file);

}  // namespace nv
