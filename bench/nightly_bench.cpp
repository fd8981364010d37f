// The console and the whole nightly run.
//
// The nightly run over 32,767 records like a real player file's, as the real program, with no
// terminal (output to /dev/null) and on a pseudo-terminal that is drained, against a bare loop
// of the same work's floor: the file's copy (USER.N01) written in one go, flushed and renamed,
// the journal's bytes written to a second file in one go and flushed (with the folder) before
// the first in-place write, then one pread and one pwrite per record,
// the file flushed as nvmaint flushes it, the score bulletins' read and their two small files
// written, flushed and renamed, the journal's done mark flushed, and the journal removed with
// its folder flushed. Peak resident size is
// reported per run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "record/accountrecord.h"
#include "store/journal.h"
#include "number/real6.h"
#include "record/recordfield.h"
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

// Runs the program in dir, on a pty when asked; returns its peak resident size in KiB.
long RunProgramIn(const char* program, const fs::path& dir, bool onPty) {
    const nv::tools::ProgramRun run = nv::tools::RunProgramIn(program, dir, onPty);
    if (!run.succeeded) std::abort();
    return run.peakKiB;
}

void FlushFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || fsync(fd) != 0) std::abort();
    close(fd);
}

// The journal's floor: a night's journal of an entry for every account (a bound on the
// serviced), written and flushed with its folder; its descriptor, for the done mark.
int WriteJournalFloor(const fs::path& journal, off_t records) {
    const std::vector<char> bytes(nv::JournalBytes(nv::JournalKind::night, static_cast<std::size_t>(records)), 'j');
    const int fd = open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0) {
        std::abort();
    }
    FlushFolder(journal.parent_path());
    return fd;
}

// The done mark, flushed, and the journal removed with its folder flushed.
void EndJournalFloor(int fd, const fs::path& journal) {
    if (pwrite(fd, "D", 1, 8) != 1 || fsync(fd) != 0) std::abort();
    close(fd);
    fs::remove(journal);
    FlushFolder(journal.parent_path());
}

constexpr off_t kRecord = static_cast<off_t>(nv::AccountRecord::kSize);

// The night's copy of the file it found: read whole, written in one go, flushed, renamed.
void WriteCopyFloor(int fd, off_t size, const fs::path& dir) {
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (pread(fd, bytes.data(), bytes.size(), 0) != size) std::abort();
    const int copy = open((dir / "FLOOR.N01.new").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (copy < 0 || write(copy, bytes.data(), bytes.size()) != size || fsync(copy) != 0) std::abort();
    close(copy);
    fs::rename(dir / "FLOOR.N01.new", dir / "FLOOR.N01");
    FlushFolder(dir);
}

// The night's score bulletins: the file read whole once more, then two small files, each written,
// flushed, renamed and its folder flushed.
void WriteBulletinsFloor(int fd, off_t size, const fs::path& dir) {
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (pread(fd, bytes.data(), bytes.size(), 0) != size) std::abort();
    const std::string bulletin(2048, 'b');
    for (const std::string name : {"FLOOR.ANS", "FLOOR.ASC"}) {
        const int out = open((dir / (name + ".new")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || write(out, bulletin.data(), bulletin.size()) != static_cast<ssize_t>(bulletin.size()) || fsync(out) != 0) {
            std::abort();
        }
        close(out);
        fs::rename(dir / (name + ".new"), dir / name);
        FlushFolder(dir);
    }
}

void BareLoop(const fs::path& dir) {
    const int fd = open((dir / "USER.NRV").c_str(), O_RDWR);
    std::array<unsigned char, nv::AccountRecord::kSize> record;
    const off_t size = lseek(fd, 0, SEEK_END);
    WriteCopyFloor(fd, size, dir);
    const int journal = WriteJournalFloor(dir / "FLOOR.JNL", size / kRecord);
    for (off_t at = 0; at + kRecord <= size; at += kRecord) {
        if (pread(fd, record.data(), record.size(), at) != kRecord) std::abort();
        if (pwrite(fd, record.data(), record.size(), at) != kRecord) std::abort();
    }
    if (fdatasync(fd) != 0) std::abort();  // as nvmaint puts its night on the disk
    WriteBulletinsFloor(fd, size, dir);
    close(fd);
    EndJournalFloor(journal, dir / "FLOOR.JNL");
}

constexpr int kRecords = 32767;

void BM_BareLoop(benchmark::State& state) {
    const fs::path& dir = Folder(kRecords);
    for (auto _ : state) BareLoop(dir);
}

void RunProgram(benchmark::State& state, bool onPty) {
    const fs::path& dir = Folder(static_cast<int>(state.range(0)));
    long peak = 0;
    for (auto _ : state) peak = std::max(peak, RunProgramIn(NV_NVMAINT, dir, onPty));
    state.counters["peakKiB"] = static_cast<double>(peak);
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
// of their times and peak sizes.
constexpr int kRepetitions = 7;

// How every case is run: in milliseconds of real time, repeated.
void Repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
}

BENCHMARK(BM_ConsoleNoTerminal)->Apply(Repeated);
BENCHMARK(BM_ConsoleOnPty)->Apply(Repeated);
BENCHMARK(BM_BareLoop)->Apply(Repeated);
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

    const fs::path& dir = Folder(kRecords);
    const fs::path console = fs::temp_directory_path();
    const auto bare = [&] { BareLoop(dir); };
    const auto program = [](const char* path, const fs::path& in, bool onPty) {
        return [=] { RunProgramIn(path, in, onPty); };
    };
    std::printf("\nmedians of %d pairs, each case run next to its reference, in turn after and before it\n", nv::bench::kPairs);
    return nv::bench::ReportRatios({
        {{"nvmaint, 32767 records, no terminal", "bare loop", 1.6},
         nv::bench::PairedRatio(program(NV_NVMAINT, dir, false), bare)},
        {{"nvmaint, 32767 records, on a pty", "bare loop", 1.6},
         nv::bench::PairedRatio(program(NV_NVMAINT, dir, true), bare)},
        {{"console loop on a pty", "console loop, no terminal", 1.1},
         nv::bench::PairedRatio(program(NV_CONSOLELOOP, console, true), program(NV_CONSOLELOOP, console, false))},
    });
}
