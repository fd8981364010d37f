/*
 * Turns a JSON document into a plan of account edits and hands it on for writing only when no
 * problem turned up. ApplyDocument asks ReadyToWrite first, then ReadDocument parses and a Planner
 * compares each listed account with its record in the file. The Planner fills one EditPlan: the
 * edits, counts of accounts that need nothing, and problems. After a problem it goes on where it
 * can, so one run reports several. Names are compared last, since that needs the complete set of
 * edits.
 */
#include "accounts/accountapply.h"

#include <algorithm>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "accounts/editwrite.h"
#include "console/cp437.h"
#include "record/accountfields.h"
#include "store/dosname.h"
#include "exchange/fieldvalue.h"
#include "program/shownname.h"

namespace nv {

namespace {

// What nvdump writes beside the accounts' fields: read (record, version) or let be.
constexpr std::string_view kDocumentMembers[] = {"file", "unfinishedNight", "unfinishedApply", "accounts", "incompleteBytes"};
constexpr std::string_view kAccountMembers[] = {"record", "version", "damaged"};

const FieldDescription* FieldNamed(std::string_view name) {
    const auto found = std::find_if(std::begin(kAccountFields), std::end(kAccountFields),
                                    [name](const FieldDescription& field) { return name == field.name; });
    return found == std::end(kAccountFields) ? nullptr : &*found;
}

// accountFields is true for the members of one account, where the field names count besides the
// fixed list, and false for the document's top level.
bool NvdumpWrites(std::span<const std::string_view> members, std::string_view key, bool accountFields) {
    return std::find(members.begin(), members.end(), key) != members.end() || (accountFields && FieldNamed(key) != nullptr);
}

// A member's name as a line shows it.
std::string Quoted(std::string_view name) {
    std::string quoted(1, '"');
    quoted += ShownName(name);
    quoted += '"';
    return quoted;
}

// A member nvdump never writes, and the ones it does there.
std::string NoMember(std::string_view key, std::span<const std::string_view> members, bool accountFields) {
    // For an account the list runs "record", the fields in table order, then "version" and
    // "damaged"; that is why the second loop passes over "record".
    std::string there;
    const auto add = [&there](std::string_view name) { there += (there.empty() ? "" : ", ") + std::string(name); };
    if (accountFields) {
        add("record");
        for (const FieldDescription& field : kAccountFields) add(field.name);
    }
    for (const std::string_view member : members) {
        if (!accountFields || member != "record") add(member);
    }
    return Quoted(key) + " is no member of nvdump's (its members there: " + there + ")";
}

// Serves one document: seen_, count_ and records_ carry over from account to account. It holds
// references, so the file and the plan must outlive it.
class Planner {
public:
    Planner(const AccountFile& file, EditPlan& plan) : file_(file), plan_(plan) {}

    void Document(const Json& document) {
        // A shape this wrong ends the check at once. contains comes before the subscript because a
        // const Json may not be indexed by an absent key.
        if (!document.is_object() || !document.contains("accounts") || !document["accounts"].is_array()) {
            return Problem("the document", "not nvdump's shape: an object with an \"accounts\" list");
        }
        for (const auto& [key, value] : document.items()) {
            if (!NvdumpWrites(kDocumentMembers, key, false)) Problem("the document", NoMember(key, kDocumentMembers, false));
        }
        const Json& accounts = document["accounts"];
        count_ = file_.RecordCountNow();
        // The file read once (a record at a time only where it changed size under the read).
        if (file_.ReadRecordsNow(records_)) records_.clear();
        for (std::size_t i = 0; i < accounts.size(); ++i) Account(accounts[i], i + 1);
        NamesTaken();
    }

private:
    void Problem(const std::string& where, const std::string& why) { plan_.problems.push_back(where + ": " + why); }

    // Takes the record from the one reading of the whole file, or from the file itself when that
    // reading failed and left records_ empty. A result that tests true is the failure, not the
    // success.
    Failed RecordNow(std::int64_t n, AccountRecord& record) const {
        if (records_.empty()) return file_.ReadRecord(n, record);
        if (n >= static_cast<std::int64_t>(records_.size())) return Failure{"there is no record " + std::to_string(n)};
        record = records_[static_cast<std::size_t>(n)];
        return std::nullopt;
    }

