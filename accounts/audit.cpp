#include "accounts/audit.h"

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

#include "console/cp437.h"
#include "console/hottext.h"
#include "data/accountfields.h"
#include "data/dosname.h"
#include "data/fielddescription.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The login of whoever runs the editor: the session's (as sudo and su keep it), else the user's.
std::string Login() {
    if (const char* login = ::getlogin(); login != nullptr && *login != '\0') return login;
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_name;
    return "uid " + std::to_string(::getuid());
}

std::string Shown(const AccountRecord& record, const FieldDescription& field) {
    const std::string text = FieldText(record.bytes, field);
    return ShownName(field.kind == FieldKind::text ? Cp437ToUtf8(text) : text);
}

}  // namespace

AuditSink SystemLog() {
    return [](const std::string& line) {
        ::openlog("nvaccounts", LOG_PID, LOG_USER);
        ::syslog(LOG_NOTICE, "%s", line.c_str());
        ::closelog();
    };
}

std::string AuditLine(const std::string& path, std::int64_t number, const AccountRecord& before,
                      const AccountRecord& after) {
    std::string changes;
    for (const FieldDescription& field : kAccountFields) {
        if (SameFieldBytes(before.bytes, after.bytes, field.bytes)) continue;
        changes += (changes.empty() ? "" : "; ") + HotText(field.label).text + " " + Shown(before, field) + " -> " +
                   Shown(after, field);
    }
    return "saved record " + std::to_string(number) + " (" + Shown(before, kAccountFields[0]) + ") of " +
           ShownName(AbsolutePath(path)) + " by " + ShownName(Login()) + ": " + changes;
}

}  // namespace nv
