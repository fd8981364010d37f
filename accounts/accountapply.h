// Edits by script: a JSON document of nvdump's shape (nvdump --json, edited with jq or by hand)
// applied to USER.NRV with the account editor's rules. The whole document is checked first;
// anything wrong and nothing is written. Then, under the nightly run's lock, the changed
// accounts are written in place, only the fields that differ, and flushed; each one sent to
// the audit log as a save is.
#pragma once

#include <chrono>
#include <iosfwd>

#include "accounts/accountsrun.h"
#include "accounts/audit.h"
#include "store/accountfile.h"
#include "program/exitstatus.h"

namespace nv {

// Applies the document to the file (opened for an edit); `dryRun` says what would change and
// writes nothing. Problems go to `err`, a line each; the changes of a dry run and the summary
// to `out`. A night that holds the file is waited for `nightWait`, then told (75). Returns how
// the program is to end.
RunEnd ApplyDocument(AccountFile& file, std::istream& document, bool dryRun, std::ostream& out, std::ostream& err,
                     const AuditSink& audit, std::chrono::milliseconds nightWait = kSaveLockWait);

}  // namespace nv
