// The account list as fast as typing, on a file of 32,767 accounts like a real one's: each key
// that walks the whole list (a search that finds nothing, Ctrl+N, PgDn, End, a sort by the next
// column), answered and the
// list drawn, against the floor of one read of the file in the same run (a key's share of the
// paired ratio). The goal is a frame: a key answered within 10 ms. Then each sort (Ctrl+O through
// every column and back to the file's order), its slowest key against 5 ms, and the first screen
// (the list made, the file read and drawn) against 10 ms, each the median of 21 runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "accounts/accountlist.h"
#include "bench/benchsupport.h"
#include "console/console.h"
#include "testing/nulldisplay.h"
#include "testing/scriptedkeys.h"
#include "tools/variedfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAccounts = 32767;
constexpr int kFindNext = 14, kSort = 15;  // Ctrl+N, Ctrl+O

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double>& times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "nvaccounts-list-bench";
    fs::create_directories(dir);
    const std::string path = (dir / "USER.NRV").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << nv::tools::VariedPlayerFile(kAccounts);
    nv::AccountFile file;
    if (file.Open(path, nv::AccountFileUse::edit) != nv::AccountFileOpening::opened) return 2;
    nv::Screen screen;
    screen.SetRows(60);  // the list of a tall terminal: more rows drawn for every key
    nv::ScriptedKeys keys;
    nv::NullDisplay display;
    nv::Console console(screen, keys, display);
    nv::AccountList list(file);
    list.Draw(screen);
    // A name no account holds, then the keys that walk the list, each answered and drawn.
    const std::vector<int> walk = {'~', kFindNext, nv::kKeyEsc, nv::kKeyPgDn, nv::kKeyEnd, nv::kKeyHome, kSort};
    const auto keysOnce = [&] {
        for (const int code : walk) {
            list.HandleKey(console, {code, 0, 0});
            list.Draw(screen);
        }
    };
    std::vector<nv::AccountRecord> read;
    const auto readTheFile = [&] {
        if (!nv::Succeeded(file.ReadRecordsNow(read))) std::abort();
    };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 21; ++i) keysOnce();
    const double perKey = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                          (21.0 * static_cast<double>(walk.size()));
    constexpr double kFrameMs = 10;
    std::printf("a key of the list on %d accounts: %.3f ms, goal %.0f ms (a frame): %s\n", kAccounts, perKey, kFrameMs,
                perKey <= kFrameMs ? "met" : "NOT MET");
    std::printf("medians of %d pairs, each case run next to its reference, in turn after and before it\n", nv::bench::kPairs);
    const double ratio = nv::bench::PairedRatio(keysOnce, readTheFile) / static_cast<double>(walk.size());
    const int reported = nv::bench::ReportRatios({{{"a key of the list that walks it", "a read of the file", 0}, ratio}});

    // Ctrl+O from the file's order through every column and back: the slowest key's median.
    std::vector<std::vector<double>> sorts;
    for (int round = 0; round < 21; ++round) {
        for (std::size_t k = 0;; ++k) {
            if (sorts.size() <= k) sorts.emplace_back();
            sorts[k].push_back(Milliseconds([&] {
                list.HandleKey(console, {kSort, 0, 0});
                list.Draw(screen);
            }));
            if (k > 0 && list.SortColumn() < 0) break;
        }
    }
    double slowestSort = 0;
    for (std::vector<double>& times : sorts) slowestSort = std::max(slowestSort, Median(times));
    std::vector<double> firsts;
    for (int round = 0; round < 21; ++round) {
        firsts.push_back(Milliseconds([&] {
            nv::AccountList fresh(file);
            fresh.Draw(screen);
        }));
    }
    const double first = Median(firsts);
    constexpr double kSortMs = 5;
    std::printf("the slowest sort of the list's %zu: %.3f ms, goal %.0f ms: %s\n", sorts.size(), slowestSort, kSortMs,
                slowestSort <= kSortMs ? "met" : "NOT MET");
    std::printf("the list's first screen: %.3f ms, goal %.0f ms: %s\n", first, kFrameMs, first <= kFrameMs ? "met" : "NOT MET");
    fs::remove_all(dir);
    return perKey <= kFrameMs && slowestSort <= kSortMs && first <= kFrameMs ? reported : 1;
}
