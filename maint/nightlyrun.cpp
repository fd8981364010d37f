#include "maint/nightlyrun.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/accountfile.h"
#include "store/crashprotocol.h"
#include "store/journal.h"
#include "store/dosname.h"
#include "number/real6.h"
#include "program/runtimeerror.h"
#include "program/shownname.h"
#include "program/signals.h"
#include "maint/accountnight.h"
#include "maint/nightplan.h"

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

// Why a file gave no records, on standard error: the scheduler's mail or journal shows it.
void SayNothingDone(const AccountFile& file, AccountFileOpening opening, const std::string& path) {
    NoteForSysop("nvmaint: " + AccountFileProblem(file, opening, path) + "; nothing done.");
}

// Records that could not be read, told as runs of neighbours with the same reason rather than
// one line each: a file cut short under the run would otherwise fill the log. The run in hand is
// told however the pass ends, an overflow's run-time error included.
class UnreadRecords {
public:
    explicit UnreadRecords(std::string name) : name_(std::move(name)) {}
    ~UnreadRecords() { Tell(); }
    UnreadRecords(const UnreadRecords&) = delete;
    UnreadRecords& operator=(const UnreadRecords&) = delete;
    void Add(std::int64_t record, const Failure& failure) {
        if (count_ > 0 && (failure.words != why_ || record != first_ + count_)) Tell();
        if (count_ == 0) first_ = record, why_ = failure.words;
        ++count_;
    }

private:
    // The run in hand as one line for the sysop.
    void Tell() {
        if (count_ == 0) return;
        const std::string reason = " of " + name_ + " could not be read (" + why_ + "); ";
        NoteForSysop(count_ == 1 ? "nvmaint: record " + std::to_string(first_) + reason + "it was left as it was."
                                 : "nvmaint: records " + std::to_string(first_) + " to " +
                                       std::to_string(first_ + count_ - 1) + reason +
                                       "they were left as they were.");
        count_ = 0;
    }
    std::string name_;
    std::int64_t first_ = 0, count_ = 0;
    std::string why_;
    EndStep toldAtEnd_{[this] { Tell(); }};
};

void ClearWholeScreen(Console& console) {
    console.SetWindow(1, 1, Screen::kWidth, Screen::kHeight);
    console.ClearWindow();
}

std::string RecordList(const std::vector<std::int64_t>& records) {
    std::string list;
    for (const std::int64_t n : records) list += (list.empty() ? "" : ", ") + std::to_string(n);
    return list;
}

std::string Records(const std::vector<std::int64_t>& records) {
    return std::string(records.size() == 1 ? "record " : "records ") + RecordList(records);
}

// The finishing run's one line.
void SayFinished(const NightPlan& plan, const Journal& journal, std::int64_t served, NightMode mode) {
    const bool real = mode == NightMode::real;
    const std::string stopped = plan.stoppedAt < 0 ? "which had written all its accounts"
                                                   : "which had stopped at record " + std::to_string(plan.stoppedAt);
    std::string line = std::string("nvmaint: ") + (real ? "finished" : "would finish") + " the night begun " +
                       JournalTime(journal.Began()) + ", " + stopped + ": " + std::to_string(served) +
                       (served == 1 ? " account" : " accounts") + (real ? " served now" : " to serve");
    if (!plan.torn.empty()) line += " (" + Records(plan.torn) + " part written when it stopped)";
    if (!plan.changed.empty()) {
        line += "; changed since it began, and left as " + std::string(plan.changed.size() == 1 ? "it is" : "they are") +
                ": " + Records(plan.changed);
    }
    NoteForSysop(line + ".");
}

// An apply of nvaccounts cut short, finished before the night (a real run) or told (a dry run).
void SayApplyFinished(const AccountFile::JournalFinish& finish) {
    std::string line = "nvmaint: finished the apply of nvaccounts begun " + JournalTime(finish.began) + ": " +
                       std::to_string(finish.written) + (finish.written == 1 ? " account" : " accounts") + " written now";
    if (!finish.changed.empty()) line += "; changed since it began, and left as they are: " + Records(finish.changed);
    NoteForSysop(line + ".");
}

