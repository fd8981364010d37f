// nvmaint against what a Linux host does around a run: closed descriptors, a log reader that
// dies, a hang-up, a stop request, a second run, names in another case, files that give
// nothing. Each case is a real process; the file after it must hold exactly one night, or be
// as it was for a run that did nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "store/crashprotocol.h"
#include "store/journal.h"
#include "tests/nightreference.h"
#include "tests/ptyharness.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecord = 308;
constexpr int kInUse = 75;

std::string Quoted(const fs::path& p) {
    std::string quoted = p.string();
    quoted.insert(quoted.begin(), '\'');
    quoted += '\'';
    return quoted;
}

// The night journal at `path` made again as if its night had begun `seconds` earlier, by the
// wall clock and by the boot-time clock of the same boot, in the state it was in.
void AgeJournal(const std::string& path, std::int64_t seconds) {
    Journal found(JournalKind::night);
    const JournalFound state = found.Read(path);
    ASSERT_TRUE(state == JournalFound::unfinished || state == JournalFound::done) << path;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    NightClock began = found.BeganClock();
    began.wall -= seconds;
    began.sinceBoot -= seconds;
    fs::remove(path);
    Journal aged(JournalKind::night);
    ASSERT_FALSE(BeginJournaledWrite(aged, path, {found.Device(), found.Inode(), st.st_uid, st.st_gid, st.st_mode}, found.FileSize(), began,
                           found.Entries(), found.Copies()));
    if (state != JournalFound::done) return;
    ASSERT_TRUE(CommitJournaledWrite(aged, [] { return Failed(); }).done);
    if (found.Said()) MarkNightLogged(aged);
}

class NvmaintHost : public ::testing::Test {
protected:
    // The fixture's 24 accounts, `copies` times over.
    void LayFixture(int copies, const std::string& name = "USER.NRV") {
        std::string all;
        for (int i = 0; i < copies; ++i) all += NightFixture();
        Lay(all, name);
    }
    // The bytes, and what one night must make of them.
    // A new game: no night's receipt beside it.
    void Lay(const std::string& bytes, const std::string& name = "USER.NRV") {
        fs::remove(dir_ / "NIGHT.JNL");
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
        original_ = bytes;
        night_ = ReferenceNight(bytes).value();
    }
    // A shell line in the folder; its status is what it echoes last.
    ChildResult Shell(const std::string& line) const {
        ChildResult r = RunShell("cd " + Quoted(dir_) + " && " + line);
        r.output = WithoutLogNote(r.output);
        return r;
    }
    std::string Bytes(const std::string& name = "USER.NRV") const { return FileBytes(dir_ / name); }
    // The night's journal is there only as its receipt: done.
    bool OnlyAReceipt() const {
        Journal receipt(JournalKind::night);
        return receipt.Read((dir_ / "NIGHT.JNL").string()) == JournalFound::done;
    }
    // nvmaint run as a user who is not root (as itself when the tests are not run as root): a
    // copy in a folder that user may enter, as the build's own folder may be closed to it.
    std::string AsOtherUser(bool needed = true) const {
        if (!needed || ::geteuid() != 0) return "'" NV_NVMAINT "'";
        const fs::path copy = programs_.Path() / "nvmaint";
        if (!fs::exists(copy)) fs::copy_file(NV_NVMAINT, copy);
        return AsUnprivileged() + "'" + copy.string() + "'";
    }

    ScratchDir scratch_{"nvmaint-host"};

    ScratchDir programs_{"nvmaint-programs"};
    const fs::path dir_ = scratch_.Path();
    std::string original_, night_;
};

// Descriptors closed by a scheduler, and a reader of the report that goes away early: the
// report may be lost, the night never is.
TEST_F(NvmaintHost, ClosedOrBrokenOutputStillServesEveryRecord) {
    LayFixture(100);  // 2,400 accounts: a report far longer than a pipe holds
    ASSERT_NE(night_, original_);
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"standard output closed", "'" NV_NVMAINT "' </dev/null >&- 2>/dev/null; echo $?"},
        {"standard input closed", "'" NV_NVMAINT "' <&- >/dev/null 2>&1; echo $?"},
        {"standard error closed", "'" NV_NVMAINT "' </dev/null >/dev/null 2>&-; echo $?"},
        {"all three closed", "'" NV_NVMAINT "' <&- >&- 2>&-; echo $?"},
        {"a reader that stops early", "{ '" NV_NVMAINT "' </dev/null; echo $? >status; } | head -c 100 >/dev/null; cat status"},
        {"a reader that is gone", "{ '" NV_NVMAINT "' </dev/null 2>/dev/null; echo $? >status; } | true; cat status"},
        {"a full log", "'" NV_NVMAINT "' </dev/null >/dev/full 2>stderr.txt; echo $?"},
    };
    for (const auto& c : cases) {
        Lay(original_);
        const ChildResult r = Shell(c.line);
        EXPECT_EQ(r.output, "0\n") << c.name;
        EXPECT_TRUE(Bytes() == night_) << c.name;
        EXPECT_EQ(fs::file_size(dir_ / "USER.NRV"), original_.size()) << c.name;
    }
    // The full log is said once on standard error, and the night served all the same.
    EXPECT_EQ(WithoutLogNote(Bytes("stderr.txt")), "nvmaint: the report could not be written (no space left on device); the work went on "
                                   "without it.\n");
    // A log that takes the report ends with what the night did.
    Lay(original_);
    const ChildResult log = Shell("'" NV_NVMAINT "' </dev/null 2>/dev/null");
    EXPECT_TRUE(log.output.ends_with("Resetting Daily Turns to 0\nnvmaint: the night served 2000 of 2400 accounts; "
                                     "USER.NRV is on the disk.\n"))
        << log.output.substr(log.output.size() - 200);
}

