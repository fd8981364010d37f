#include "accounts/audit.h"

#include <pwd.h>
#include <unistd.h>

#include "console/hottext.h"
#include "data/accountfields.h"
#include "data/dosname.h"
#include "exchange/fieldvalue.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The login of whoever runs the editor: the session's (as sudo and su keep it), else the user's.
std::string Login() {
    if (const char* login = ::getlogin(); login != nullptr && *login != '\0') return login;
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_name;
    return "uid " + std::to_string(::getuid());
}

}  // namespace

std::string ShownField(const AccountRecord& record, const FieldDescription& field) {
    return ShownName(FieldValue(record.bytes, field).text);
}

AuditSink AuditLog() { return SystemLog("nvaccounts"); }

AuditSource AuditSourceOf(const std::string& path) { return {ShownName(AbsolutePath(path)), ShownName(Login())}; }

std::string AuditLine(const AuditSource& source, std::int64_t number, const AccountRecord& before,
                      const AccountRecord& after) {
    std::string changes;
    for (const FieldDescription& field : kAccountFields) {
        if (SameFieldBytes(before.bytes, after.bytes, field.bytes)) continue;
        changes += (changes.empty() ? "" : "; ") + HotText(field.label).text + " " + ShownField(before, field) + " -> " +
                   ShownField(after, field);
    }
    return "saved record " + std::to_string(number) + " (" + ShownField(before, kAccountFields[0]) + ") of " +
           source.file + " by " + source.login + ": " + changes;
}

void AuditFinishedApply(const AccountFile& file, const AuditSink& audit) {
    const AuditSource source = AuditSourceOf(file.Path());
    for (const JournalEntry& entry : file.LastFinish().finished) audit(AuditLine(source, entry.record, entry.found, entry.edited));
}

}  // namespace nv