// A journal that may not be applied: nothing is done, and the sysop is told which file to see.
int RefuseJournal(Console& console, const std::string& journalPath, bool damaged, JournalKind kind) {
    ClearWholeScreen(console);
    NoteForSysop("nvmaint: " + RefusedJournalWords(journalPath, damaged, kind));
    return kStatusJournalRefused;
}

// What a pass did: the accounts it served, the last it wrote, and the first write that failed.
struct PassDone {
    std::int64_t served = 0;
    std::int64_t lastWritten = -1;
    Failed failure;  // the first write that failed
};

// Served records that lie next to each other, written as one: one write for a run of neighbours
// rather than one a record, counted once written. A run is cut at kRunBytes, which bounds what
// it holds.
struct ServedRun {
    static constexpr std::size_t kRunBytes = 64 * 1024;
    std::int64_t first = 0;
    std::vector<std::uint8_t> found, served;
    std::vector<AccountNight> nights;
    std::int64_t Count() const { return static_cast<std::int64_t>(nights.size()); }
    bool Takes(std::int64_t n) const {
        return nights.empty() || (n == first + Count() && served.size() + AccountRecord::kSize <= kRunBytes);
    }
    std::span<const std::uint8_t> Found(std::size_t k) const { return {&found[k * AccountRecord::kSize], AccountRecord::kSize}; }
    std::span<const std::uint8_t> Served(std::size_t k) const { return {&served[k * AccountRecord::kSize], AccountRecord::kSize}; }
};

void AddToRun(ServedRun& run, std::int64_t n, const AccountRecord& found, const AccountRecord& served,
              const AccountNight& night) {
    if (run.nights.empty()) run.first = n;
    run.found.insert(run.found.end(), found.bytes.begin(), found.bytes.end());
    run.served.insert(run.served.end(), served.bytes.begin(), served.bytes.end());
    run.nights.push_back(night);
}

// The run's k-th record on the disk: the pass counts it.
void CountWritten(const ServedRun& run, std::size_t k, PassDone& done, NightTotals& totals) {
    AccountRecord found, left;
    std::ranges::copy(run.Found(k), found.bytes.begin());
    std::ranges::copy(run.Served(k), left.bytes.begin());
    ++done.served;
    done.lastWritten = run.first + static_cast<std::int64_t>(k);
    totals.Served(run.nights[k], found, left);
}

// The run written. A write cut short (a full disk) may have left its records half new: the
// records as found go back, then each is written alone, and one whose write fails again goes
// back as found, so that each stays wholly as it was or wholly served, and the others are
// still serviced. A file cut short under the night keeps its new end: the records past it are
// told as records that could not be read, and never written back from the night's memory.
void WriteRun(AccountFile& file, ServedRun& run, PassDone& done, NightTotals& totals, UnreadRecords& unread) {
    const std::int64_t held = std::clamp<std::int64_t>(file.RecordCountNow() - run.first, 0, run.Count());
    for (std::int64_t n = run.first + held; n < run.first + run.Count(); ++n) {
        AccountRecord gone;
        if (Failed failed = file.ReadRecord(n, gone)) unread.Add(n, *failed);
    }
    const auto count = static_cast<std::size_t>(held);
    const auto bytes = count * AccountRecord::kSize;
    const std::span<const std::uint8_t> served(run.served.data(), bytes), found(run.found.data(), bytes);
    if (Failed failed = file.WriteRecords(run.first, served)) {
        // Each record's own write below tells whether it is whole; the first failure is the one told.
        [[maybe_unused]] const Failed restored = file.WriteRecords(run.first, found);
        if (!done.failure) done.failure = std::move(failed);
        for (std::size_t k = 0; k < count; ++k) {
            const std::int64_t n = run.first + static_cast<std::int64_t>(k);
            if (Succeeded(file.WriteRecords(n, run.Served(k)))) {
                CountWritten(run, k, done, totals);
            } else {
                [[maybe_unused]] const Failed stays = file.WriteRecords(n, run.Found(k));
            }
        }
    } else {
        for (std::size_t k = 0; k < count; ++k) CountWritten(run, k, done, totals);
    }
    run.found.clear();
    run.served.clear();
    run.nights.clear();
}

