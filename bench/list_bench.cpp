// The account list as fast as typing, on a file of 32,767 accounts like a real one's: each key
// that walks the whole list (a search that finds nothing, Ctrl+N, PgDn, End, a sort by the next
// column), answered and the
// list drawn, against the floor of one read of the file in the same run (a key's share of the
// paired ratio). The goal is a frame: a key answered within 10 ms.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    fs::remove_all(dir);
    const int reported = nv::bench::ReportRatios({{{"a key of the list that walks it", "a read of the file", 0}, ratio}});
    return perKey <= kFrameMs ? reported : 1;
}
