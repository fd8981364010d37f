#include "accounts/accountapply.h"

#include <algorithm>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "accounts/accountsrun.h"
#include "console/cp437.h"
#include "data/accountfields.h"
#include "data/dosname.h"
#include "exchange/fieldvalue.h"
#include "program/runtimeerror.h"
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

using SaveOptions = AccountFile::SaveOptions;

struct Plan {
    std::vector<AccountFile::RecordEdit> edits;
    std::int64_t alreadyAsAsked = 0, left = 0;
    std::vector<std::string> problems;
};

class Planner {
public:
    Planner(const AccountFile& file, Plan& plan) : file_(file), plan_(plan) {}

    void Document(const Json& document) {
        if (!document.is_object() || !document.contains("accounts") || !document["accounts"].is_array()) {
            return Problem("the document", "not nvdump's shape: an object with an \"accounts\" list");
        }
        for (const auto& [key, value] : document.items()) {
            if (!NvdumpWrites(kDocumentMembers, key, false)) Problem("the document", NoMember(key, kDocumentMembers, false));
        }
        const Json& accounts = document["accounts"];
        count_ = file_.RecordCountNow();
        for (std::size_t i = 0; i < accounts.size(); ++i) Account(accounts[i], i + 1);
        NamesTaken();
    }

private:
    void Problem(const std::string& where, const std::string& why) { plan_.problems.push_back(where + ": " + why); }

    // One account of the document against its record as it is now.
    void Account(const Json& account, std::size_t position) {
        const std::string place = "account " + std::to_string(position) + " of the list";
        if (!account.is_object()) return Problem(place, "not an object");
        if (!account.contains("record") || !account["record"].is_number_unsigned()) {
            return Problem(place, "no \"record\" number");
        }
        const auto number = account["record"].get<std::uint64_t>();
        const std::string where = "record " + std::to_string(number);
        if (number >= static_cast<std::uint64_t>(count_)) {
            return Problem(where, "not in USER.NRV, which holds " + std::to_string(count_) + " accounts");
        }
        const auto n = static_cast<std::int64_t>(number);
        if (!seen_.insert(n).second) return Problem(where, "in the document twice");
        if (!account.contains("version") || !account["version"].is_string()) {
            return Problem(where, "no \"version\" (nvdump --json gives each account its own)");
        }
        for (const auto& [key, value] : account.items()) {
            if (!NvdumpWrites(kAccountMembers, key, true)) Problem(where, NoMember(key, kAccountMembers, true));
        }
        AccountRecord now;
        if (file_.ReadRecord(n, now)) return Problem(where, "cannot be read");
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
        std::map<std::int64_t, const AccountFile::RecordEdit*> edited;
        bool renames = false;
        for (const auto& edit : plan_.edits) {
            edited[edit.number] = &edit;
            renames |= AccountName(edit.edited) != AccountName(edit.loaded);
        }
        if (!renames) return;
        std::map<std::string, std::vector<std::int64_t>> holders;  // a name in small letters: its records
        AccountRecord record;
        for (std::int64_t n = 0; n < file_.RecordCountNow(); ++n) {
            const auto edit = edited.find(n);
            if (edit == edited.end() && file_.ReadRecord(n, record)) continue;
            holders[Cp437LowerText(AccountName(edit != edited.end() ? edit->second->edited : record))].push_back(n);
        }
        for (const auto& edit : plan_.edits) {
            if (AccountName(edit.edited) == AccountName(edit.loaded)) continue;
            for (const std::int64_t other : holders[Cp437LowerText(AccountName(edit.edited))]) {
                if (other == edit.number) continue;
                Problem("record " + std::to_string(edit.number) + ", name",
                        "record " + std::to_string(other) + " has this name too (in some case)");
                break;
            }
        }
    }

    const AccountFile& file_;
    Plan& plan_;
    std::set<std::int64_t> seen_;
    std::int64_t count_ = 0;  // the file's records as the document is checked
};

// The document as JSON; a problem when it is none.
std::optional<Json> ReadDocument(std::istream& document, Plan& plan) {
    try {
        return Json::parse(document);
    } catch (const Json::exception& e) {  // not JSON, or a number past a double's range
        const std::string_view what = e.what();
        const std::size_t start = what.find("] ");  // past the library's own tag
        // What it last read is from the document: it must not drive the terminal.
        plan.problems.push_back("the document: not JSON: " +
                                ShownName(start == std::string_view::npos ? what : what.substr(start + 2)));
        return std::nullopt;
    }
}

void SayChanges(const AccountFile::RecordEdit& edit, std::ostream& out) {
    for (const FieldDescription& field : kAccountFields) {
        if (SameFieldBytes(edit.loaded.bytes, edit.edited.bytes, field.bytes)) continue;
        out << "record " << edit.number << " (" << ShownField(edit.loaded, kAccountFields[0]) << "): " << field.name << " "
            << ShownField(edit.loaded, field) << " -> " << ShownField(edit.edited, field) << "\n";
    }
}