// The pass over the records the run serves, in order: each one's progress line, its report and
// its write, and a pause after it once a key has been pressed. Its own night serves from the file
// as it found it (read once under the lock) until a pause, and writes neighbours together where
// no pause comes between them. `done` follows the pass, for whatever ends the run in the middle.
// The run's end where the console stops (Ctrl-C acts at once) or an amount overflows (run-time
// error 205): the records served before it are written, the one in hand stays as it was.
std::optional<RunEnd> ServePass(Console& console, AccountFile& file, const NightPlan& plan, const std::string& path,
                                PassDone& done, NightTotals& totals) {
    bool pause = false;
    AccountRecord record, before;
    UnreadRecords unread(NameOf(path));
    ServedRun run;
    // Whatever ends the program in the middle of the pass, what it has served is written first.
    EndStep writeRun([&] { WriteRun(file, run, done, totals, unread); });
    const std::int64_t count = file.RecordCount();
    const std::string countText = std::to_string(count);
    const std::int64_t steps = plan.finishing ? static_cast<std::int64_t>(plan.toServe.size()) : count;
    // After a pause, which may last, each record is read again: the file is what it is now.
    const bool inMemory = !plan.finishing && !plan.fileFound.empty();
    std::optional<RunEnd> cut;
    for (std::int64_t k = 0; k < steps; ++k) {
        const std::int64_t i = plan.finishing ? plan.toServe[static_cast<std::size_t>(k)] : k;
        console.ClearWrittenRows();  // nothing else draws in the run's window
        if (console.KeyPressed()) pause = true;
        ShowProgress(console, i, countText);
        if (console.Stopped()) break;
        if (inMemory && !pause) {
            std::copy_n(plan.fileFound.begin() + i * AccountFile::kRecordSize, before.bytes.size(), before.bytes.begin());
        } else if (const Failed failed = file.ReadRecord(i, before)) {
            unread.Add(i, *failed);  // never written back: the buffer holds another record
            continue;
        }
        if (!plan.finishing && AccountState(before) <= 0) continue;
        // A finishing run serves the record as the night found it, whatever part of it a power
        // cut left written.
        record = plan.finishing ? plan.found[static_cast<std::size_t>(k)] : before;
        const AccountNight night = ServiceAccount(console, record);
        if (console.Stopped()) break;  // Ctrl-C acts at once: the record in hand stays as it was
        if (night.overflow != AccountNight::Overflow::none) {
            cut = RuntimeErrorEnd(kErrorOverflow);
            break;
        }
        if (!run.Takes(i)) WriteRun(file, run, done, totals, unread);
        AddToRun(run, i, before, record, night);
        // A stop request or a hang-up takes no more pauses: the pass is finished first.
        if (pause && !StopRequested()) {
            WriteRun(file, run, done, totals, unread);  // the pause comes after the account is written
            console.ReadLine();
        }
    }
    WriteRun(file, run, done, totals, unread);
    return cut ? cut : console.Stopped();
}

// Where a night stopped, as the sysop reads it after Ctrl-C or an error: the last record served
// and the next to do, as the finishing run will name it.
std::string WhereStopped(const NightPlan& plan, const PassDone& done) {
    const auto next = std::upper_bound(plan.order.begin(), plan.order.end(), done.lastWritten);
    const std::string served = done.lastWritten < 0 ? "before it served any account"
                                                    : "after record " + std::to_string(done.lastWritten) + ", the last it served";
    const std::string toDo = next == plan.order.end() ? "every account is written"
                                                      : "the next to serve is record " + std::to_string(*next);
    return "nvmaint: the night stopped " + served + "; " + toDo + ": run nvmaint again to finish it (" +
           kNightJournalName + " keeps what it needs).";
}

// An apply cut short comes before the night: its records are the file the night is to find.
// Its journal as found, refused or not, and the write or flush that failed (its journal stays,
// for the next run).
AccountFile::JournalFinish FinishApplyFirst(AccountFile& file, NightMode mode) {
    if (mode == NightMode::real) {
        AccountFile::JournalFinish finish = file.FinishApply();
        if (!finish.failed && finish.Finished()) SayApplyFinished(finish);
        return finish;
    }
    const AccountFile::JournalFinish apply{file.JournalBeside(JournalKind::apply), 0, {}, {}, {}};
    if (apply.Unfinished()) {
        NoteForSysop("nvmaint: an apply of nvaccounts begun " + JournalTime(apply.began) +
                     " was cut short: a real run finishes it before the night.");
    }
    return apply;
}

