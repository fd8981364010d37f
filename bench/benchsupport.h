// What every benchmark of the project shares: a heap-allocation counter and a main that prints,
// after the usual table, the ratios of each measured case to its reference in the same run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nv::bench {

// Operator new calls since the program started.
std::uint64_t HeapAllocations();

// A measured case and its reference, by their names in the report, and the goal: measured /
// reference at most.
struct Ratio {
    std::string measured;
    std::string reference;
    double goal;  // 0 when there is none
};

// A benchmark run with repetitions is compared by the median of its repetitions.
int RunAndReport(int argc, char** argv, const std::vector<Ratio>& ratios);

struct MeasuredRatio {
    Ratio ratio;
    double value;
};

// Prints the ratios against their goals; 0 when every goal is met, else 1.
int ReportRatios(const std::vector<MeasuredRatio>& ratios);

// A slow spell of a shared machine lasts seconds, long enough to fall on several repetitions of
// one case and on none of another's. So a goal's case and its reference run one right after
// the other, pair after pair, the order switched from one pair to the next, and the goal is
// judged on the median of the pairs' ratios.
inline constexpr int kPairs = 21;
// `prepare`, when given, runs before each run of the measured case, outside its time.
double PairedRatio(const std::function<void()>& measured, const std::function<void()>& reference,
                   const std::function<void()>& prepare = {});

}  // namespace nv::bench
