// Edits by script: a JSON document of nvdump's shape (nvdump --json, edited with jq or by hand)
// applied to USER.NRV with the account editor's rules. The whole document is checked first;
// anything wrong and nothing is written. Then, under the nightly run's lock, the changed
// accounts are written in place, only the fields that differ, and flushed; each one sent to
// the audit log as a save is.
#pragma once

#include <iosfwd>
#include <string>

#include "accounts/audit.h"
#include "data/accountfile.h"
#include "program/exitstatus.h"

namespace nv {

// Applies the document to the file (opened for an edit); `dryRun` says what would change and
// writes nothing. Problems go to `err`, a line each; the changes of a dry run and the summary
// to `out`. Returns the status.
int ApplyDocument(AccountFile& file, std::istream& document, bool dryRun, std::ostream& out, std::ostream& err,
                  const AuditSink& audit = AuditLog());

// Puts the accounts of a copy of the file (a night's USER.N03, say) back, by the apply's rules:
// under the lock, all or nothing, through the apply journal, each account that differs an audit
// line and the restore one more; accounts made since the copy stay. Refused while a night waits
// to be finished (one running is waited for), and for a copy with more accounts than the file.
int RestoreAccounts(AccountFile& file, const std::string& copyPath, bool dryRun, std::ostream& out, std::ostream& err,
                    const AuditSink& audit = AuditLog());

}  // namespace nv