// What the run says is done is on the disk: the journal is flushed, with its folder, before the
// first record is written; the file is flushed after its last record is written and before the
// program ends or says anything more, at a good end as after a run-time error; the journal is
// marked done only after that flush, and stays as the night's receipt (unmarked after an error,
// for the next run to finish). Seen from the system calls, as strace lists them with the files
// they touch.
TEST_F(NvmaintHost, WhatIsWrittenIsFlushedBeforeTheEnd) {
    LayFixture(1);
    std::string overflowing = original_;
    overflowing[3 * kRecord + 26] = '\xff';  // a balance near the top of the range
    overflowing[3 * kRecord + 38] = '\xff';  // times a rate as large
    overflowing[3 * kRecord + 277] = 1;       // in service
    const struct {
        const char* name;
        std::string bytes;
        const char* status;
        const char* lastWrite;  // what the program writes after the flush, if anything
    } cases[] = {
        {"a good night", original_, "0\n", nullptr},
        {"an overflow at record 3", overflowing, "205\n", "Runtime error 205"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir_ / "USER.NRV", std::ios::binary | std::ios::trunc) << c.bytes;
        // (The leak checker of a sanitizer build cannot work under strace.)
        const ChildResult r = Shell("ASAN_OPTIONS=detect_leaks=0 strace -y -o trace.txt "
                                    "-e trace=pwrite64,fdatasync,fsync,write,unlink,exit_group '" NV_NVMAINT
                                    "' </dev/null >/dev/null 2>&1; echo $?");
        EXPECT_EQ(r.output, c.status) << c.name;
        // The calls, a line each, and where those of a kind on a file stand.
        std::vector<std::string> lines;
        std::istringstream in(FileBytes(dir_ / "trace.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        const auto calls = [&](std::string_view call, std::string_view file) {
            std::vector<std::size_t> at;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].starts_with(call) && lines[i].find(file) != std::string::npos) at.push_back(i);
            }
            return at.empty() ? std::vector<std::size_t>{lines.size()} : at;
        };
        // The first call of a kind on a file at or after line `from`.
        const auto after = [&](std::string_view call, std::string_view file, std::size_t from) {
            for (const std::size_t i : calls(call, file)) {
                if (i >= from && i < lines.size()) return i;
            }
            return lines.size();
        };
        const std::size_t firstRecord = calls("pwrite64(", "USER.NRV>").front();
        const std::size_t lastRecord = calls("pwrite64(", "USER.NRV>").back();
        const std::size_t flush = calls("fdatasync(", "USER.NRV>").back();
        const std::size_t readyMark = calls("pwrite64(", "NIGHT.JNL>, \"R\", 1, 8)").front();
        const std::size_t readyFlush = after("fsync(", "NIGHT.JNL>", readyMark);
        const std::size_t folderFlush = after("fsync(", dir_.string() + ">", readyFlush);
        const std::size_t doneMark = calls("pwrite64(", "NIGHT.JNL>, \"D\", 1, 8)").front();
        const std::size_t doneFlush = after("fsync(", "NIGHT.JNL>", doneMark);
        // An unlink of the journal that removed it (one of nothing fails, ENOENT).
        std::size_t removed = lines.size();
        for (const std::size_t i : calls("unlink(", "NIGHT.JNL")) {
            if (i < lines.size() && lines[i].ends_with("= 0")) removed = std::min(removed, i);
        }
        const std::size_t end = calls("exit_group(", "").front();
        const std::string trace = FileBytes(dir_ / "trace.txt");
        ASSERT_LT(lastRecord, lines.size()) << c.name << trace;
        ASSERT_LT(flush, lines.size()) << c.name << trace;
        EXPECT_LT(readyFlush, firstRecord) << c.name << trace;
        EXPECT_LT(folderFlush, firstRecord) << c.name << trace;
        EXPECT_LT(lastRecord, flush) << c.name;
        EXPECT_LT(flush, end) << c.name;
        if (c.lastWrite) {
            EXPECT_LT(flush, calls("write(", c.lastWrite).front()) << c.name;
            EXPECT_EQ(doneMark, lines.size()) << c.name;
            EXPECT_EQ(removed, lines.size()) << c.name;
            EXPECT_TRUE(fs::exists(dir_ / "NIGHT.JNL")) << c.name;
        } else {
            // USER.NRV on the disk before the done mark, the mark on the disk before the end,
            // and the journal kept as the night's receipt.
            EXPECT_LT(flush, doneMark) << c.name << trace;
            EXPECT_LT(doneFlush, end) << c.name << trace;
            EXPECT_EQ(removed, lines.size()) << c.name << trace;
            Journal receipt(JournalKind::night);
            EXPECT_EQ(receipt.Read((dir_ / "NIGHT.JNL").string()), JournalFound::done) << c.name;
        }
        fs::remove(dir_ / "trace.txt");
        fs::remove(dir_ / "NIGHT.JNL");
    }
    // The report's rows held back for one large write come out before the error line.
    std::ofstream(dir_ / "USER.NRV", std::ios::binary | std::ios::trunc) << overflowing;
    const ChildResult log = Shell("'" NV_NVMAINT "' </dev/null 2>/dev/null");
    EXPECT_EQ(log.exitStatus, 205);
    const auto row = log.output.find("Processing Record 3 out of 24\n");
    ASSERT_NE(row, std::string::npos) << log.output;
    EXPECT_LT(row, log.output.find("Runtime error 205 at "));
    EXPECT_TRUE(log.output.ends_with(".\r\n"));
}

// nvmaint with `inject` at its k-th record write (or `call`, on `file`).
std::vector<std::string> AtRecordWrite(const std::string& inject, int k, const std::string& call = "pwrite64",
                                       const std::string& file = "USER.NRV") {
    return test::AtRecordWrite(NV_NVMAINT, inject, k, call, {}, file);
}

// SIGTERM, SIGHUP and SIGQUIT on a terminal, at the pause and in the middle of a run: the pass
// is finished, with no more waits, and the status names the signal. Under nohup a hang-up is no
// reason for another status. The terminal is given back in each case it is still there.
TEST_F(NvmaintHost, StopAndHangUpFinishThePassFirst) {
    const std::vector<std::string> plain = {NV_NVMAINT};
    const std::vector<std::string> nohup = {"/bin/sh", "-c", "trap '' HUP; exec '" NV_NVMAINT "'"};
    // The terminal closed while the run is held at its 200th write, once 100 are on the disk.
    const std::vector<std::string> held = AtRecordWrite("delay_enter=2000000", 200);
    enum How { term, hup, hangUp, quitKey, injected };
    const struct {
        const char* name;
        bool atPause;
        How how;
        std::vector<std::string> argv;
        int status;
    } cases[] = {
        {"SIGTERM at the pause", true, term, plain, 143},
        {"SIGHUP at the pause", true, hup, plain, 129},
        {"the terminal closed at the pause", true, hangUp, plain, 129},
        {"the terminal closed at the pause under nohup", true, hangUp, nohup, 0},
        {"Ctrl-\\ (SIGQUIT) at the pause", true, quitKey, plain, 131},
        {"SIGTERM mid-run", false, injected, AtRecordWrite("signal=TERM", 200), 143},
        {"SIGHUP mid-run", false, injected, AtRecordWrite("signal=HUP", 200), 129},
        {"the terminal closed mid-run", false, hangUp, held, 129},
    };
    for (const auto& c : cases) {
        LayFixture(c.atPause ? 1 : 100);
        // (The leak checker of a sanitizer build cannot work under strace.)
        const bool traced = c.argv[0] == "/usr/bin/strace";
        PtySession s(c.argv, dir_.string(), traced ? std::vector<std::string>{"ASAN_OPTIONS=detect_leaks=0"}
                                                   : std::vector<std::string>{});
        if (c.atPause) {
            s.Send("x");
            ASSERT_TRUE(s.WaitForText("Resetting Daily Turns to 0")) << c.name;
            s.Settle(100);
        } else if (c.how == hangUp) {
            const std::size_t served = 5 * original_.size() / 100;  // 100 serviced records
            for (int i = 0; i < 2000 && Bytes().compare(0, served, night_, 0, served) != 0; ++i) s.Settle(5, 5);
            ASSERT_EQ(Bytes().compare(0, served, night_, 0, served), 0) << c.name;
            ASSERT_NE(Bytes(), night_) << c.name;
        }
        if (c.how == hangUp) {
            s.HangUp();
        } else if (c.how == quitKey) {
            s.Send("\x1c");
        } else if (c.how != injected) {
            ::kill(s.Pid(), c.how == term ? SIGTERM : SIGHUP);
        }
        EXPECT_EQ(s.WaitExit(20000), c.status) << c.name;
        if (c.how == term || c.how == quitKey || c.how == injected) {
            EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow())) << c.name;
        }
        EXPECT_TRUE(Bytes() == night_) << c.name;
    }
}

