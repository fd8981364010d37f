// Who changed which account: one line for every save, to the system log (syslog(3), tag
// nvaccounts; `journalctl -t nvaccounts` reads it), so that co-sysops can tell why a balance moved.
#pragma once

#include <functional>
#include <string>

#include "data/accountrecord.h"
#include "data/fielddescription.h"

namespace nv {

// Where the lines go: the system log, or what a test gives.
using AuditSink = std::function<void(const std::string& line)>;
AuditSink SystemLog();

// A field's value as a line shows it: as nvdump's table does, escaped where it could drive a
// terminal.
std::string ShownField(const AccountRecord& record, const FieldDescription& field);

// The line of a save: the file's full path, the record, the account's name, each changed field
// as old and new value, and the login that saved it. Names from outside are shown escaped.
std::string AuditLine(const std::string& path, std::int64_t number, const AccountRecord& before,
                      const AccountRecord& after);

}  // namespace nv