// How the run begins, from what the night journal it finds means (the file's lock is its own):
// a night's receipt of tonight's is no reason for another, unless the sysop asks (--again).
enum class NightStart { ownNight, finish, doneAlready, refused };

NightStart StartFrom(JournalMeaning meaning, const NightOptions& options) {
    switch (meaning) {
        case JournalMeaning::damaged:
        case JournalMeaning::foreign: return NightStart::refused;
        case JournalMeaning::unfinished:
        case JournalMeaning::running: return NightStart::finish;
        case JournalMeaning::tonightsDone: return options.again ? NightStart::ownNight : NightStart::doneAlready;
        case JournalMeaning::none:
        case JournalMeaning::cutShort:
        case JournalMeaning::done: break;
    }
    return NightStart::ownNight;
}

// How a round of the run ended: its night whole, or an earlier night finished with tonight's
// still to pay; or the run's end: refused with nothing done (the journal may not be applied),
// not begun as no journal could be made, or cut short.
struct RoundEnd {
    bool anotherNight = false;
    std::optional<RunEnd> runEnds;
};

// The night's line for the system log, and for the dry run's standard error: what it served of
// all, the interest paid and the charges taken, and the money in the game before and after.
std::string NightLine(const std::string& what, const NightTotals& totals, const AccountFile& file) {
    const std::int64_t count = file.RecordCount();
    return what + " " + std::to_string(totals.served) + " of " + std::to_string(count) +
           (count == 1 ? " account" : " accounts") + " of " + ShownName(AbsolutePath(file.Path())) + ": interest paid " +
           totals.interest.Text() + ", safe-deposit charges taken " + totals.charges.Text() + "; money in the game " +
           totals.before.Text() + " before, " + totals.after.Text() + " after.";
}

// A done night's line in the system log, and the receipt marked so: once, as a run stopped between
// its done mark and its line has the next run write it, with the whole night's totals.
void LogNight(Journal& journal, const NightTotals& totals, const AccountFile& file, const NightOptions& options,
              bool finished) {
    const std::string began = JournalTime(journal.Began());
    options.log(NightLine(finished ? "finished the night begun " + began + ", which had been cut short:"
                                   : "the night begun " + began + " served",
                          totals, file));
    MarkNightLogged(journal);
}

// Tonight's night paid already: nothing more, unless the sysop asks (--again).
void SayDoneAlready(const Journal& journal, NightMode mode) {
    NoteForSysop("nvmaint: tonight's night is paid (begun " + JournalTime(journal.Began()) + "): " +
                 (mode == NightMode::real ? "nothing done now" : "a run now would do nothing") +
                 "; 'nvmaint --again' pays one more night.");
}

// Before tonight's journal: the file as tonight found it (`found`, none where it could not be
// read whole) under its temporary name, and the rotation that puts it in place; what the sysop
// is to be told of it once the night is begun (why no copy is made, or which stands where the
// sysop keeps none) in `said`.
CopyRotation PlanTheCopy(const AccountFile& file, const std::vector<std::uint8_t>& found, const std::string& path,
                         int keep, std::string& said) {
    CopyRotation rotation;
    if (keep <= 0) {
        const std::optional<std::int64_t> taken = CopyTaken(path, 1);
        said = "nvmaint: --keep 0: this night keeps no copy of the file it found; " +
               (taken ? "the newest, " + NameOf(BackupPath(path, 1)) + ", is the file a night found at " + JournalTime(*taken) + "."
                      : std::string("there is none."));
        return rotation;
    }
    const Failed failed = found.empty() ? Failure{"the file could not be read whole"}
                                        : PlanNightCopies(path, found, file.Owner(), keep, rotation);
    if (failed) {
        said = "nvmaint: no " + NameOf(BackupPath(path, 1)) + " can be made in " + ShownName(FolderOf(AbsolutePath(path))) +
               " (" + failed->words + "): this night keeps no copy of the file it found.";
    }
    return rotation;
}