// Killed at a write in the middle of its pass (neighbours are written together), before that
// write: the records before it hold their night, whole, and the rest are as they were, whole too.
TEST_F(NvmaintHost, KilledMidRunLeavesNoRecordTorn) {
    constexpr std::size_t kCount = 3000;
    constexpr int kKilledAt = 5;
    LayFixture(1);
    const std::string old = original_.substr(0, kRecord), serviced = night_.substr(0, kRecord);
    std::string all;
    for (std::size_t i = 0; i < kCount; ++i) all += old;
    std::ofstream(dir_ / "USER.NRV", std::ios::binary | std::ios::trunc) << all;
    EXPECT_EQ(Shell(TracedLine(AtRecordWrite("signal=KILL", kKilledAt)) + " </dev/null >/dev/null 2>&1; echo $?").output, std::to_string(128 + SIGKILL) + "\n");
    const std::string after = Bytes();
    ASSERT_EQ(after.size(), all.size());
    std::size_t n = 0;
    while (n < kCount && after.substr(n * kRecord, kRecord) == serviced) ++n;
    EXPECT_GT(n, 0u);
    EXPECT_LT(n, kCount);
    for (; n < kCount; ++n) ASSERT_TRUE(after.substr(n * kRecord, kRecord) == old) << "record " << n;
}

// A night cut short at each of its boundaries, then one more run: every account has had exactly
// one night since the first began, as if it had run whole; the second run says so, and leaves
// no journal. Accounts changed between the two runs are left as they are, and named.
TEST_F(NvmaintHost, ANightCutShortIsFinishedByTheNextRun) {
    constexpr int kCopies = 10;  // 240 accounts, 200 of them serviced
    const auto run = [&](const std::vector<std::string>& argv) {
        return Shell(TracedLine(argv) + " </dev/null >/dev/null 2>stderr.txt; echo $?").output;
    };
    // Neighbours in service are written together: the fixture's records 0-3, 7-12 and 14-27 (its
    // last ten and the next copy's first four), then two writes a copy; the 21st writes 230-239.
    const auto killedAt = [&](int k) { return AtRecordWrite("signal=KILL", k); };
    const struct {
        const char* name;
        std::vector<std::string> argv;
        int status;
        const char* stopped;  // as the second run tells it
    } cases[] = {
        {"killed at the first record", killedAt(1), 128 + SIGKILL, "which had stopped at record 0: 200 accounts"},
        {"killed in the middle", killedAt(11), 128 + SIGKILL, "which had stopped at record 110: 110 accounts"},
        {"killed at the last record", killedAt(21), 128 + SIGKILL, "which had stopped at record 230: 10 accounts"},
        {"killed after the last write", AtRecordWrite("signal=KILL", 1, "fdatasync"), 128 + SIGKILL,
         "which had written all its accounts: 0 accounts"},
        {"a write that fails", AtRecordWrite("error=ENOSPC", 5), 101, "which had written all its accounts: 0 accounts"},
        {"killed at the flush before the done mark", AtRecordWrite("signal=KILL", 1, "fdatasync"), 128 + SIGKILL,
         "which had written all its accounts: 0 accounts"},
    };
    for (const auto& c : cases) {
        LayFixture(kCopies);
        EXPECT_EQ(run(c.argv), std::to_string(c.status) + "\n") << c.name;
        EXPECT_TRUE(fs::exists(dir_ / "NIGHT.JNL")) << c.name;
        EXPECT_EQ(run({NV_NVMAINT}), "0\n") << c.name;
        EXPECT_TRUE(Bytes() == night_) << c.name;
        EXPECT_NE(Bytes("stderr.txt").find(std::string("nvmaint: finished the night begun ")), std::string::npos) << c.name;
        EXPECT_NE(Bytes("stderr.txt").find(c.stopped), std::string::npos) << c.name << ": " << Bytes("stderr.txt");
        EXPECT_TRUE(OnlyAReceipt()) << c.name;
    }

    // A file past the night's pieces of 1,024 records, killed past the first piece: the
    // finishing run leaves what one whole night leaves.
    LayFixture(60);  // 1,440 accounts, 1,200 in service
    EXPECT_EQ(run(killedAt(111)), std::to_string(128 + SIGKILL) + "\n");
    EXPECT_EQ(run({NV_NVMAINT}), "0\n");
    EXPECT_TRUE(Bytes() == night_);
    EXPECT_NE(Bytes("stderr.txt").find(": 110 accounts served now."), std::string::npos) << Bytes("stderr.txt");

    // Killed in the last milliseconds, once the night is on the disk (at the done mark's flush):
    // the rerun a sysop makes pays no second night, and says so.
    LayFixture(kCopies);
    // The journal's flushes: its entries, the ready mark, the done mark. strace names the file of
    // a descriptor by its whole path.
    EXPECT_EQ(run(AtRecordWrite("signal=KILL", 3, "fsync", (dir_ / "NIGHT.JNL").string())), std::to_string(128 + SIGKILL) + "\n");
    EXPECT_TRUE(Bytes() == night_);
    EXPECT_EQ(run({NV_NVMAINT, "-n"}), "0\n");
    EXPECT_NE(Bytes("stderr.txt").find("nvmaint: tonight's night is paid (begun "), std::string::npos) << Bytes("stderr.txt");
    EXPECT_NE(Bytes("stderr.txt").find("): a run now would do nothing; 'nvmaint --again' pays one more night."),
              std::string::npos) << Bytes("stderr.txt");
    EXPECT_EQ(run({NV_NVMAINT}), "0\n");
    EXPECT_TRUE(Bytes() == night_);
    EXPECT_NE(Bytes("stderr.txt").find("): nothing done now; 'nvmaint --again' pays one more night."), std::string::npos)
        << Bytes("stderr.txt");
    EXPECT_TRUE(OnlyAReceipt());

    // Ctrl-C at the pause, on a terminal: where it stopped is said when the screen is given back.
    LayFixture(kCopies);
    {
        PtySession s({NV_NVMAINT}, dir_.string());
        s.Send("x");
        ASSERT_TRUE(s.WaitForText("Resetting Daily Turns to 0"));
        s.Send("\x03");
        EXPECT_EQ(s.WaitExit(), 255);
        // Record 0 was served at the pause; the next in service is record 1.
        EXPECT_TRUE(s.ScreenHas("nvmaint: the night stopped after record 0, the last it served; the next to serve"));
        EXPECT_TRUE(s.ScreenHas(" is record 1: run nvmaint again to finish it"));
    }
    EXPECT_EQ(run({NV_NVMAINT}), "0\n");
    EXPECT_TRUE(Bytes() == night_);
    EXPECT_NE(Bytes("stderr.txt").find("which had stopped at record 1: "), std::string::npos) << Bytes("stderr.txt");

    // Accounts changed between the runs, in each field the night changes and in one it never
    // does, some the night had written (records 3, 7, 8, 9), some it had not (200 to 203); all
    // left as they are, and named.
    LayFixture(kCopies);
    EXPECT_EQ(run(killedAt(11)), std::to_string(128 + SIGKILL) + "\n");
    std::string changed = Bytes();
    const std::pair<std::size_t, std::size_t> pokes[] = {{3, 292}, {200, 292},   // daily turns
                                                         {7, 26}, {201, 26},     // the balance's exponent
                                                         {8, 37}, {202, 37},     // the safe deposit's sign
                                                         {9, 100}, {203, 100}};  // a byte of the game's
    for (const auto& [n, at] : pokes) changed[n * kRecord + at] = static_cast<char>(changed[n * kRecord + at] ^ 0x41);
    std::ofstream(dir_ / "USER.NRV", std::ios::binary | std::ios::trunc) << changed;
    EXPECT_EQ(run({NV_NVMAINT}), "0\n");
    std::string expected = night_;
    for (const auto& [n, at] : pokes) expected.replace(n * kRecord, kRecord, changed, n * kRecord, kRecord);
    EXPECT_TRUE(Bytes() == expected);
    EXPECT_NE(Bytes("stderr.txt").find("changed since it began, and left as they are: records 3, 7, 8, 9, 200, 201, 202, 203."),
              std::string::npos)
        << Bytes("stderr.txt");
}

