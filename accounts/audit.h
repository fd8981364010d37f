// Who changed which account: one line for every account written, by whichever door (a save of
// the form, an apply, a restore), to the system log (syslog(3), tag nvaccounts; `journalctl -t
// nvaccounts` reads it), or where none listens to AUDIT.LOG beside USER.NRV, so that co-sysops
// can tell why a balance moved.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "store/accountfile.h"
#include "record/accountrecord.h"
#include "record/fielddescription.h"
#include "program/systemlog.h"

namespace nv {

// Where the lines go: the system log (tag nvaccounts) or the log file beside `accountPath`, or
// what a test gives.
using AuditSink = LineSink;
AuditSink AuditLog(const std::string& accountPath);

// A field's value as a line shows it: as nvdump's table does, escaped where it could drive a
// terminal; an amount exactly, as nvdump's JSON gives it (99.995, not 100.00).
std::string ShownField(const AccountRecord& record, const FieldDescription& field);

// Who writes into which file: found once for all the lines of a run.
struct AuditSource {
    std::string file;   // the full path, shown escaped
    std::string login;  // the session's login (as sudo and su keep it), else the user's, escaped
};
AuditSource AuditSourceOf(const std::string& path);

// The way an account was written, which each line names first.
enum class AuditDoor { save, apply, restore, finish };
std::string_view DoorName(AuditDoor door);

// The line of an account written: the door, the file's full path, the record, the account's
// name, each changed field as old and new value, and the login that wrote it. Names from
// outside are shown escaped.
std::string AuditLine(const AuditSource& source, AuditDoor door, std::int64_t number, const AccountRecord& before,
                      const AccountRecord& after);

// The line of each account that the file's last save wrote for an apply cut short before it.
void AuditFinishedApply(const AccountFile& file, const AccountFile::JournalFinish& finish, const AuditSink& audit);

}  // namespace nv
