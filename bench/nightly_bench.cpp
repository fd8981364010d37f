// The console and the whole nightly run.
//
// The nightly run over 32,767 records like a real player file's, as the real program (a night
// more each run: --again), with no terminal (output to /dev/null) and on a pseudo-terminal that
// is drained, against the limit of its job (LimitNight): the reads, writes and flushes a
// crash-safe night needs and its arithmetic, with no report; checked to leave the same file, copy
// and journal entries. nvmaint's peak resident size is reported against its goal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "record/accountrecord.h"
#include "store/journal.h"
#include "number/real6.h"
#include "record/recordfield.h"
#include "maint/accountnight.h"
#include "tools/programrun.h"
#include "tools/variedfile.h"

namespace {

namespace fs = std::filesystem;

// A folder whose USER.NRV is such a file, laid once per run of the benchmark, so that no case is
// measured while the kernel is still writing out a freshly laid file. Each night then changes
// its amounts, as real nights do.
fs::path LayFolder(int records) {
    const fs::path dir = fs::temp_directory_path() / ("nvmaint-bench-" + std::to_string(records));
    fs::create_directories(dir);
    fs::remove(dir / "NIGHT.JNL");  // a night an earlier benchmark left unfinished
    std::ofstream((dir / "USER.NRV").string(), std::ios::binary | std::ios::trunc) << nv::tools::VariedPlayerFile(records);
    return dir;
}

const fs::path& Folder(int records) {
    static std::map<int, fs::path> laid;
    auto it = laid.find(records);
    if (it == laid.end()) it = laid.emplace(records, LayFolder(records)).first;
    return it->second;
}

// Runs the program in dir, on a pty when asked. nvmaint pays a night more each time (a night's
// receipt would have it pay none).
void RunProgramIn(const char* program, const fs::path& dir, bool onPty) {
    const bool night = std::string_view(program) == NV_NVMAINT;
    const nv::tools::ProgramRun run = nv::tools::RunProgramIn(program, dir, onPty, night ? std::vector<std::string>{"--again"}
                                                                                         : std::vector<std::string>{});
    if (!run.succeeded) std::abort();
}

void FlushFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || fsync(fd) != 0) std::abort();
    close(fd);
}

// A new file holding `bytes`, written in one go and flushed; its descriptor, for a later mark.
int WriteFlushed(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0) {
        std::abort();
    }
    return fd;
}

void Mark(int fd, char state, bool flushed) {
    if (pwrite(fd, &state, 1, 8) != 1 || (flushed && fsync(fd) != 0)) std::abort();
}

constexpr std::size_t kRecord = nv::AccountRecord::kSize;
constexpr int kCopies = 7;

fs::path LimitCopy(const fs::path& dir, int n) { return dir / ("LIMIT.N0" + std::to_string(n)); }