// A journal that may not be applied (USER.NRV replaced since, a journal damaged, a state byte
// that is none of W, R and D) stops the run with its own status and names the file to look at
// and the command that shows it. One of tonight's left done is the night done: nothing more is
// paid. One cut short while it was written is removed, and the run does its own night. One of
// an earlier night (begun a day ago) is finished, or replaced when done, and the
// run still pays tonight's night.
TEST_F(NvmaintHost, AJournalIsAppliedOnlyWhenItBelongs) {
    const auto kill = [&] {
        ASSERT_EQ(Shell(TracedLine(AtRecordWrite("signal=KILL", 2)) + " </dev/null >/dev/null 2>&1; echo $?").output, std::to_string(128 + SIGKILL) + "\n");
    };
    const std::string journal = (dir_ / "NIGHT.JNL").string();
    const auto poke = [&](std::size_t at, char byte) {
        std::fstream f(journal, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(at));
        f.put(byte);
    };
    // The journal made again as an earlier night's, a day before, done or not.
    const auto madeEarlier = [&](bool done) {
        ASSERT_NO_FATAL_FAILURE(AgeJournal(journal, 24 * 3600));
        if (!done) return;
        Journal aged(JournalKind::night);
        ASSERT_EQ(aged.Read(journal), JournalFound::unfinished);
        ASSERT_TRUE(CommitJournaledWrite(aged, [] { return Failed(); }).done);
    };
    enum class Then { refused, ownNight, nothing, finishedAndOwnNight };
    const struct {
        const char* name;
        std::function<void()> after;  // what happens to the files after the kill
        int status;
        Then then;
    } cases[] = {
        {"USER.NRV replaced", [&] {
             fs::copy_file(dir_ / "USER.NRV", dir_ / "copy.tmp");
             fs::rename(dir_ / "copy.tmp", dir_ / "USER.NRV");
         }, 65, Then::refused},
        {"a damaged journal", [&] { poke(70, '\x55'); }, 65, Then::refused},
        {"a state byte of none of W, R, D", [&] { poke(8, 'X'); }, 65, Then::refused},
        {"tonight's journal marked done", [&] { poke(8, 'D'); }, 0, Then::nothing},
        {"a journal cut short while written", [&] { poke(8, 'W'); }, 0, Then::ownNight},
        {"an earlier night's journal, done", [&] { madeEarlier(true); }, 0, Then::ownNight},
        {"an earlier night's journal, unfinished", [&] { madeEarlier(false); }, 0, Then::finishedAndOwnNight},
    };
    for (const auto& c : cases) {
        LayFixture(1);
        kill();
        c.after();
        const std::string before = Bytes();
        const ChildResult r = Shell("'" NV_NVMAINT "' </dev/null 2>&1 >/dev/null; echo $?");
        const std::size_t lastLine = r.output.find_last_of('\n', r.output.size() - 2) + 1;  // 0 when there is one line
        EXPECT_EQ(r.output.substr(lastLine), std::to_string(c.status) + "\n") << c.name << ": " << r.output;
        switch (c.then) {
            case Then::refused:
                EXPECT_TRUE(Bytes() == before) << c.name;
                EXPECT_TRUE(fs::exists(journal)) << c.name;
                EXPECT_NE(r.output.find("nvmaint: " + journal), std::string::npos) << c.name << ": " << r.output;
                EXPECT_NE(r.output.find("Look at it with 'nvdump " + journal + "'"), std::string::npos) << r.output;
                break;
            case Then::nothing: EXPECT_TRUE(Bytes() == before) << c.name; break;
            case Then::ownNight: EXPECT_TRUE(Bytes() == ReferenceNight(before).value()) << c.name; break;
            case Then::finishedAndOwnNight: EXPECT_TRUE(Bytes() == ReferenceNight(night_).value()) << c.name; break;
        }
        if (c.then != Then::refused) {
            EXPECT_TRUE(OnlyAReceipt()) << c.name;
        }
        fs::remove(journal);
    }
}