std::string Accounts(std::int64_t n) { return std::to_string(n) + (n == 1 ? " account " : " accounts "); }

std::string Counts(const Plan& plan, std::string_view changed) {
    return Accounts(static_cast<std::int64_t>(plan.edits.size())) + std::string(changed) + ", " +
           std::to_string(plan.alreadyAsAsked) + " already as asked, " + std::to_string(plan.left) +
           " left as they were";
}

// Why the save did not land, as a line.
std::string NotSaved(SaveOutcome outcome, const AccountFile& file, std::int64_t changed) {
    switch (outcome) {
        case SaveOutcome::nightUnfinished: return "a night was cut short and waits to be finished: run nvmaint first";
        case SaveOutcome::journalRefused:
            return ShownName(Journal::PathBeside(AbsolutePath(file.Path()), JournalKind::apply)) +
                   " is damaged or made for another file: look at it with nvdump";
        case SaveOutcome::readOnly: return "USER.NRV may not be written: " + file.ReadOnlyWhy();
        case SaveOutcome::inUse: return "a nightly run holds USER.NRV: run the apply again when it is done";
        case SaveOutcome::changed:
            return "record " + std::to_string(changed) + " changed while the document was checked: dump it again";
        case SaveOutcome::replaced: return "USER.NRV was replaced since it was opened: run the apply again";
        case SaveOutcome::noJournal: return NoJournalWords(file.Path(), JournalKind::apply, file.LastFailure());
        case SaveOutcome::writeFailed:  // ended with its run-time error (EndIfWriteFailed)
        case SaveOutcome::saved: break;
    }
    return {};
}

int StatusOf(SaveOutcome outcome) {
    switch (outcome) {
        case SaveOutcome::saved: return 0;
        case SaveOutcome::inUse:
        case SaveOutcome::nightUnfinished:
        case SaveOutcome::journalRefused: return kStatusInUse;
        case SaveOutcome::changed: return kStatusRefused;
        case SaveOutcome::noJournal: return kStatusCannotJournal;
        case SaveOutcome::readOnly:
        case SaveOutcome::replaced:
        case SaveOutcome::writeFailed: break;
    }
    return kStatusCannotRead;
}

// A write or a flush that failed ends the program with its run-time error (101 for a full disk):
// the journal lets the next program finish the apply.
void EndIfWriteFailed(SaveOutcome outcome, const AccountFile& file) {
    if (outcome == SaveOutcome::writeFailed) RaiseRuntimeError(file.LastFailure().error);
}

// An apply cut short that this save finished first: one line, and the audit line of each
// account it wrote now.
void SayFinished(const AccountFile& file, std::ostream& err, const AuditSink& audit) {
    const AccountFile::JournalFinish& finish = file.LastFinish();
    if (!finish.Finished()) return;
    AuditFinishedApply(file, audit);
    err << "nvaccounts: finished the apply begun " << JournalTime(finish.began) << ", which was cut short: "
        << Accounts(finish.written) << "written now";
    if (!finish.changed.empty()) {
        err << "; changed since it began, and left as they are: records";
        for (std::size_t i = 0; i < finish.changed.size(); ++i) err << (i == 0 ? " " : ", ") << finish.changed[i];
    }
    err << ".\n";
}

constexpr std::string_view kSaid = "nvaccounts: ";

// What every write of edits does first: a night cut short refuses it (one running now is waited
// for at the save), a read-only file too, and an apply cut short is finished, so that the
// accounts it wrote, or left torn, are what the edits are checked against. The status when it
// may not go on.
std::optional<int> ReadyToWrite(AccountFile& file, bool dryRun, std::ostream& err, const AuditSink& audit,
                                const SaveOptions& options) {
    if (const JournalNow night = file.JournalBeside(JournalKind::night); night.CutShort() || night.Refused()) {
        err << kSaid << JournalSentence(night, JournalKind::night) << " Nothing was applied.\n";
        return kStatusInUse;
    }
    if (file.ReadOnly() && !dryRun) {
        err << kSaid << NotSaved(SaveOutcome::readOnly, file, -1) << "; nothing was applied.\n";
        return StatusOf(SaveOutcome::readOnly);
    }
    const JournalNow apply = file.JournalBeside(JournalKind::apply);
    if (!apply.Unfinished() && !apply.Refused()) return std::nullopt;
    if (dryRun) {
        err << kSaid << JournalSentence(apply, JournalKind::apply) << " The changes below are against the file as it is.\n";
        return std::nullopt;
    }
    const SaveOutcome outcome = file.SaveRecords({}, options);
    EndIfWriteFailed(outcome, file);
    if (outcome != SaveOutcome::saved) {
        err << kSaid << NotSaved(outcome, file, -1) << "; nothing was applied.\n";
        return StatusOf(outcome);
    }
    SayFinished(file, err, audit);
    return std::nullopt;
}