    // One account of the document against its record as it is now.
    void Account(const Json& account, std::size_t position) {
        const std::string place = "account " + std::to_string(position) + " of the list";
        if (!account.is_object()) return Problem(place, "not an object");
        if (!account.contains("record")) return Problem(place, "no \"record\" number");
        // The JSON library stores a whole number without a sign as unsigned, so -1, 2.0 and "3"
        // all end here and the get below cannot wrap.
        if (!account["record"].is_number_unsigned()) {
            return Problem(place, "\"record\" is " + JsonText(account["record"]) + ", not a record number (0, 1, 2...)");
        }
        const auto number = account["record"].get<std::uint64_t>();
        const std::string where = "record " + std::to_string(number);
        // Compared unsigned, before the cast: 18446744073709551615 would turn into -1 as a signed
        // number and pass as less than count_.
        if (number >= static_cast<std::uint64_t>(count_)) {
            return Problem(where, "not in USER.NRV, which holds " + std::to_string(count_) + " accounts");
        }
        const auto n = static_cast<std::int64_t>(number);
        // A second entry for a record would be compared with the same bytes and give a second edit
        // that knows nothing of the first.
        if (!seen_.insert(n).second) return Problem(where, "in the document twice");
        if (!account.contains("version") || !account["version"].is_string()) {
            return Problem(where, "no \"version\" (nvdump --json gives each account its own)");
        }
        for (const auto& [key, value] : account.items()) {
            if (!NvdumpWrites(kAccountMembers, key, true)) Problem(where, NoMember(key, kAccountMembers, true));
        }
        AccountRecord now;
        if (!Succeeded(RecordNow(n, now))) return Problem(where, "cannot be read");
        // Starts as a full copy, so a field the document leaves out, and any byte outside the
        // fields, stays as it is.
        AccountRecord edited = now;
        for (const FieldDescription& field : kAccountFields) {
            if (!account.contains(field.name)) continue;
            const Json& asked = account[field.name];
            if (asked == FieldValue(now.bytes, field).json) continue;  // as it is: never written again
            if (const Failed refused = StoreJsonValue(edited.bytes, field, asked)) {
                Problem(where + ", " + field.name, refused->words);
            }
        }
        const bool sameVersion = account["version"] == RecordVersion(now.bytes);
        // The bytes are compared before the version matters. When a document is applied a second
        // time, the records already hold what it asks: the versions no longer match, but nothing
        // differs, so the account counts as alreadyAsAsked and is no problem. A difference on top
        // of an old version is refused, since writing it could undo a newer change.
        if (edited.bytes == now.bytes) {
            ++(sameVersion ? plan_.left : plan_.alreadyAsAsked);
        } else if (!sameVersion) {
            Problem(where, "changed since it was dumped (by a night, a save or the game): dump it again");
        } else {
            plan_.edits.push_back({n, now, edited});
        }
    }

    // A changed name that another account holds (in any case), as the file will be: each
    // record read once, however many names change.
    void NamesTaken() {
        // Points into plan_.edits, which must not grow while this map is in use; Problem adds only
        // to plan_.problems.
        std::map<std::int64_t, const AccountFile::RecordEdit*> edited;
        bool renames = false;
        for (const auto& edit : plan_.edits) {
            edited[edit.number] = &edit;
            // An exact comparison, so a mere change of case counts as a rename too.
            renames |= AccountName(edit.edited) != AccountName(edit.loaded);
        }
        if (!renames) return;
        std::map<std::string, std::vector<std::int64_t>> holders;  // a name in small letters: its records
        AccountRecord record;
        for (std::int64_t n = 0; n < file_.RecordCountNow(); ++n) {
            const auto edit = edited.find(n);
            if (edit == edited.end() && RecordNow(n, record)) continue;
            // An edited record counts under its new name, so two accounts can swap names in one
            // document: with 3 going from ANN to BOB and 5 from BOB to ANN, "bob" is held by 3
            // alone and "ann" by 5 alone.
            holders[Cp437LowerText(AccountName(edit != edited.end() ? edit->second->edited : record))].push_back(n);
        }
        for (const auto& edit : plan_.edits) {
            if (AccountName(edit.edited) == AccountName(edit.loaded)) continue;
            for (const std::int64_t other : holders[Cp437LowerText(AccountName(edit.edited))]) {
                if (other == edit.number) continue;
                Problem("record " + std::to_string(edit.number) + ", name",
                        "record " + std::to_string(other) + " has this name too (in some case)");
                // One other holder is enough for a line; where two edits take the same new name,
                // each gets its own.
                break;
            }
        }
    }

    const AccountFile& file_;
    EditPlan& plan_;
    std::set<std::int64_t> seen_;
    std::int64_t count_ = 0;  // the file's records as the document is checked
    std::vector<AccountRecord> records_;
};

// The document as JSON; a problem when it is none.
std::optional<Json> ReadDocument(std::istream& document, EditPlan& plan) {
    try {
        return Json::parse(document);
    } catch (const Json::exception& e) {  // not JSON, or a number past a double's range
        const std::string_view what = e.what();
        // Cuts "[json.exception.parse_error.101] parse error at..." down to the part from "parse
        // error" on; a text without the tag is shown whole.
        const std::size_t start = what.find("] ");  // past the library's own tag
        // What it last read is from the document: it must not drive the terminal.
        plan.problems.push_back("the document: not JSON: " +
                                ShownName(start == std::string_view::npos ? what : what.substr(start + 2)));
        return std::nullopt;
    }
}

}  // namespace

RunEnd ApplyDocument(AccountFile& file, std::istream& document, bool dryRun, std::ostream& out, std::ostream& err,
                     const AuditSink& audit, std::chrono::milliseconds nightWait) {
    const EditRun run{AuditDoor::apply, dryRun, out, err, audit, nightWait};
    if (const auto refused = ReadyToWrite(file, run)) return *refused;
    EditPlan plan;
    if (const std::optional<Json> json = ReadDocument(document, plan)) Planner(file, plan).Document(*json);
    if (!plan.problems.empty()) {
        for (const std::string& problem : plan.problems) err << kSaid << problem << "\n";
        err << kSaid << "the document was refused: nothing was written.\n";
        return {kStatusRefused};
    }
    return WriteEdits(file, plan, run);
}

}  // namespace nv