// A night the kit's first version left unfinished (its journal "NVNIGHT1": entries of the fields
// the night reads, with no digest) is finished by this one: one night in all.
TEST_F(NvmaintHost, ANightOfTheFirstVersionIsFinished) {
    LayFixture(1);
    struct stat st;
    ASSERT_EQ(::stat((dir_ / "USER.NRV").c_str(), &st), 0);
    std::string journal(64, '\0'), entries;
    const auto put = [](std::string& to, std::size_t at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) to[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    std::size_t count = 0;
    for (std::size_t n = 0; n < original_.size() / kRecord; ++n) {
        if (static_cast<std::int8_t>(original_[n * kRecord + 277]) <= 0) continue;
        std::string entry(4, '\0');
        put(entry, 0, n, 4);
        entry += original_.substr(n * kRecord + 26, 18) + original_.substr(n * kRecord + 292, 2);  // balance, safe, rate; turns
        entries += entry;
        ++count;
    }
    journal.replace(0, 8, "NVNIGHT1");
    journal[8] = 'R';
    put(journal, 16, static_cast<std::uint64_t>(std::time(nullptr)), 8);
    put(journal, 24, st.st_dev, 8);
    put(journal, 32, st.st_ino, 8);
    put(journal, 40, original_.size(), 8);
    put(journal, 48, count, 8);
    journal += entries;
    const auto digest = [](std::string_view bytes) {  // FNV-1a, the first version's check
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ULL;
        return hash;
    };
    put(journal, 56, digest(std::string_view(journal).substr(16, 40)) ^ digest(std::string_view(journal).substr(64)), 8);
    std::ofstream(dir_ / "NIGHT.JNL", std::ios::binary) << journal;
    // The night had written its first five records.
    std::string cut = original_;
    cut.replace(0, 5 * kRecord, night_, 0, 5 * kRecord);
    std::ofstream(dir_ / "USER.NRV", std::ios::binary | std::ios::in | std::ios::out) << cut;
    const ChildResult r = Shell("'" NV_NVMAINT "' </dev/null 2>&1 >/dev/null; echo $?");
    EXPECT_TRUE(r.output.ends_with("0\n")) << r.output;
    EXPECT_NE(r.output.find("nvmaint: finished the night begun "), std::string::npos) << r.output;
    EXPECT_TRUE(Bytes() == night_);
    EXPECT_TRUE(OnlyAReceipt());
}

// The journal takes USER.NRV's owner, group and mode (made by root for a sysop's file, as by the
// sysop), and where the folder takes no new file the night is not begun, and says why at once.
TEST_F(NvmaintHost, TheJournalIsLikeUserNrvOrTheNightSaysItHasNone) {
    const auto killed = [&] {
        return Shell(TracedLine(AtRecordWrite("signal=KILL", 3)) + " </dev/null >/dev/null 2>&1; echo $?").output;
    };
    LayFixture(1);
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? kUnprivilegedId : ::geteuid();
    ASSERT_EQ(::chown((dir_ / "USER.NRV").c_str(), owner, root ? kUnprivilegedId : ::getegid()), 0);
    ASSERT_EQ(::chmod((dir_ / "USER.NRV").c_str(), 0640), 0);
    EXPECT_EQ(killed(), std::to_string(128 + SIGKILL) + "\n");
    struct stat user, journal;
    ASSERT_EQ(::stat((dir_ / "USER.NRV").c_str(), &user), 0);
    ASSERT_EQ(::stat((dir_ / "NIGHT.JNL").c_str(), &journal), 0);
    EXPECT_EQ(journal.st_uid, user.st_uid);
    EXPECT_EQ(journal.st_gid, user.st_gid);
    EXPECT_EQ(journal.st_mode & 07777, 0640u);
    EXPECT_EQ(Shell("'" NV_NVMAINT "' </dev/null >/dev/null 2>&1; echo $?").output, "0\n");
    EXPECT_TRUE(Bytes() == night_);

    // A folder of the sysop's that takes no new file (no write bit), run by the sysop.
    LayFixture(1);
    ASSERT_EQ(::chown((dir_ / "USER.NRV").c_str(), owner, root ? kUnprivilegedId : ::getegid()), 0);
    ASSERT_EQ(::chmod((dir_ / "USER.NRV").c_str(), 0640), 0);
    ASSERT_EQ(::chown(dir_.c_str(), owner, root ? kUnprivilegedId : ::getegid()), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const ChildResult r = Shell(AsOtherUser(root) + " </dev/null 2>&1 >/dev/null; echo $?");
    EXPECT_EQ(r.output, "nvmaint: no NIGHT.JNL can be made in " + dir_.string() + " (permission denied)" +
                            ": nothing done, as a night cut short could not be finished.\n73\n");
    EXPECT_TRUE(Bytes() == original_);
    ::chmod(dir_.c_str(), 0755);
}

// A night to go back to: each night keeps the file it found as USER.N01, the older ones moved
// up, seven of them unless --keep says otherwise, each with USER.NRV's owner, group and mode;
// --keep 3 removes the older ones and says so, --keep 0 makes none and says what stands; a
// --keep that is no count is refused before anything is opened.
TEST_F(NvmaintHost, EachNightKeepsTheFileItFound) {
    LayFixture(1);
    ASSERT_EQ(::chmod((dir_ / "USER.NRV").c_str(), 0640), 0);
    std::vector<std::string> found;  // the file as each night found it
    const auto night = [&](const std::string& options) {
        found.push_back(Bytes());
        return Shell("'" NV_NVMAINT "' --again " + options + " </dev/null 2>&1 >/dev/null; echo $?").output;
    };
    const auto copy = [](int n) {
        char name[16];
        std::snprintf(name, sizeof name, "USER.N%02d", n);
        return std::string(name);
    };
    for (int n = 0; n < 8; ++n) ASSERT_EQ(night(""), "0\n") << n;
    EXPECT_TRUE(Bytes() == ReferenceNight(found.back()).value());
    for (int n = 1; n <= 7; ++n) {
        EXPECT_TRUE(Bytes(copy(n)) == found[found.size() - static_cast<std::size_t>(n)]) << copy(n);
        struct stat st;
        ASSERT_EQ(::stat((dir_ / copy(n)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << copy(n);
    }
    EXPECT_FALSE(fs::exists(dir_ / "USER.N08"));

    EXPECT_EQ(night("--keep 3"), "nvmaint: USER.N04 to USER.N07 removed: the night keeps 3 copies.\n0\n");
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Bytes(copy(n)) == found[found.size() - static_cast<std::size_t>(n)]) << copy(n);
    EXPECT_FALSE(fs::exists(dir_ / "USER.N04"));
    const std::string newest = Bytes(copy(1));
    const std::string said = night("--keep 0");
    EXPECT_TRUE(said.starts_with("nvmaint: --keep 0: this night keeps no copy of the file it found; the newest, "
                                 "USER.N01, is the file a night found at ")) << said;
    EXPECT_TRUE(Bytes(copy(1)) == newest);
    EXPECT_FALSE(fs::exists(dir_ / "USER.N04"));

    const std::string before = Bytes();
    EXPECT_EQ(Shell("'" NV_NVMAINT "' --keep many </dev/null 2>&1 >/dev/null; echo $?").output,
              "nvmaint: --keep takes 0 to 99, not 'many'; see nvmaint --help.\n2\n");
    EXPECT_TRUE(Bytes() == before);
}

// libfaketime, which sets the wall clock of one run; empty where it is not installed.
std::string FakeTimeLibrary() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
        const fs::path library = entry.path() / "faketime" / "libfaketime.so.1";
        if (fs::exists(library)) return library.string();
    }
    return {};
}

// One night a day, whatever the host's clock does. Each case is a night (stopped after its done
// mark, stopped mid-pass, or whole), the time until the next run (both clocks move: the receipt
// made again as begun that much earlier), and the wall clock of each run moved by libfaketime
// (the boot-time clock left as it is, as a clock that jumps leaves it); then the nights paid.
TEST_F(NvmaintHost, OneNightADayWhateverTheClockDoes) {
    const std::string faketime = FakeTimeLibrary();
    if (faketime.empty()) GTEST_SKIP() << "libfaketime is not installed (apt-get install faketime)";
    const auto clock = [&](const char* shift) {
        return *shift == '\0' ? std::string()
                               : "LD_PRELOAD='" + faketime + "' FAKETIME='" + shift +
                                     "' FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";
    };
    const std::string journal = (dir_ / "NIGHT.JNL").string();
    enum class Stop { afterDoneMark, midPass, none };
    constexpr std::int64_t kHour = 3600, kMinute = 60;
    const struct {
        const char* name;
        Stop stop;
        const char* firstClock;
        std::int64_t later;
        const char* rerunClock;
        const char* rerunOptions;
        int nights;
    } cases[] = {
        {"stopped after the done mark, rerun 11 h 59 min later", Stop::afterDoneMark, "", 11 * kHour + 59 * kMinute, "", "", 1},
        {"stopped after the done mark, next night 24 h later", Stop::afterDoneMark, "", 24 * kHour, "", "", 2},
        {"stopped mid-pass, rerun 5 min later", Stop::midPass, "", 5 * kMinute, "", "", 1},
        {"stopped mid-pass, next night 24 h later", Stop::midPass, "", 24 * kHour, "", "", 2},
        {"the night's clock 13 h ahead, the next night 24 h later with the clock right", Stop::none, "+13h", 24 * kHour, "", "", 2},
        {"the clock set back 13 h after a night, next night 24 h later", Stop::none, "", 24 * kHour, "-13h", "", 2},
        {"stopped mid-pass, the clock 13 h ahead, rerun 5 min later", Stop::midPass, "", 5 * kMinute, "+13h", "", 1},
        {"stopped after the done mark, the clock 13 h ahead, rerun 5 min later", Stop::afterDoneMark, "", 5 * kMinute, "+13h", "", 1},
        {"a second night the same day with --again", Stop::none, "", kHour, "", "--again", 2},
        {"a night an hour old", Stop::none, "", kHour, "", "", 1},
        {"a night 19 h 59 min old", Stop::none, "", 19 * kHour + 59 * kMinute, "", "", 1},
    };
    for (const auto& c : cases) {
        LayFixture(1);
        std::vector<std::string> first{NV_NVMAINT};
        if (c.stop == Stop::midPass) first = AtRecordWrite("signal=KILL", 2);
        if (c.stop == Stop::afterDoneMark) first = AtRecordWrite("signal=KILL", 3, "fsync", journal);
        Shell(clock(c.firstClock) + TracedLine(first) + " </dev/null >/dev/null 2>&1");
        ASSERT_TRUE(fs::exists(journal)) << c.name;
        ASSERT_NO_FATAL_FAILURE(AgeJournal(journal, c.later)) << c.name;
        const ChildResult r = Shell(clock(c.rerunClock) + "'" NV_NVMAINT "' " + c.rerunOptions + " </dev/null 2>&1 >/dev/null; echo $?");
        EXPECT_TRUE(r.output == "0\n" || r.output.ends_with("\n0\n")) << c.name << ": " << r.output;
        const std::string expected = c.nights == 1 ? night_ : ReferenceNight(night_).value();
        EXPECT_TRUE(Bytes() == expected) << c.name << ": " << r.output;
        EXPECT_TRUE(OnlyAReceipt()) << c.name;
        // And once more at once: nothing more.
        EXPECT_EQ(Shell("'" NV_NVMAINT "' </dev/null >/dev/null 2>&1; echo $?").output, "0\n") << c.name;
        EXPECT_TRUE(Bytes() == expected) << c.name;
    }
}

// Two nights started together (a timer and a cron line) pay one night: the second finds the
// first running (75) or done (0), never waits for it, and makes no second copy.
TEST_F(NvmaintHost, TwoRunsStartedTogetherPayOneNight) {
    for (const char* apart : {"0.01", "0.05", "0.15"}) {
        LayFixture(1000);  // 24,000 accounts
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename() != "USER.NRV") fs::remove(entry.path());
        }
        const ChildResult r = Shell("( { '" NV_NVMAINT "' </dev/null >/dev/null 2>first.txt; echo $? >first.status; } & sleep " +
                                    std::string(apart) + "; '" NV_NVMAINT "' </dev/null >/dev/null 2>second.txt; "
                                    "echo $? >second.status; wait; cat first.status second.status )");
        EXPECT_TRUE(r.output == "0\n75\n" || r.output == "0\n0\n") << apart << ": " << r.output << Bytes("second.txt");
        const std::string second = Bytes("second.txt");
        EXPECT_TRUE(second.find("a night is running on ") != std::string::npos ||
                    second.find("tonight's night is paid") != std::string::npos) << apart << ": " << second;
        EXPECT_TRUE(Bytes() == night_) << apart;
        EXPECT_TRUE(Bytes("USER.N01") == original_) << apart;
        EXPECT_FALSE(fs::exists(dir_ / "USER.N02")) << apart;
    }
}