// The plan's edits saved as one (or, for a dry run, listed), each account's audit line sent as
// its record is written; the status.
int WriteEdits(AccountFile& file, const Plan& plan, bool dryRun, const SaveOptions& saving, std::ostream& out,
               std::ostream& err, const AuditSink& audit) {
    if (dryRun) {
        for (const auto& edit : plan.edits) SayChanges(edit, out);
        out << kSaid << "a dry run, nothing was written: " << Counts(plan, "would change") << ".\n";
        return 0;
    }
    std::int64_t changed = -1;
    SaveOptions options = saving;
    options.written = [&audit, source = AuditSourceOf(file.Path())](const AccountFile::RecordEdit& edit) {
        audit(AuditLine(source, edit.number, edit.loaded, edit.edited));
    };
    // Saved even when nothing differs: the flush puts on the disk what an apply cut short wrote.
    const SaveOutcome outcome = file.SaveRecords(plan.edits, options, &changed);
    SayFinished(file, err, audit);
    EndIfWriteFailed(outcome, file);
    if (outcome != SaveOutcome::saved) {
        err << kSaid << NotSaved(outcome, file, changed) << "; nothing was written.\n";
        return StatusOf(outcome);
    }
    out << kSaid << ShownName(AbsolutePath(file.Path())) << ": " << Counts(plan, "changed") << ".\n";
    return 0;
}

SaveOptions SavingWith(std::ostream& err) {
    return {.wait = kSaveLockWait, .waiting = [&err] { err << kSaid << "waiting for USER.NRV: a night holds it...\n"; }};
}

}  // namespace

int ApplyDocument(AccountFile& file, std::istream& document, bool dryRun, std::ostream& out, std::ostream& err,
                  const AuditSink& audit) {
    const SaveOptions saving = SavingWith(err);
    if (const auto refused = ReadyToWrite(file, dryRun, err, audit, saving)) return *refused;
    Plan plan;
    if (const std::optional<Json> json = ReadDocument(document, plan)) Planner(file, plan).Document(*json);
    if (!plan.problems.empty()) {
        for (const std::string& problem : plan.problems) err << kSaid << problem << "\n";
        err << kSaid << "the document was refused: nothing was written.\n";
        return kStatusRefused;
    }
    return WriteEdits(file, plan, dryRun, saving, out, err, audit);
}

int RestoreAccounts(AccountFile& file, const std::string& copyPath, bool dryRun, std::ostream& out, std::ostream& err,
                    const AuditSink& audit) {
    const std::string shownCopy = ShownName(AbsolutePath(copyPath));
    AccountFile copy;
    if (const auto opening = copy.Open(copyPath, AccountFileUse::stream); opening != AccountFileOpening::opened) {
        err << kSaid << AccountFileProblem(copy, opening, copyPath) << "; nothing was restored.\n";
        return kStatusCannotRead;
    }
    const SaveOptions saving = SavingWith(err);
    if (const auto refused = ReadyToWrite(file, dryRun, err, audit, saving)) return *refused;
    // Each account of the copy over the one of its number that differs; the file keeps its size.
    Plan plan;
    AccountRecord kept, now;
    std::int64_t n = 0;
    for (std::int64_t got = 0;; ++n) {
        if (const Failed failed = copy.ReadNextRecord(kept, got)) {  // a part of the copy is no restore
            err << kSaid << "cannot read " << shownCopy << ": " << failed->words << "; nothing was restored.\n";
            return kStatusCannotRead;
        }
        if (got != AccountFile::kRecordSize) break;
        if (n >= file.RecordCountNow() || file.ReadRecord(n, now)) {
            err << kSaid << shownCopy << " holds more accounts than USER.NRV (" << file.RecordCountNow()
                << "): nothing was restored.\n";
            return kStatusRefused;
        }
        if (now.bytes == kept.bytes) {
            ++plan.left;
        } else {
            plan.edits.push_back({n, now, kept});
        }
    }
    if (const std::int64_t newer = file.RecordCountNow() - n; newer > 0) {
        err << kSaid << Accounts(newer) << "made since the copy stay as they are.\n";
    }
    const int status = WriteEdits(file, plan, dryRun, saving, out, err, audit);
    if (status == 0 && !dryRun) {
        audit("restored " + ShownName(AbsolutePath(file.Path())) + " from " + shownCopy + " by " +
              AuditSourceOf(file.Path()).login + ": " + Accounts(static_cast<std::int64_t>(plan.edits.size())) + "put back");
    }
    return status;
}

}  // namespace nv
