/*
 * Shows a journal as a description of its state followed by its entries. DumpJournal reads it
 * first, since the kind found decides the columns and how an entry becomes rows: one row for a
 * night, one per changed field for an apply. Before the rows, Description compares the journal
 * with the player file beside it and works out whether the work is done, running or cut short.
 * That comparison also sets the flag StatusAfter is given, so the exit status does not depend on
 * the entries.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <ostream>

#include "record/accountfields.h"
#include "store/accountfile.h"
#include "store/dosname.h"
#include "store/journal.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"
#include "program/shownname.h"

namespace nv {

namespace {

// A night's entry: the record and the fields the night changes, as it found them.
constexpr DumpColumn kNightColumns[] = {
    {"Rec", "record", 5, true},
    {"Balance found", "balance", 13, true},
    {"Safe deposit found", "safeDeposit", 18, true},
    {"Turns found", "dailyTurns", 11, true},
};
// An apply's entry: a line for each field it changes.
constexpr DumpColumn kApplyColumns[] = {
    {"Rec", "record", 5, true},
    {"Field", "field", 12, false},
    {"As found", "found", 26, false},
    {"As edited", "edited", 0, false},
};

// Matches by offset alone; the span's size is not compared. The result refers into kAccountFields
// and is not a copy.
const FieldDescription& AccountField(FieldSpan bytes) {
    for (const FieldDescription& field : kAccountFields) {
        if (field.bytes.offset == bytes.offset) return field;
    }
    return kAccountFields[0];
}

// The USER.NRV beside the journal, as DOS finds it, and whether the journal was made for it.
std::string BesideSays(const std::string& journalPath, const Journal& journal, bool& belongs, std::string& userPath) {
    const std::string folder = FolderOf(journalPath);
    userPath = PathBeside(journalPath, FindDosName(kAccountFileName, "nvdump", folder));
    struct stat st;
    // The journal is tied to a device and inode, not to a name, so a different USER.NRV put in
    // place under the same name does not belong to it. `st` is read only once stat has filled it.
    belongs = ::stat(userPath.c_str(), &st) == 0 && journal.Belongs({.device = st.st_dev, .inode = st.st_ino});
    if (belongs) return "made for the " + NameOf(userPath) + " beside it";
    return ::access(userPath.c_str(), F_OK) == 0 ? "made for another USER.NRV than the one beside it (replaced since)"
                                                 : "no USER.NRV beside it";
}

std::string StateOf(JournalFound found, bool running) {
    // Done is tested first, so `running` matters only for an unfinished journal.
    if (found == JournalFound::done) return "done";
    return running ? "running" : "cut short";
}

DumpNotice Description(const std::string& path, const Journal& journal, JournalFound found) {
    bool belongs = false;
    std::string userPath;
    // Must come before the lock test and the refusal below, which use the `belongs` and `userPath`
    // it fills.
    const std::string beside = BesideSays(path, journal, belongs, userPath);
    // A lock on the player file tells something of this journal only when the two belong together.
    // An unfinished journal made for another file is therefore shown as cut short, even while that
    // lock is held.
    const bool running = found == JournalFound::unfinished && belongs && LockHeldElsewhere(userPath);
    const bool night = journal.Kind() == JournalKind::night;
    const std::string kind = night ? "night" : "apply";
    const std::string state = StateOf(found, running);
    const std::string count = std::to_string(journal.EntryCount());
    std::string line = "The journal of " + std::string(night ? "a night" : "an apply of nvaccounts") + " begun " +
                       JournalTime(journal.Began()) + ", " + state + ", " + beside + "; " + count +
                       (journal.EntryCount() == 1 ? " account" : " accounts") + ".";
    if (found == JournalFound::unfinished && belongs && !running) {
        line += night ? " nvmaint finishes it." : " The next save, apply or night finishes it.";
    }
    if (found == JournalFound::done && night && belongs) {
        line += " It is the night's receipt: a run the same night pays nothing ('nvmaint --again' pays another).";
    }
    // Another USER.NRV's journal beside this one is refused by every program that writes it.
    const bool refused = found == JournalFound::unfinished && !belongs && ::access(userPath.c_str(), F_OK) == 0;
    // An unfinished journal with no USER.NRV beside it is not refused: `belongs` is false then
    // too, and the access test makes the difference.
    if (refused) line += " No program writes USER.NRV while it is there: remove it once no " + kind + " is to be finished.";
    return {"journal",
            line,
            {{"kind", kind},
             {"state", state},
             {"began", JournalTime(journal.Began())},
             {"device", std::to_string(journal.Device())},
             {"inode", std::to_string(journal.Inode())},
             {"userFileBeside", belongs ? "yes" : "no"}},
            refused};
}

void PrintNightEntry(DumpPrinter& printer, const JournalEntry& entry) {
    std::array<ShownValue, std::size(kNightColumns)> values;
    values[0] = ShownValue::Number(entry.record);
    // Column 0 holds the record number, so changed field i goes to column i + 1.
    // kNightChangedFields must keep the order of kNightColumns and hold no more than its three
    // other columns, or values would land under the wrong title or past the array.
    for (std::size_t i = 0; i < std::size(kNightChangedFields); ++i) {
        values[i + 1] = FieldValue(entry.found.bytes, AccountField(kNightChangedFields[i]));
    }
    printer.Row(values, {}, {});
}

void PrintApplyEntry(DumpPrinter& printer, const JournalEntry& entry) {
    for (const FieldDescription& field : kAccountFields) {
        // An entry with three changed fields gives three rows with the same record number, and one
        // with no change gives no row.
        if (SameFieldBytes(entry.found.bytes, entry.edited.bytes, field.bytes)) continue;
        const ShownValue values[] = {ShownValue::Number(entry.record), ShownValue::Text(field.name),
                                     FieldValue(entry.found.bytes, field), FieldValue(entry.edited.bytes, field)};
        printer.Row(values, {}, {});
    }
}

}  // namespace

int DumpJournal(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err) {
    Journal journal(JournalKind::night);
    const JournalFound found = journal.Read(path, true);
    const bool night = journal.Kind() == JournalKind::night;
    DumpPrinter printer(form, out, night ? std::span<const DumpColumn>(kNightColumns) : std::span<const DumpColumn>(kApplyColumns));
    switch (found) {
        case JournalFound::none: return SayUnreadable(err, path, FailureOfErrno(ENOENT));
        case JournalFound::cutShort:
            printer.WholeFileDamaged(ShownName(path), "a journal cut short while it was written: it let no record be "
                                                      "written, and the next run removes it");
            // The text goes through WholeFileDamaged, so JSON has it under "damaged", yet the
            // status is 0: such a journal holds nothing up.
            return 0;
        case JournalFound::damaged:
            printer.WholeFileDamaged(ShownName(path), "not a journal of the kit's, or not whole");
            return kStatusJournalRefused;
        case JournalFound::unfinished:
        case JournalFound::done: break;
    }
    const DumpNotice notice = Description(path, journal, found);
    // CSV leaves the notice out, so there a refused journal shows in the status alone.
    const int status = StatusAfter(notice, kStatusDone);
    printer.Begin(ShownName(path), "entries", notice);
    for (const JournalEntry& entry : journal.Entries()) {
        if (night) {
            PrintNightEntry(printer, entry);
        } else {
            PrintApplyEntry(printer, entry);
        }
    }
    printer.End();
    return status;
}

}  // namespace nv