// A night killed at each move of its copies (three copies there, then tonight's): the rerun
// finishes the moves, and each USER.N0k is the file its name says, none moved twice or lost.
TEST_F(NvmaintHost, ANightKilledAmongItsCopiesLeavesEachTheFileItsNameSays) {
    const std::string copies[] = {std::string(308, '\x01'), std::string(616, '\x02'), std::string(308, '\x03')};
    for (int k = 1; k <= 4; ++k) {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        LayFixture(1);
        for (int n = 1; n <= 3; ++n) std::ofstream(dir_ / ("USER.N0" + std::to_string(n)), std::ios::binary) << copies[n - 1];
        const std::vector<std::string> killed = {"/usr/bin/strace", "-o", "/dev/null", "-e", "trace=rename", "-e",
                                                 "inject=rename:signal=KILL:when=" + std::to_string(k), NV_NVMAINT};
        EXPECT_EQ(Shell(TracedLine(killed) + " </dev/null >/dev/null 2>&1; echo $?").output, std::to_string(128 + SIGKILL) + "\n")
            << k;
        EXPECT_EQ(Shell("'" NV_NVMAINT "' </dev/null >/dev/null 2>&1; echo $?").output, "0\n") << k;
        EXPECT_TRUE(Bytes() == night_) << k;
        EXPECT_TRUE(Bytes("USER.N01") == original_) << k;
        for (int n = 2; n <= 4; ++n) EXPECT_TRUE(Bytes("USER.N0" + std::to_string(n)) == copies[n - 2]) << k << ": USER.N0" << n;
        EXPECT_FALSE(fs::exists(dir_ / "USER.N05")) << k;
        EXPECT_FALSE(fs::exists(dir_ / ".USER.N01.new")) << k;
    }
}

