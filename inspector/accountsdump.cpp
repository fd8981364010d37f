#include <fstream>
#include <optional>
#include <ostream>

#include "maint/accountrecord.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"

namespace nv {

namespace {

struct AccountLine {
    std::int64_t record;
    int state;
    std::string name;  // UTF-8
    std::string balance, safeDeposit, rate;
    unsigned dailyTurns;
    std::string damage;  // empty for a sound record
};

AccountLine Describe(std::int64_t index, const AccountRecord& r) {
    using namespace account_field;
    AccountLine line{index,
                     AccountState(r),
                     Cp437ToUtf8(AccountName(r)),
                     Real6ToText(GetReal6(r.bytes, kBalance), 0, 2),
                     Real6ToText(GetReal6(r.bytes, kSafeDeposit), 0, 2),
                     Real6ToText(GetReal6(r.bytes, kInterestRate), 0, 5),
                     GetWord(r.bytes, kDailyTurns),
                     {}};
    if (std::string damage = StringDamage(r.bytes, kAccountName); !damage.empty()) {
        line.damage = "name " + damage;
    }
    return line;
}

void PrintJson(std::ostream& out, const AccountLine& a, bool first) {
    out << (first ? "\n" : ",\n") << "    {\"record\": " << a.record << ", \"state\": " << a.state
        << ", \"name\": " << JsonString(a.name) << ", \"balance\": " << JsonString(a.balance)
        << ", \"safeDeposit\": " << JsonString(a.safeDeposit)
        << ", \"interestRate\": " << JsonString(a.rate) << ", \"dailyTurns\": " << a.dailyTurns
        << ", \"damaged\": " << (a.damage.empty() ? "null" : JsonString(a.damage)) << "}";
}

std::string TrailNote(std::size_t bytes) {
    return "incomplete record at the end: " + std::to_string(bytes) + " of " +
           std::to_string(AccountRecord::kSize) + " bytes";
}

}  // namespace

int DumpAccounts(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err) {
    std::optional<std::ifstream> in = OpenToRead(path, err);
    if (!in) return kUnreadable;
    TextTable table({"Rec", "State", "Name", "Balance", "Safe deposit", "Rate", "Turns"},
                    {true, true, false, true, true, true, true});
    if (form == DumpForm::json) out << "{\"file\": " << JsonString(path) << ", \"accounts\": [";
    bool damaged = false;
    AccountRecord record;
    std::int64_t index = 0;
    for (;; ++index) {
        in->read(reinterpret_cast<char*>(record.bytes.data()), record.bytes.size());
        const auto got = static_cast<std::size_t>(in->gcount());
        if (got < record.bytes.size()) {
            if (got > 0) {
                damaged = true;
                if (form == DumpForm::table) table.AddNote(TrailNote(got));
            }
            if (form == DumpForm::json) {
                out << (index > 0 ? "\n  " : "") << "], \"incompleteBytes\": " << got << "}\n";
            }
            break;
        }
        const AccountLine a = Describe(index, record);
        damaged |= !a.damage.empty();
        if (form == DumpForm::json) {
            PrintJson(out, a, index == 0);
            continue;
        }
        table.Add({std::to_string(a.record), std::to_string(a.state), a.name, a.balance, a.safeDeposit, a.rate,
                   std::to_string(a.dailyTurns)});
        if (!a.damage.empty()) table.AddNote("record " + std::to_string(index) + " damaged: " + a.damage);
    }
    if (form == DumpForm::table) table.Print(out);
    return damaged ? kDamaged : 0;
}

}  // namespace nv
