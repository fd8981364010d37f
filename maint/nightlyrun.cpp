#include "maint/nightlyrun.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "data/accountfile.h"
#include "data/nightjournal.h"
#include "data/dosname.h"
#include "data/real6.h"
#include "program/programend.h"
#include "program/runtimeerror.h"
#include "program/shownname.h"
#include "program/signals.h"
#include "maint/accountnight.h"

namespace nv {

namespace {

constexpr Real6 kVersion{{0x82, 0x66, 0x66, 0x66, 0x66, 0x06}};      // 2.1
constexpr int kVersionColumn = 60;

void Say(Console& console, PcColour colour, std::string_view text) {
    console.SetForeColor(colour);
    console.Write(text);
}

void DrawTitleRow(Console& console) {
    console.SetWindow(1, 1, Screen::kWidth, 1);
    console.SetBackColor(kBlue);
    console.ClearWindow();
    Say(console, kYellow, " Norvane Maintenance Program ");
    console.GotoXY(kVersionColumn, 1);
    Say(console, kLightCyan, "Version ");
    Say(console, kLightRed, Real6ToText(kVersion, 3, 2));
}

void ShowProgress(Console& console, std::int64_t record, std::string_view count) {
    Say(console, kBlue, "Processing Record ");
    Say(console, kMagenta, std::to_string(record));
    Say(console, kBlue, " out of ");
    Say(console, kGreen, count);
    console.LineEnd();
}

std::string ReadFailureReason(int error) {
    switch (error) {
        case kErrorDiskRead: return "the file is shorter than its record count";
        case kErrorDevice: return "an input/output error";
        default: return "error " + std::to_string(error);
    }
}

// Why a file gave no records, on standard error: the scheduler's mail or journal shows it.
void SayNothingDone(const AccountFile& file, AccountFileOpening opening, const std::string& path) {
    NoteForSysop("nvmaint: " + AccountFileProblem(file, opening, path) + "; nothing done.");
}

// Records that could not be read, told as runs of neighbours with the same reason rather than
// one line each: a file cut short under the run would otherwise fill the log.
class UnreadRecords {
public:
    explicit UnreadRecords(std::string name) : name_(std::move(name)) {}
    ~UnreadRecords() { Tell(); }
    void Add(std::int64_t record, int error) {
        if (count_ > 0 && (error != error_ || record != first_ + count_)) Tell();
        if (count_ == 0) first_ = record, error_ = error;
        ++count_;
    }

private:
    // The run in hand as one line for the sysop.
    void Tell() {
        if (count_ == 0) return;
        const std::string reason = " of " + name_ + " could not be read (" + ReadFailureReason(error_) + "); ";
        NoteForSysop(count_ == 1 ? "nvmaint: record " + std::to_string(first_) + reason + "it was left as it was."
                                 : "nvmaint: records " + std::to_string(first_) + " to " +
                                       std::to_string(first_ + count_ - 1) + reason +
                                       "they were left as they were.");
        count_ = 0;
    }
    std::string name_;
    std::int64_t first_ = 0, count_ = 0;
    int error_ = 0;
};

void ClearWholeScreen(Console& console) {
    console.SetWindow(1, 1, Screen::kWidth, Screen::kHeight);
    console.ClearWindow();
}

// What a run does: its own night over every record, or the rest of a night that was cut short,
// which serves only the accounts that night had not written.
struct NightPlan {
    bool finishing = false;
    std::vector<std::int64_t> toServe;  // a finishing run's
    std::vector<std::int64_t> changed;  // neither as that night found them nor as it left them
    std::int64_t stoppedAt = -1;        // the first record that night had not written
};

// The serviced accounts as the night finds them, read in large pieces (a record at a time where
// a piece cannot be read whole).
std::vector<JournalEntry> GatherEntries(const AccountFile& file) {
    constexpr std::int64_t kPiece = 1024;
    std::vector<JournalEntry> entries;
    std::vector<std::uint8_t> bytes;
    AccountRecord record;
    for (std::int64_t first = 0; first < file.RecordCount(); first += kPiece) {
        const std::int64_t n = std::min(kPiece, file.RecordCount() - first);
        bytes.resize(static_cast<std::size_t>(n * AccountFile::kRecordSize));
        const bool whole = file.ReadRecords(first, bytes) == 0;
        for (std::int64_t j = 0; j < n; ++j) {
            if (whole) {
                std::copy_n(bytes.begin() + j * AccountFile::kRecordSize, record.bytes.size(), record.bytes.begin());
            } else if (file.ReadRecord(first + j, record) != 0) {
                continue;
            }
            if (AccountState(record) > 0) entries.push_back(EntryOf(static_cast<std::uint32_t>(first + j), record));
        }
    }
    return entries;
}

// Each account of the unfinished night, as it is now: left where that night wrote it, served
// where it is as that night found it, named where it is neither.
NightPlan PlanFinish(const AccountFile& file, const NightJournal& journal) {
    NightPlan plan;
    plan.finishing = true;
    AccountRecord record;
    for (const JournalEntry& entry : journal.Entries()) {
        const std::int64_t n = entry.record;
        if (file.ReadRecord(n, record) != 0) {
            plan.changed.push_back(n);
            continue;
        }
        AccountRecord found = record;
        entry.PutInto(found);
        const std::optional<AccountRecord> left = ServedRecord(found);
        if (left && EntryOf(entry.record, *left).MoneyAndTurnsOf(record)) continue;
        if (plan.stoppedAt < 0) plan.stoppedAt = n;
        if (entry.MoneyAndTurnsOf(record)) {
            plan.toServe.push_back(n);
        } else {
            plan.changed.push_back(n);
        }
    }
    return plan;
}

std::string RecordList(const std::vector<std::int64_t>& records) {
    std::string list;
    for (const std::int64_t n : records) list += (list.empty() ? "" : ", ") + std::to_string(n);
    return list;
}

// The finishing run's one line.
void SayFinished(const NightPlan& plan, const NightJournal& journal, std::int64_t served, NightMode mode) {
    const std::string stopped = plan.stoppedAt < 0 ? "which had written all its accounts"
                                                   : "which had stopped at record " + std::to_string(plan.stoppedAt);
    std::string line = std::string("nvmaint: ") + (mode == NightMode::real ? "finished" : "would finish") +
                       " the night begun " + JournalTime(journal.Began()) + ", " + stopped + ": " + std::to_string(served) +
                       (served == 1 ? " account" : " accounts") + (mode == NightMode::real ? " served now" : " to serve");
    if (!plan.changed.empty()) {
        line += "; changed since it began, and left as " + std::string(plan.changed.size() == 1 ? "it is" : "they are") +
                ": record" + (plan.changed.size() == 1 ? " " : "s ") + RecordList(plan.changed);
    }
    NoteForSysop(line + ".");
}

// A journal that may not be applied: nothing is done, and the sysop is told which file to see.
int RefuseJournal(Console& console, JournalFound found, const std::string& journalPath) {
    ClearWholeScreen(console);
    NoteForSysop("nvmaint: " + ShownName(AbsolutePath(journalPath)) +
                 (found == JournalFound::foreign ? " was made for another USER.NRV (it was replaced since)"
                                                 : " is damaged") +
                 "; nothing done. Look at it, and remove it once no night is to be finished.");
    return kStatusJournalRefused;
}

// What a pass did: the accounts it served, and the first write that failed (its error and record).
struct PassDone {
    std::int64_t served = 0;
    int failure = 0;
    std::int64_t firstFailed = -1;
};

// The pass over the records the run serves, in order: each one's progress line, its report and
// its write, and a pause after it once a key has been pressed. `current` follows the record in
// hand, for whatever ends the run in the middle.
PassDone ServePass(Console& console, AccountFile& file, const NightPlan& plan, const std::string& path,
                   std::int64_t& current) {
    PassDone done;
    bool pause = false;
    AccountRecord record;
    UnreadRecords unread(NameOf(path));
    const std::int64_t count = file.RecordCount();
    const std::string countText = std::to_string(count);
    const std::int64_t steps = plan.finishing ? static_cast<std::int64_t>(plan.toServe.size()) : count;
    for (std::int64_t k = 0; k < steps; ++k) {
        const std::int64_t i = current = plan.finishing ? plan.toServe[static_cast<std::size_t>(k)] : k;
        console.ClearWrittenRows();  // nothing else draws in the run's window
        if (console.KeyPressed()) pause = true;
        ShowProgress(console, i, countText);
        if (const int error = file.ReadRecord(i, record)) {
            unread.Add(i, error);  // never written back: the buffer holds another record
            continue;
        }
        if (!plan.finishing && AccountState(record) <= 0) continue;
        const AccountRecord before = record;
        ServiceAccount(console, record);
        if (const int error = file.WriteRecord(i, record)) {
            // A write cut short (a full disk) may have left the record half new: the old record
            // goes back, so that it stays wholly as it was, and the others are still serviced.
            file.WriteRecord(i, before);
            if (done.failure == 0) done.failure = error, done.firstFailed = i;
        } else {
            ++done.served;
        }
        // A stop request or a hang-up takes no more pauses: the pass is finished first.
        if (pause && !StopRequested()) console.ReadLine();
    }
    return done;
}

// The journal this run works from: the unfinished night's, read, or its own night's, made (not
// for a dry run). Nothing when one lies there that may not be applied.
std::optional<NightPlan> PlanNight(const AccountFile& file, NightJournal& journal, const std::string& journalPath,
                                   NightMode mode, JournalFound& found) {
    found = file.RecordCount() > 0 ? journal.Read(journalPath, file.Owner()) : JournalFound::none;
    if (found == JournalFound::foreign || found == JournalFound::damaged) return std::nullopt;
    if ((found == JournalFound::done || found == JournalFound::cutShort) && mode == NightMode::real) {
        RemoveJournal(journalPath);
    }
    if (found == JournalFound::unfinished) return PlanFinish(file, journal);
    if (mode == NightMode::real && file.RecordCount() > 0 &&
        !journal.Make(journalPath, file.Owner(), std::time(nullptr), GatherEntries(file))) {
        NoteForSysop("nvmaint: no " + std::string(kNightJournalName) + " can be made in " +
                     ShownName(FolderOf(AbsolutePath(journalPath))) +
                     ": were this night cut short, the next run could not finish it.");
    }
    return NightPlan{};
}

}  // namespace

int RunNightly(Console& console, const std::string& path, NightMode mode, bool onTerminal) {
    DrawTitleRow(console);
    console.SetWindow(1, 2, Screen::kWidth, Screen::kHeight);
    console.SetBackColor(kBlack);

    AccountFile file;
    const AccountFileOpening opening =
        file.Open(path, mode == NightMode::real ? AccountFileUse::night : AccountFileUse::copy);
    // Whichever way the program ends from here (Ctrl-C, a run-time error), the records written
    // are on the disk before it says anything more.
    EndStep flushAtEnd([&file] { file.Flush(); });
    const std::int64_t count = file.RecordCount();
    if (count == 0) SayNothingDone(file, opening, path);
    if (opening == AccountFileOpening::inUse) {
        ClearWholeScreen(console);
        return kStatusInUse;
    }
    if (mode == NightMode::dryRun) NoteForSysop("nvmaint: a dry run: nothing was written.");

    const std::string journalPath = NightJournal::PathBeside(path);
    NightJournal journal;
    JournalFound found = JournalFound::none;
    const std::optional<NightPlan> plan = PlanNight(file, journal, journalPath, mode, found);
    if (!plan) return RefuseJournal(console, found, journalPath);
    // Until the night is on the disk whole, an end says where it stopped and what comes next.
    bool whole = false;
    std::int64_t current = 0;
    const bool journaled = mode == NightMode::real && (plan->finishing || journal.Made());
    EndStep sayStopped([&] {
        if (!journaled || whole) return;
        NoteForSysop("nvmaint: the night stopped at record " + std::to_string(current) +
                     "; run nvmaint again to finish it (" + std::string(kNightJournalName) + " keeps what it needs).");
    });

    PassDone done = ServePass(console, file, *plan, path, current);
    current = done.firstFailed >= 0 ? done.firstFailed : count;
    if (const int error = file.Flush(); error != 0 && done.failure == 0) done.failure = error;
    ClearWholeScreen(console);
    if (done.failure != 0) RaiseRuntimeError(done.failure);  // a sysop's log must not say all went well
    whole = true;
    if (journal.Made()) journal.MarkDoneAndRemove();
    if (plan->finishing && mode == NightMode::real) RemoveJournal(journalPath);
    if (plan->finishing) {
        SayFinished(*plan, journal, done.served, mode);
    } else if (onTerminal && count > 0 && mode == NightMode::real) {
        NoteForSysop("nvmaint: the night served " + std::to_string(done.served) + " of " + std::to_string(count) +
                     (count == 1 ? " account" : " accounts") + "; " + NameOf(path) + " is on the disk.");
    }
    const int signal = DeferredEndSignal();
    return signal != 0 ? 128 + signal : 0;
}

}  // namespace nv