// A brief holder of the lock (an account being saved) is waited for: the night is not lost.
TEST_F(NvmaintHost, ABriefHolderOfTheLockIsWaitedFor) {
    LayFixture(1);
    const ChildResult r = Shell("{ flock USER.NRV -c 'touch held; sleep 1' & } ; "
                                "while [ ! -e held ]; do sleep 0.01; done; '" NV_NVMAINT "' </dev/null >/dev/null 2>&1; echo $?");
    EXPECT_EQ(r.output, "0\n");
    EXPECT_TRUE(Bytes() == night_);
}

// A second run while the first waits at its pause changes nothing and says why; the first,
// let go, applies its one night.
TEST_F(NvmaintHost, ASecondRunIsRefusedWhileTheFirstHoldsTheFile) {
    LayFixture(1);
    PtySession first({NV_NVMAINT}, dir_.string());
    first.Send("x");
    ASSERT_TRUE(first.WaitForText("Resetting Daily Turns to 0"));
    const std::string held = Bytes();  // record 0 served, the rest waiting
    const ChildResult second = Shell("'" NV_NVMAINT "' </dev/null 2>&1 >/dev/null; echo $?");
    EXPECT_EQ(second.output, "nvmaint: a night is running on " + (dir_ / "USER.NRV").string() + " now; nothing done.\n" +
                                 std::to_string(kInUse) + "\n");
    EXPECT_TRUE(Bytes() == held);
    ::kill(first.Pid(), SIGTERM);
    EXPECT_EQ(first.WaitExit(), 143);
    EXPECT_TRUE(Bytes() == night_);
    // The lock went with the first run.
    Lay(original_);
    EXPECT_EQ(Shell("'" NV_NVMAINT "' </dev/null >/dev/null 2>&1; echo $?").output, "0\n");
    EXPECT_TRUE(Bytes() == night_);
}

// A dry run: the night's report byte for byte, on the terminal's pauses as in a log, with the
// file as it was, a read-only file included, and one line on standard error that says so. It refuses while a night holds the file, and
// never holds one off: its lock is gone before anything is shown.
TEST_F(NvmaintHost, ADryRunReportsTheNightAndWritesNothing) {
    LayFixture(2);
    const ChildResult real = RunShell("cd " + Quoted(ScratchDir("nvmaint-real").Path()) + " && cp " +
                                      Quoted(dir_ / "USER.NRV") + " . && '" NV_NVMAINT "' </dev/null 2>/dev/null");
    ASSERT_EQ(real.exitStatus, 0);
    ASSERT_NE(real.output.find("Resetting Daily Turns to 0"), std::string::npos);
    // The real night's report ends with what it did, which a dry run did not do.
    const std::string said = "nvmaint: the night served 40 of 48 accounts; USER.NRV is on the disk.\n";
    ASSERT_TRUE(real.output.ends_with(said)) << real.output.substr(real.output.size() - 200);
    const std::string report = real.output.substr(0, real.output.size() - said.size());
    for (const char* flag : {"-n", "--dry-run"}) {
        for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read}) {
            fs::permissions(dir_ / "USER.NRV", mode);
            const ChildResult dry = Shell("'" NV_NVMAINT "' " + std::string(flag) + " </dev/null 2>stderr.txt");
            EXPECT_EQ(dry.exitStatus, 0) << flag;
            EXPECT_TRUE(dry.output == report) << flag;  // the report byte for byte, on stdout
            const std::string said = FileBytes(dir_ / "stderr.txt");
            EXPECT_TRUE(said.starts_with("nvmaint: a dry run: nothing was written.\nnvmaint: a dry run: the night would "
                                         "serve 40 of 48 accounts of ")) << flag << ": " << said;
            EXPECT_TRUE(Bytes() == original_) << flag;
        }
    }
    fs::permissions(dir_ / "USER.NRV", fs::perms::owner_read | fs::perms::owner_write);

    PtySession night({NV_NVMAINT}, dir_.string());
    night.Send("x");
    ASSERT_TRUE(night.WaitForText("Resetting Daily Turns to 0"));
    EXPECT_EQ(Shell("'" NV_NVMAINT "' -n </dev/null 2>&1 >/dev/null; echo $?").output,
              "nvmaint: a night is running on " + (dir_ / "USER.NRV").string() + " now; nothing done.\n" +
                  std::to_string(kInUse) + "\n");
    ::kill(night.Pid(), SIGTERM);
    EXPECT_EQ(night.WaitExit(), 143);

    Lay(original_);
    PtySession dry({NV_NVMAINT, "--dry-run"}, dir_.string());
    dry.Send("x");
    ASSERT_TRUE(dry.WaitForText("Resetting Daily Turns to 0"));
    EXPECT_EQ(Shell("'" NV_NVMAINT "' </dev/null >/dev/null 2>&1; echo $?").output, "0\n");
    EXPECT_TRUE(Bytes() == night_);
    ::kill(dry.Pid(), SIGTERM);
    EXPECT_EQ(dry.WaitExit(), 143);
    EXPECT_TRUE(Bytes() == night_);  // the dry run wrote nothing over the night
}