// The limit of a crash-safe night's job, in the order its crash protocol needs: the file read
// once; its copy written in one go and flushed; the journal (a header and a 26-byte entry for
// each account in service) written, flushed, marked ready and flushed, its folder flushed; the
// copies moved up, the folder flushed; the night's arithmetic; the changed records written, a
// write for each run of neighbours; the file flushed; the done mark flushed, the logged mark;
// the two bulletins written, flushed and renamed, each with its folder flushed. No report. It
// leaves the file as nvmaint does (checked in main).
void LimitNight(const fs::path& dir) {
    const int fd = open((dir / "USER.NRV").c_str(), O_RDWR);
    const off_t size = lseek(fd, 0, SEEK_END);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
    if (fd < 0 || pread(fd, file.data(), file.size(), 0) != size) std::abort();
    close(WriteFlushed(dir / "LIMIT.new", file));

    nv::JournalEntries entries(nv::JournalKind::night);
    nv::AccountRecord record;
    for (std::size_t at = 0; at + kRecord <= file.size(); at += kRecord) {
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), kRecord, record.bytes.begin());
        if (nv::AccountState(record) > 0) entries.AddNight(static_cast<std::uint32_t>(at / kRecord), record);
    }
    std::vector<std::uint8_t> journal(nv::JournalBytes(nv::JournalKind::night, 0) + kCopies * 8, 'j');
    journal.insert(journal.end(), entries.Bytes().begin(), entries.Bytes().end());
    const int jnl = WriteFlushed(dir / "LIMIT.JNL", journal);
    Mark(jnl, 'R', true);
    FlushFolder(dir);
    for (int n = kCopies - 1; n >= 1; --n) {
        if (fs::exists(LimitCopy(dir, n))) fs::rename(LimitCopy(dir, n), LimitCopy(dir, n + 1));
    }
    fs::rename(dir / "LIMIT.new", LimitCopy(dir, 1));
    FlushFolder(dir);

    std::size_t runStart = 0, runEnd = 0;  // the changed records in hand, as bytes of the file
    const auto writeRun = [&] {
        const auto bytes = static_cast<ssize_t>(runEnd - runStart);
        if (bytes > 0 && pwrite(fd, file.data() + runStart, runEnd - runStart, static_cast<off_t>(runStart)) != bytes) {
            std::abort();
        }
        runStart = runEnd;
    };
    for (std::size_t at = 0; at + kRecord <= file.size(); at += kRecord) {
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), kRecord, record.bytes.begin());
        if (nv::AccountState(record) <= 0) continue;
        const std::optional<nv::AccountRecord> served = nv::ServedRecord(record);
        if (!served) std::abort();
        if (at != runEnd) writeRun(), runStart = runEnd = at;
        std::copy(served->bytes.begin(), served->bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        runEnd = at + kRecord;
    }
    writeRun();
    if (fdatasync(fd) != 0) std::abort();
    close(fd);
    Mark(jnl, 'D', true);
    Mark(jnl, 'S', false);
    close(jnl);

    const std::vector<std::uint8_t> bulletin(2048, 'b');
    for (const std::string name : {"LIMIT.ANS", "LIMIT.ASC"}) {
        close(WriteFlushed(dir / (name + ".new"), bulletin));
        fs::rename(dir / (name + ".new"), dir / name);
        FlushFolder(dir);
    }
}

constexpr int kRecords = 32767;
constexpr long kPeakGoalKiB = 16 * 1024;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// nvmaint's peak resident size in KiB, a night in dir, as /usr/bin/time tells it: a child forked
// from this process would count this process's pages too.
long PeakKiB(const fs::path& dir) {
    const fs::path told = dir / "peak.txt";
    const std::string line = "cd '" + dir.string() + "' && /usr/bin/time -f %M -o '" + told.string() + "' '" NV_NVMAINT
                             "' --again </dev/null >/dev/null 2>&1";
    if (std::system(line.c_str()) != 0) std::abort();
    return std::stol(Read(told));
}

// nvmaint and the limit night, each in a folder of its own laid with the same file: the same
// USER.NRV after, the same copy of the file found, and the same journal entries.
bool LimitLeavesWhatNvmaintLeaves() {
    const std::string file = nv::tools::VariedPlayerFile(kRecords);
    const fs::path program = fs::temp_directory_path() / "nvmaint-bench-same", limit = program.string() + "-limit";
    for (const fs::path& dir : {program, limit}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream((dir / "USER.NRV").string(), std::ios::binary) << file;
    }
    RunProgramIn(NV_NVMAINT, program, false);
    LimitNight(limit);
    const std::string journal = Read(program / "NIGHT.JNL"), limitJournal = Read(limit / "LIMIT.JNL");
    const std::size_t entries = limitJournal.size() - nv::JournalBytes(nv::JournalKind::night, 0) - kCopies * 8;
    const bool same = Read(program / "USER.NRV") == Read(limit / "USER.NRV") &&
                      Read(program / "USER.N01") == Read(limit / "LIMIT.N01") && journal.size() >= entries &&
                      journal.substr(journal.size() - entries) == limitJournal.substr(limitJournal.size() - entries);
    fs::remove_all(program);
    fs::remove_all(limit);
    return same;
}