// The copies moved up and tonight's put in place (again, for a night that is finished), and
// those the sysop no longer keeps said.
void RotateTheCopies(const std::string& path, const CopyRotation& rotation) {
    std::vector<int> removed;
    if (!RotateNightCopies(path, rotation, removed)) {
        NoteForSysop("nvmaint: the copies " + NameOf(BackupPath(path, 1)) + " to " + NameOf(BackupPath(path, rotation.keep)) +
                     " were changed while the night was cut short: they are left as they are, and this night keeps no "
                     "copy of the file it found.");
    }
    if (removed.empty()) return;
    const std::string first = NameOf(BackupPath(path, removed.front())), last = NameOf(BackupPath(path, removed.back()));
    NoteForSysop("nvmaint: " + (removed.size() == 1 ? first : first + " to " + last) + " removed: the night keeps " +
                 std::to_string(rotation.keep) + (rotation.keep == 1 ? " copy." : " copies."));
}

// Tonight's night begun: its copy planned, its journal made (rule 1) and the copies rotated. A
// night whose journal cannot be made is not begun: were it cut short, no run could finish it.
Failed BeginNight(const AccountFile& file, Journal& journal, const std::string& path, const NightClock& now,
                  const NightOptions& options, NightPlan& plan, NightTotals& totals) {
    const JournalEntries entries = GatherEntries(file, totals.before, plan);
    if (options.mode != NightMode::real) return std::nullopt;
    std::string said;
    CopyRotation rotation = PlanTheCopy(file, plan.fileFound, path, options.keep, said);
    if (Failed failed = BeginJournaledWrite(journal, Journal::PathBeside(path, JournalKind::night), file.Owner(), file.Size(),
                                            now, entries, rotation)) {
        AbandonNightCopies(path);
        return failed;
    }
    if (!said.empty()) NoteForSysop(said);
    RotateTheCopies(path, journal.Copies());
    return std::nullopt;
}

// One night: tonight's, or the rest of the one whose journal lies beside the file.
RoundEnd ServeRound(Console& console, AccountFile& file, const std::string& path, const NightClock& now,
                    const NightOptions& options) {
    const NightMode mode = options.mode;
    const bool real = mode == NightMode::real;
    const std::string journalPath = Journal::PathBeside(path, JournalKind::night);
    Journal journal(JournalKind::night);
    const JournalMeaning meaning = MeaningOf(journal, journal.Read(journalPath), file.Owner(), false, &now);
    const NightStart start = StartFrom(meaning, options);
    if (start == NightStart::refused) {
        const int refused = RefuseJournal(console, journalPath, meaning == JournalMeaning::damaged, JournalKind::night);
        return {.runEnds = RunEnd{refused}};
    }
    // A done night whose line never reached the log (stopped between the two): logged now.
    const bool receipt = meaning == JournalMeaning::tonightsDone ||
                         (meaning == JournalMeaning::done && journal.Belongs(file.Owner()));
    if (receipt && real && !journal.Said()) LogNight(journal, TotalsOf(file, journal), file, options, false);
    if (start == NightStart::doneAlready) {
        SayDoneAlready(journal, mode);
        return {};
    }
    if (start == NightStart::ownNight) journal.ForgetEntries();  // the bulk of a receipt, not wanted now
    NightPlan plan;
    NightTotals totals;
    if (start == NightStart::finish) {
        if (real) RotateTheCopies(path, journal.Copies());
        plan = PlanFinish(file, journal);
        // A real run logs the whole night from its journal (TotalsOf); a dry run tells the pass.
        if (!real) totals.before = MoneyOf(file);
    } else if (Failed unjournaled = BeginNight(file, journal, path, now, options, plan, totals)) {
        ClearWholeScreen(console);
        NoteForSysop("nvmaint: " + NoJournalWords(path, JournalKind::night, *unjournaled) +
                     ": nothing done, as a night cut short could not be finished.");
        return {.runEnds = RunEnd{kStatusCannotJournal}};
    }
    totals.after = totals.before;
    // Until the night is on the disk whole, an end says where it stopped and what comes next.
    bool whole = false;
    PassDone done;
    EndStep sayStopped([&] {
        if (real && !whole) NoteForSysop(WhereStopped(plan, done));
    });
    if (std::optional<RunEnd> cut = ServePass(console, file, plan, path, done, totals)) {
        sayStopped.Run();
        return {.runEnds = std::move(cut)};
    }
    plan.fileFound = std::vector<std::uint8_t>();  // the bulletins read the file as the night leaves it
    // USER.NRV on the disk, whatever this run wrote, before the journal says the night is done;
    // a night that could not write a record is never marked done.
    if (done.failure) {
        [[maybe_unused]] const Failed unflushed = file.Flush();  // the first failure is the one told
        ClearWholeScreen(console);
        sayStopped.Run();
        return {.runEnds = RuntimeErrorEnd(done.failure->error)};  // a sysop's log must not say all went well
    }
    const Commit commit = real ? CommitJournaledWrite(journal, [&file] { return file.Flush(); }) : Commit{};
    if (commit.unflushed) {
        ClearWholeScreen(console);
        sayStopped.Run();
        return {.runEnds = RuntimeErrorEnd(commit.unflushed->error)};
    }
    whole = true;
    RoundEnd end;
    if (real && commit.done) {
        // The economy's history: a line a night in the system log, the whole night's.
        LogNight(journal, plan.finishing ? TotalsOf(file, journal) : totals, file, options, plan.finishing);
        options.afterNight(file);
        const bool tonights =
            MeaningOf(journal, JournalFound::done, file.Owner(), false, &now) == JournalMeaning::tonightsDone;
        end.anotherNight = plan.finishing && (options.again || !tonights);
    }
    if (!real) NoteForSysop(NightLine("nvmaint: a dry run: the night would serve", totals, file));
    if (plan.finishing) {
        SayFinished(plan, journal, done.served, mode);
    } else if (real) {
        const std::int64_t count = file.RecordCount();
        const std::string summary = "nvmaint: the night served " + std::to_string(done.served) + " of " +
                                    std::to_string(count) + (count == 1 ? " account" : " accounts") + "; " + NameOf(path) +
                                    " is on the disk.";
        // Once the screen is given back on a terminal; as the plain report's last line in a log.
        if (options.onTerminal) {
            NoteForSysop(summary);
        } else {
            console.Write(summary);
            console.LineEnd();
        }
    }
    end.runEnds = console.Stopped();  // Ctrl-C at the last line: the night is whole all the same
    return end;
}

}  // namespace