// The player file as DOS tools and FAT copies leave it: found whatever its case, served under
// its own name, and no second file made.
TEST_F(NvmaintHost, PlayerFileFoundWhateverItsCase) {
    LayFixture(1, "scratch.tmp");
    const std::string sample = original_;
    fs::remove(dir_ / "scratch.tmp");
    const struct {
        std::vector<std::string> present;  // the first is the one to be served
        const char* notice;                // on standard error, after the folder
    } cases[] = {
        {{"user.nrv"}, ""},
        {{"User.Nrv"}, ""},
        {{"USER.NRV", "user.nrv"}, ""},
        {{"USER.nrv", "user.NRV"}, "; USER.nrv was used, not user.NRV."},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        for (const auto& name : c.present) std::ofstream(dir_ / name, std::ios::binary) << sample;
        const ChildResult r = Shell("'" NV_NVMAINT "' </dev/null 2>&1 >/dev/null; echo $?");
        const std::string notice = *c.notice == '\0' ? ""
                                   : "nvmaint: several files stand for USER.NRV in " + dir_.string() +
                                         c.notice + "\n";
        EXPECT_EQ(r.output, notice + "0\n") << c.present[0];
        EXPECT_TRUE(FileBytes(dir_ / c.present[0]) == night_) << c.present[0];
        for (std::size_t i = 1; i < c.present.size(); ++i) {
            EXPECT_TRUE(FileBytes(dir_ / c.present[i]) == sample) << c.present[i];
        }
        // No second player file made: beside them only the copy the night kept of the one it
        // found, the night's receipt and its two bulletins.
        EXPECT_TRUE(FileBytes(dir_ / "USER.N01") == sample) << c.present[0];
        EXPECT_TRUE(OnlyAReceipt()) << c.present[0];
        EXPECT_EQ(EntriesBesideLog(dir_), static_cast<long>(c.present.size() + 4));
    }
}

// A file that gives nothing to serve: status 0, as scripts rely on, the file as it was, and one
// line on standard error that says why. A run that went well says nothing there.
TEST_F(NvmaintHost, NothingDoneIsSaid) {
    LayFixture(1, "sample.bin");
    const std::string sample = original_;
    const std::string user = (dir_ / "USER.NRV").string();
    const struct {
        const char* name;
        std::function<void()> make;
        std::string notice;
        bool asOtherUser = false;  // run by a user who is not root (root may write any file with a write bit)
    } cases[] = {
        {"no file", [] {}, "nvmaint: no USER.NRV in " + dir_.string() + "; nothing done.\n"},
        {"an empty file", [&] { std::ofstream{user}; },
         "nvmaint: " + user + " holds less than one whole record (0 bytes); nothing done.\n"},
        {"a file cut short", [&] { std::ofstream(user, std::ios::binary) << sample.substr(0, 307); },
         "nvmaint: " + user + " holds less than one whole record (307 bytes); nothing done.\n"},
        {"a folder", [&] { fs::create_directory(user); },
         "nvmaint: " + user + " is a folder, not a file; nothing done.\n"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(user.c_str(), 0666), 0); },
         "nvmaint: " + user + " is a FIFO, not a file; nothing done.\n"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", user); },
         "nvmaint: " + user + " is a character device, not a file; nothing done.\n"},
        {"a link to nothing", [&] { fs::create_symlink("gone.nrv", user); },
         "nvmaint: " + user + " is a symbolic link to gone.nrv, which does not exist; nothing done.\n"},
        // As the DOS read-only attribute: root included.
        {"no write bit", [&] {
             std::ofstream(user, std::ios::binary) << sample;
             fs::permissions(user, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "nvmaint: " + user + " is read-only (its mode has no write permission bit); nothing done.\n"},
        {"no right to write", [&] {
             std::ofstream(user, std::ios::binary) << sample;
             fs::permissions(user, fs::perms::owner_read | fs::perms::group_write);
         },
         "nvmaint: cannot open " + user + " for reading and writing: permission denied; nothing done.\n",
         true},
        {"a good night", [&] { std::ofstream(user, std::ios::binary) << sample; }, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(user);
        c.make();
        const auto bytesNow = [&] { return fs::is_regular_file(fs::symlink_status(user)) ? FileBytes(user) : "(no file)"; };
        const std::string before = bytesNow();
        const ChildResult r = Shell(AsOtherUser(c.asOtherUser) + " </dev/null 2>&1 >/dev/null; echo $?");
        EXPECT_EQ(r.output, c.notice + "0\n") << c.name;
        if (!c.notice.empty()) {
            EXPECT_TRUE(bytesNow() == before) << c.name;
        }
    }
    EXPECT_TRUE(FileBytes(user) == night_);
}

// A read-only file system: its file cannot be opened for writing, even by root.
TEST(NvmaintReadOnlyMount, NothingDoneIsSaid) {
    SmallDisk disk(64 * 1024);
    NV_REQUIRE_SMALL_DISK(disk);
    const std::string sample = "cd '" + disk.Path() + "' && '" NV_SAMPLE "' USER.NRV";
    ASSERT_EQ(std::system(sample.c_str()), 0);
    const std::string before = FileBytes(disk.Path() + "/USER.NRV");
    ASSERT_EQ(::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const ChildResult r = RunShell("cd '" + disk.Path() + "' && '" NV_NVMAINT "' </dev/null 2>&1 >/dev/null; echo $?");
    EXPECT_EQ(r.output, "nvmaint: cannot open " + disk.Path() +
                            "/USER.NRV for reading and writing: read-only file system; nothing done.\n0\n");
    EXPECT_TRUE(FileBytes(disk.Path() + "/USER.NRV") == before);
}

// The file cut short while the run waits at its pause: the records it lost are told as one
// run, after the terminal is given back, and left as they were.
TEST_F(NvmaintHost, RecordsLostUnderTheRunAreSaid) {
    LayFixture(1);
    PtySession s({NV_NVMAINT}, dir_.string());
    s.Send("x");
    ASSERT_TRUE(s.WaitForText("Resetting Daily Turns to 0"));
    fs::resize_file(dir_ / "USER.NRV", 5 * kRecord);
    ::kill(s.Pid(), SIGTERM);
    EXPECT_EQ(s.WaitExit(), 143);
    EXPECT_TRUE(s.ScreenHas("nvmaint: records 5 to 23 of USER.NRV could not be read (the file ends"));
    EXPECT_TRUE(Bytes() == night_.substr(0, 5 * kRecord));

    // With no pause the night serves the file as it read it: cut short meanwhile (here while the
    // journal is flushed), its end stays where it was cut, and the accounts past it it would have
    // served are told (7 to 12, 14 to 23: 5, 6 and 13 are out of service).
    LayFixture(1);
    const std::vector<std::string> slowed = AtRecordWrite("delay_enter=500000", 1, "fsync", (dir_ / "NIGHT.JNL").string());
    const ChildResult r = Shell("( " + TracedLine(slowed) + " </dev/null >/dev/null 2>err.txt & sleep 0.25; truncate -s " +
                                std::to_string(5 * kRecord) + " USER.NRV; wait; echo $? )");
    EXPECT_EQ(r.output, "0\n");
    EXPECT_TRUE(Bytes() == night_.substr(0, 5 * kRecord));
    EXPECT_NE(Bytes("err.txt").find("nvmaint: records 7 to 12 of USER.NRV could not be read (the file ends before the "
                                    "record does); they were left as they were.\nnvmaint: records 14 to 23 "),
              std::string::npos) << Bytes("err.txt");
}

}  // namespace
}  // namespace nv::test