void BM_LimitNight(benchmark::State& state) {
    const fs::path& dir = Folder(kRecords);
    for (auto _ : state) LimitNight(dir);
}

void RunProgram(benchmark::State& state, bool onPty) {
    const fs::path& dir = Folder(static_cast<int>(state.range(0)));
    for (auto _ : state) RunProgramIn(NV_NVMAINT, dir, onPty);
}

void BM_NoTerminal(benchmark::State& state) { RunProgram(state, false); }
void BM_OnPty(benchmark::State& state) { RunProgram(state, true); }

// The console alone: the window rewritten 30,000 times.
void BM_ConsoleNoTerminal(benchmark::State& state) {
    for (auto _ : state) RunProgramIn(NV_CONSOLELOOP, fs::temp_directory_path(), false);
}
void BM_ConsoleOnPty(benchmark::State& state) {
    for (auto _ : state) RunProgramIn(NV_CONSOLELOOP, fs::temp_directory_path(), true);
}

// Each case in several repetitions, interleaved at random with the others' (see main): the table
// of their times.
constexpr int kRepetitions = 7;

// How every case is run: in milliseconds of real time, repeated.
void Repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
}

BENCHMARK(BM_ConsoleNoTerminal)->Apply(Repeated);
BENCHMARK(BM_ConsoleOnPty)->Apply(Repeated);
BENCHMARK(BM_LimitNight)->Apply(Repeated);
BENCHMARK(BM_NoTerminal)->Arg(kRecords)->Arg(1000)->Apply(Repeated);
BENCHMARK(BM_OnPty)->Arg(kRecords)->Arg(1000)->Apply(Repeated);

}  // namespace

int main(int argc, char** argv) {
    // Interleaving on, and each case run for a while before it is measured (on a shared machine
    // the first runs of a process are the slowest), unless asked otherwise: flags given later win.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char warmUp[] = "--benchmark_min_warmup_time=0.3";
    args.insert(args.begin() + 1, {interleave, warmUp});
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const bool same = LimitLeavesWhatNvmaintLeaves();
    std::printf("\nthe limit night leaves %s\n", same ? "the file, its copy and the journal's entries nvmaint leaves"
                                                    : "OTHER BYTES than nvmaint: its ratio means nothing");
    const fs::path& dir = Folder(kRecords);
    const fs::path console = fs::temp_directory_path();
    long peak = 0;
    for (int run = 0; run < 5; ++run) peak = std::max(peak, PeakKiB(dir));
    std::printf("nvmaint's peak resident size, 32767 records: %ld KiB (goal %ld KiB)%s\n", peak, kPeakGoalKiB,
                peak <= kPeakGoalKiB ? "" : "  NOT MET");
    const auto limit = [&] { LimitNight(dir); };
    const auto program = [](const char* path, const fs::path& in, bool onPty) {
        return [=] { RunProgramIn(path, in, onPty); };
    };
    std::printf("\nmedians of %d pairs, each case run next to its reference, in turn after and before it\n", nv::bench::kPairs);
    const int ratios = nv::bench::ReportRatios({
        {{"nvmaint, 32767 records, no terminal", "limit night", 2.0},
         nv::bench::PairedRatio(program(NV_NVMAINT, dir, false), limit)},
        {{"nvmaint, 32767 records, on a pty", "limit night", 2.0},
         nv::bench::PairedRatio(program(NV_NVMAINT, dir, true), limit)},
        {{"console loop on a pty", "console loop, no terminal", 1.1},
         nv::bench::PairedRatio(program(NV_CONSOLELOOP, console, true), program(NV_CONSOLELOOP, console, false))},
    });
    return same && peak <= kPeakGoalKiB ? ratios : 1;
}
