/*
 * Compares the time of a case with that of its reference, in one of two ways. RunAndReport lets
 * Google Benchmark run the registered cases, keeps their times by name through its own reporter
 * and divides them; PairedRatio times two callables itself, in alternation, and returns one ratio
 * for its caller to report. ReportRatios prints the table and turns the goals into an exit status.
 * Linking this in also replaces the global operator new and delete, so that allocations of the
 * whole program are counted.
 */
#include "bench/benchsupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

namespace {

std::atomic<std::uint64_t> gAllocations{0};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The time is in the unit its benchmark reports in, so a case and its reference must use
        // the same unit. A later run of the same name replaces the earlier one.
        for (const auto& run : runs) nsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerIteration;
};

}  // namespace

void* operator new(std::size_t size) {
    ++gAllocations;
    // malloc(0) may return null, which would be taken for a lack of memory, so at least one byte
    // is asked for.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace nv::bench {

std::uint64_t HeapAllocations() { return gAllocations.load(std::memory_order_relaxed); }

int RunAndReport(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // With repetitions, their median: a noisy moment of the machine weighs no more than any other.
    const auto find = [&](const std::string& name) {
        const auto median = reporter.nsPerIteration.find(name + "_median");
        return median != reporter.nsPerIteration.end() ? median : reporter.nsPerIteration.find(name);
    };
    std::vector<MeasuredRatio> measured;
    for (const auto& r : ratios) {
        const auto m = find(r.measured);
        const auto ref = find(r.reference);
        // A filter on the command line can leave out either side; such a ratio is skipped and does
        // not count as a missed goal.
        if (m == reporter.nsPerIteration.end() || ref == reporter.nsPerIteration.end()) continue;
        measured.push_back({r, m->second / ref->second});
    }
    return ReportRatios(measured);
}

int ReportRatios(const std::vector<MeasuredRatio>& ratios) {
    std::printf("\n%-44s %-28s %8s %8s\n", "measured", "reference", "ratio", "goal");
    bool allMet = true;
    for (const auto& [r, ratio] : ratios) {
        const bool met = r.goal == 0 || ratio <= r.goal;
        allMet = allMet && met;
        // The goal is cut to four characters: 3.0 becomes "3.000000", then "3.00".
        std::printf("%-44s %-28s %8.3f %8s%s\n", r.measured.c_str(), r.reference.c_str(), ratio,
                    r.goal == 0 ? "-" : std::to_string(r.goal).substr(0, 4).c_str(),
                    met ? "" : "  NOT MET");
    }
    return allMet ? 0 : 1;
}

namespace {

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double PairedRatio(const std::function<void()>& measured, const std::function<void()>& reference,
                   const std::function<void()>& prepare) {
    const auto timed = [&](bool isMeasured) {
        if (isMeasured && prepare) prepare();
        return Seconds(isMeasured ? measured : reference);
    };
    std::vector<double> ratios;
    for (int pair = 0; pair < kPairs; ++pair) {
        const bool referenceFirst = pair % 2 == 0;
        const double first = timed(!referenceFirst);
        const double second = timed(referenceFirst);
        // Measured over reference, whichever ran first: pair 0 runs the reference first and takes
        // second / first, pair 1 the other way round.
        ratios.push_back(referenceFirst ? second / first : first / second);
    }
    // Of 21 ratios the one at index 10 is the median; an odd kPairs keeps it a single value.
    std::nth_element(ratios.begin(), ratios.begin() + kPairs / 2, ratios.end());
    return ratios[kPairs / 2];
}

}  // namespace nv::bench
