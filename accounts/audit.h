// Who changed which account: one line for every save, to the system log (syslog(3), tag
// nvaccounts; `journalctl -t nvaccounts` reads it), so that co-sysops can tell why a balance moved.
#pragma once

#include <functional>
#include <string>

#include "data/accountfile.h"
#include "data/accountrecord.h"
#include "data/fielddescription.h"
#include "program/systemlog.h"

namespace nv {

// Where the lines go: the system log (tag nvaccounts), or what a test gives.
using AuditSink = LineSink;
AuditSink AuditLog();

// A field's value as a line shows it: as nvdump's table does, escaped where it could drive a
// terminal.
std::string ShownField(const AccountRecord& record, const FieldDescription& field);

// Who saves into which file: found once for all the lines of a run.
struct AuditSource {
    std::string file;   // the full path, shown escaped
    std::string login;  // the session's login (as sudo and su keep it), else the user's, escaped
};
AuditSource AuditSourceOf(const std::string& path);

// The line of a save: the file's full path, the record, the account's name, each changed field
// as old and new value, and the login that saved it. Names from outside are shown escaped.
std::string AuditLine(const AuditSource& source, std::int64_t number, const AccountRecord& before,
                      const AccountRecord& after);

// The line of each account that the file's last save wrote for an apply cut short before it.
void AuditFinishedApply(const AccountFile& file, const AuditSink& audit);

}  // namespace nv
