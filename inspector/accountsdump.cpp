#include <algorithm>
#include <ostream>

#include "common/recordfile.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"
#include "maint/accountrecord.h"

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

void WriteJson(JsonWriter& json, const AccountLine& a) {
    json.BeginObject();
    json.Key("record").Number(a.record);
    json.Key("state").Number(a.state);
    json.Key("name").String(a.name);
    json.Key("balance").String(a.balance);
    json.Key("safeDeposit").String(a.safeDeposit);
    json.Key("interestRate").String(a.rate);
    json.Key("dailyTurns").Number(a.dailyTurns);
    if (a.damage.empty()) {
        json.Key("damaged").Null();
    } else {
        json.Key("damaged").String(a.damage);
    }
    json.EndObject();
}

std::string TrailNote(std::size_t bytes) {
    return "incomplete record at the end: " + std::to_string(bytes) + " of " +
           std::to_string(AccountRecord::kSize) + " bytes";
}

}  // namespace

int DumpAccounts(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err) {
    RecordFile file;
    if (!OpenToRead(file, path, err)) return kUnreadable;
    const std::int64_t size = std::max<std::int64_t>(file.Size(), 0);
    constexpr auto kRecordSize = static_cast<std::int64_t>(AccountRecord::kSize);
    const std::int64_t count = size / kRecordSize;
    const auto trail = static_cast<std::size_t>(size % kRecordSize);

    TextTable table({"Rec", "State", "Name", "Balance", "Safe deposit", "Rate", "Turns"},
                    {true, true, false, true, true, true, true});
    JsonWriter json(out);
    if (form == DumpForm::json) {
        json.BeginObject();
        json.Key("file").String(path);
        json.Key("accounts").BeginArray();
    }
    bool damaged = trail > 0;
    AccountRecord record;
    for (std::int64_t index = 0; index < count && file.Read(index * kRecordSize, record.bytes) == 0; ++index) {
        const AccountLine a = Describe(index, record);
        damaged |= !a.damage.empty();
        if (form == DumpForm::json) {
            WriteJson(json, a);
            continue;
        }
        table.Add({std::to_string(a.record), std::to_string(a.state), a.name, a.balance, a.safeDeposit, a.rate,
                   std::to_string(a.dailyTurns)});
        if (!a.damage.empty()) table.AddNote("record " + std::to_string(index) + " damaged: " + a.damage);
    }
    if (form == DumpForm::json) {
        json.EndArray();
        json.Key("incompleteBytes").Number(static_cast<std::int64_t>(trail));
        json.EndObject();
    } else {
        if (trail > 0) table.AddNote(TrailNote(trail));
        table.Print(out);
    }
    return damaged ? kDamaged : 0;
}

}  // namespace nv
