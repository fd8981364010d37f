/*
 * Turns a record's state before and after a write into one line of text and hands it to a sink.
 * The source, the file's full path and the login, is found first and passed in with each line, so
 * a batch of writes looks both up once. An apply finished from its journal goes the same way,
 * entry by entry.
 */
#include "accounts/audit.h"

#include <pwd.h>
#include <unistd.h>

#include "console/hottext.h"
#include "record/accountfields.h"
#include "store/dosname.h"
#include "store/logfile.h"
#include "exchange/fieldvalue.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The login of whoever runs the editor: the session's (as sudo and su keep it), else the user's.
std::string Login() {
    if (const char* login = ::getlogin(); login != nullptr && *login != '\0') return login;
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_name;
    // A user id with no passwd entry still gives the line a name, such as "uid 1000".
    return "uid " + std::to_string(::getuid());
}

}  // namespace

std::string ShownField(const AccountRecord& record, const FieldDescription& field) {
    const ShownValue value = FieldValue(record.bytes, field);
    if (field.kind == FieldKind::fixedDecimal) return value.json.get<std::string>();
    return ShownName(value.text);
}

AuditSink AuditLog(const std::string& accountPath) { return LogBeside("nvaccounts", accountPath); }

AuditSource AuditSourceOf(const std::string& path) { return {ShownName(AbsolutePath(path)), ShownName(Login())}; }

std::string_view DoorName(AuditDoor door) {
    switch (door) {
        case AuditDoor::save: return "form save";
        case AuditDoor::apply: return "apply";
        case AuditDoor::restore: return "restore";
        case AuditDoor::finish: return "apply finished";
    }
    return {};
}

std::string AuditLine(const AuditSource& source, AuditDoor door, std::int64_t number, const AccountRecord& before,
                      const AccountRecord& after) {
    std::string changes;
    for (const FieldDescription& field : kAccountFields) {
        // Fields are compared by their bytes, not by the text shown for them.
        if (SameFieldBytes(before.bytes, after.bytes, field.bytes)) continue;
        changes += (changes.empty() ? "" : "; ") + HotText(field.label).text + " " + ShownField(before, field) + " -> " +
                   ShownField(after, field);
    }
    // The name in brackets is taken from the record before the write, so a renamed account appears
    // under its old name and the new one follows among the changes.
    return std::string(DoorName(door)) + ": wrote record " + std::to_string(number) + " (" +
           ShownField(before, kAccountFields[0]) + ") of " + source.file + " by " + source.login + ": " + changes;
}

void AuditFinishedApply(const AccountFile& file, const AccountFile::JournalFinish& finish, const AuditSink& audit) {
    const AuditSource source = AuditSourceOf(file.Path());
    for (const JournalEntry& entry : finish.finished) {
        audit(AuditLine(source, AuditDoor::finish, entry.record, entry.found, entry.edited));
    }
}

}  // namespace nv
