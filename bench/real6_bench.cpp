// The six-byte real against double on the same values: arithmetic, text out and text in.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "bench/benchsupport.h"
#include "number/real6.h"

namespace {

using namespace nv;

// Amounts and rates of the kind the nightly run meets.
constexpr std::array<const char*, 8> kTexts = {"45070.65", "0.00157", "2.1",      "1234567.89",
                                               "0.04",     "-50.5",   "99.995",   "301.75"};

// The texts are parsed here, ahead of the timed loops, so the arithmetic cases measure no
// conversion. Both arrays keep the order of kTexts, so one index means the same amount in either
// type.
std::array<Real6, kTexts.size()> Reals() {
    std::array<Real6, kTexts.size()> r{};
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = Real6FromText(kTexts[i]).value;
    return r;
}

std::array<double, kTexts.size()> Doubles() {
    std::array<double, kTexts.size()> d{};
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = std::strtod(kTexts[i], nullptr);
    return d;
}

// One loop serves both number types, so its indexing and its barriers cost the same on each side
// of a comparison and the difference left is the operation's.
template <typename T, typename Op>
void RunBinary(benchmark::State& state, const std::array<T, kTexts.size()>& values, Op op) {
    const std::uint64_t heapBefore = bench::HeapAllocations();
    std::size_t i = 0;
    for (auto _ : state) {
        T a = values[i % values.size()];
        // Three places on, wrapping at eight: the first pass pairs 45070.65 with 1234567.89, the
        // sixth -50.5 with 45070.65. No value meets itself, and none is zero, so the same pairs
        // serve for division.
        T b = values[(i + 3) % values.size()];
        // Hides the operands from the optimizer, which could otherwise work out the result ahead
        // of time; the barrier on the result keeps an unused one from being dropped.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(op(a, b));
        ++i;
    }
    // By now i equals the number of passes, so this is already an average for one operation and
    // the counter needs no rate or averaging flag.
    state.counters["heap/op"] = benchmark::Counter(
        static_cast<double>(bench::HeapAllocations() - heapBefore) / static_cast<double>(i));
}

void BM_Real6Add(benchmark::State& s) { RunBinary(s, Reals(), Real6Add); }
void BM_Real6Mul(benchmark::State& s) { RunBinary(s, Reals(), Real6Mul); }
void BM_Real6Div(benchmark::State& s) { RunBinary(s, Reals(), Real6Div); }
void BM_DoubleAdd(benchmark::State& s) { RunBinary(s, Doubles(), [](double a, double b) { return a + b; }); }
void BM_DoubleMul(benchmark::State& s) { RunBinary(s, Doubles(), [](double a, double b) { return a * b; }); }
void BM_DoubleDiv(benchmark::State& s) { RunBinary(s, Doubles(), [](double a, double b) { return a / b; }); }

void BM_Real6ToText(benchmark::State& state) {
    const auto values = Reals();
    std::size_t i = 0;
    // Width 10 with 2 decimals, to pair with the "%10.2f" of the double's case.
    for (auto _ : state) benchmark::DoNotOptimize(Real6ToText(values[i++ % values.size()], 10, 2));
}

void BM_SnprintfFixed(benchmark::State& state) {
    const auto values = Doubles();
    std::size_t i = 0;
    char text[64];
    for (auto _ : state) {
        // 1234567.89 fills the ten columns exactly and the others are padded, so 64 bytes are
        // ample.
        std::snprintf(text, sizeof text, "%10.2f", values[i++ % values.size()]);
        benchmark::DoNotOptimize(text);
    }
}

void BM_Real6FromText(benchmark::State& state) {
    for (auto _ : state) {
        const char* text = "45070.65";
        // Makes the pointer opaque on each pass, so the parse of a constant text can't be folded
        // or moved out of the loop.
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(Real6FromText(text));
    }
}

void BM_Strtod(benchmark::State& state) {
    for (auto _ : state) {
        const char* text = "45070.65";
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(std::strtod(text, nullptr));
    }
}

// Registered without arguments, so each case is reported under its bare function name, the name
// main pairs it by.
BENCHMARK(BM_Real6Add);
BENCHMARK(BM_DoubleAdd);
BENCHMARK(BM_Real6Mul);
BENCHMARK(BM_DoubleMul);
BENCHMARK(BM_Real6Div);
BENCHMARK(BM_DoubleDiv);
BENCHMARK(BM_Real6ToText);
BENCHMARK(BM_SnprintfFixed);
BENCHMARK(BM_Real6FromText);
BENCHMARK(BM_Strtod);

}  // namespace

int main(int argc, char** argv) {
    return nv::bench::RunAndReport(argc, argv,
                                   {
                                       {"BM_Real6Add", "BM_DoubleAdd", 0},
                                       {"BM_Real6Mul", "BM_DoubleMul", 0},
                                       {"BM_Real6Div", "BM_DoubleDiv", 0},
                                       {"BM_Real6ToText", "BM_SnprintfFixed", 0.5},
                                       {"BM_Real6FromText", "BM_Strtod", 1.0},
                                   });
}