RunEnd RunNightly(Console& console, const std::string& path, const NightOptions& options) {
    const NightMode mode = options.mode;
    DrawTitleRow(console);
    if (std::optional<RunEnd> stop = console.Stopped()) return std::move(*stop);
    console.SetWindow(1, 2, Screen::kWidth, Screen::kHeight);
    console.SetBackColor(kBlack);

    AccountFile file;
    const AccountFileOpening opening =
        file.Open(path, mode == NightMode::real ? AccountFileUse::night : AccountFileUse::copy);
    // Whichever way the run ends from here (Ctrl-C, a run-time error), the records written are
    // on the disk before the program says anything more: a run cut short runs this step on its
    // way back. (A whole pass flushes and tells a failure itself.)
    EndStep flushAtEnd([&file] { [[maybe_unused]] const Failed unflushed = file.Flush(); });
    const std::int64_t count = file.RecordCount();
    if (count == 0) SayNothingDone(file, opening, path);
    if (opening == AccountFileOpening::inUse || opening == AccountFileOpening::nightRunning) {
        ClearWholeScreen(console);
        return {kStatusInUse};
    }
    if (mode == NightMode::dryRun) NoteForSysop("nvmaint: a dry run: nothing was written.");
    if (count == 0) {
        ClearWholeScreen(console);
        return {};
    }
    const AccountFile::JournalFinish apply = FinishApplyFirst(file, mode);
    if (apply.failed) {
        flushAtEnd.Run();
        return RuntimeErrorEnd(apply.failed->error);
    }
    if (apply.Refused()) {
        return {RefuseJournal(console, apply.path, apply.meaning == JournalMeaning::damaged, JournalKind::apply)};
    }

    const NightClock now = ReadNightClock();
    for (bool another = true; another;) {
        RoundEnd round = ServeRound(console, file, path, now, options);
        if (round.runEnds) {
            flushAtEnd.Run();
            return std::move(*round.runEnds);
        }
        another = round.anotherNight;
    }
    ClearWholeScreen(console);
    const int signal = DeferredEndSignal();
    return {signal != 0 ? 128 + signal : 0};
}

}  // namespace nv
