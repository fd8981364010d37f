/*
 * Prints an account file record by record as a table, CSV or JSON, and sums up what it met in an
 * exit status. DumpAccounts opens the file and looks for a journal beside it first, because the
 * notice goes out with the heading; then it reads until a record comes up short, and closes with a
 * trailer. The columns and each row's values are both built from kAccountFields in the same order
 * after the record number, so a field added there appears in both.
 */
#include <sys/stat.h>

#include <array>
#include <optional>
#include <ostream>

#include "console/cp437.h"
#include "record/accountfields.h"
#include "store/accountfile.h"
#include "record/accountrecord.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The record's number (32,767 of them fit), then the account's fields as the account list
// shows them, at its widths.
constexpr auto LayColumns() {
    std::array<DumpColumn, 1 + std::size(kAccountFields)> columns{};
    columns[0] = {"Rec", "record", 5, true};
    for (std::size_t i = 0; i < std::size(kAccountFields); ++i) {
        const FieldDescription& field = kAccountFields[i];
        columns[i + 1] = {field.column, field.name, ColumnWidth(field), AlignsRight(field)};
    }
    return columns;
}
constexpr auto kColumns = LayColumns();

// Prints the account's row, and in JSON its version, which an apply checks; true when its name
// is damaged. The table shows texts alone, CSV and JSON the JSON's values.
bool PrintAccount(DumpPrinter& printer, std::int64_t index, const AccountRecord& r) {
    const ShownForms forms = printer.Form() == DumpForm::table ? ShownForms::text : ShownForms::json;
    std::array<ShownValue, kColumns.size()> values;
    values[0] = ShownValue::Number(index);
    for (std::size_t i = 0; i < std::size(kAccountFields); ++i) values[i + 1] = FieldValue(r.bytes, kAccountFields[i], forms);
    const std::string damage = StringDamage(r.bytes, account_field::kAccountName);
    // The key is handed over in every form, but the version is worked out only for JSON; elsewhere
    // its value stays empty.
    std::pair<std::string_view, std::string> version[] = {{"version", {}}};
    if (printer.Form() == DumpForm::json) version[0].second = RecordVersion(r.bytes);
    printer.Row(values, damage.empty() ? damage : "name " + damage, "record " + std::to_string(index), version);
    return !damage.empty();
}

// No bytes left over gives an empty note; 100 left of a 308-byte record gives "incomplete record
// at the end: 100 of 308 bytes".
std::string TrailNote(std::int64_t bytes) {
    return bytes == 0 ? std::string()
                      : "incomplete record at the end: " + std::to_string(bytes) + " of " +
                            std::to_string(AccountRecord::kSize) + " bytes";
}

}  // namespace

// The night's journal is asked about before the apply's and the first with something to say is
// returned, so when both do, only the night's is reported. A path of "-", one that stat fails on,
// or anything but a regular file gives no notice.
std::optional<DumpNotice> UnfinishedWork(const std::string& path) {
    struct stat st;
    if (path == "-" || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    for (const JournalKind kind : {JournalKind::night, JournalKind::apply}) {
        const JournalNow journal = JournalBesidePath(path, {.device = st.st_dev, .inode = st.st_ino}, kind);
        const std::string sentence = JournalSentence(journal, kind, true);
        if (sentence.empty()) continue;
        const std::string shownPath = ShownName(journal.path);
        const std::string_view key = kind == JournalKind::night ? "unfinishedNight" : "unfinishedApply";
        // A refused journal's time is not to be trusted (a damaged one has none): its words say all.
        if (journal.Refused()) return DumpNotice{key, sentence, {{"journal", shownPath}, {"state", "refused"}}, true};
        const std::string state = journal.Running() ? "running" : "cut short";
        // The sentence's last character is cut off so that the bracket comes before the closing
        // full stop; the empty check above keeps size() - 1 from wrapping.
        return DumpNotice{key,
                          sentence.substr(0, sentence.size() - 1) + " (begun " + JournalTime(journal.began) + "; " +
                              shownPath + ").",
                          {{"journal", shownPath}, {"began", JournalTime(journal.began)}, {"state", state}}};
    }
    return std::nullopt;
}

// A refused journal outranks the dump's own result, be it 0 or kStatusRefused.
int StatusAfter(const std::optional<DumpNotice>& notice, int status) {
    return notice && notice->journalRefused ? kStatusJournalRefused : status;
}

int DumpAccounts(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err) {
    AccountFile input;
    if (const auto opening = input.Open(path, AccountFileUse::stream); opening != AccountFileOpening::opened) {
        err << "nvdump: " << AccountFileProblem(input, opening, path) << "\n";
        return kStatusCannotRead;
    }
    DumpPrinter printer(form, out, kColumns);
    const std::optional<DumpNotice> notice = UnfinishedWork(path);
    printer.Begin(ShownName(path), "accounts", notice);
    bool damaged = false;
    AccountRecord record;
    std::int64_t got = 0;
    for (std::int64_t index = 0;; ++index) {
        // Rows already printed go out before a read that may have to wait for more input.
        if (input.IsStream()) out.flush();
        // A failed read leaves at once: the rows so far stand without a trailer, and the notice
        // has no say in the status.
        if (const Failed failed = input.ReadNextRecord(record, got)) return SayUnreadable(err, path, *failed);
        // After the loop `got` still holds the size of the last, short read: 0 at a clean end,
        // otherwise the bytes of a cut record, which the trailer and the status both use.
        if (got != AccountFile::kRecordSize) break;
        damaged |= PrintAccount(printer, index, record);
    }
    printer.End(DumpTrailer{"incompleteBytes", got, TrailNote(got)});
    return StatusAfter(notice, damaged || got > 0 ? kStatusRefused : 0);
}

}  // namespace nv
