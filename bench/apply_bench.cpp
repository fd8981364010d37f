// Edits by script at the speed of the disk: nvaccounts --apply of a document that changes every
// account of a file of 32,767 accounts like a real one's, against nvdump --json of the same file
// in the same run (the dump such a document comes from). Before each apply the file is laid
// again as the document was dumped from, outside the time, so that every record is written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/benchsupport.h"
#include "tools/variedfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAccounts = 32767;

void Run(const std::string& line) {
    if (std::system(line.c_str()) != 0) std::abort();
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "nvaccounts-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = nv::tools::VariedPlayerFile(kAccounts);
    const auto lay = [&] { std::ofstream(dir / "USER.NRV", std::ios::binary | std::ios::trunc) << file; };
    lay();
    const std::string in = "cd '" + dir.string() + "' && ";
    const auto dump = [&] { Run(in + "'" NV_NVDUMP "' --json USER.NRV >dump.json"); };
    // The document: every account's turns one up.
    dump();
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(std::ifstream(dir / "dump.json"));
    for (auto& account : document["accounts"]) account["dailyTurns"] = (account["dailyTurns"].get<int>() + 1) % 65536;
    std::ofstream(dir / "edit.json") << document.dump();
    const auto apply = [&] { Run(in + "'" NV_NVACCOUNTS "' --apply edit.json >/dev/null"); };

    std::printf("medians of %d pairs, each case run next to its reference, in turn after and before it\n",
                nv::bench::kPairs);
    const double ratio = nv::bench::PairedRatio(apply, dump, lay);
    fs::remove_all(dir);
    return nv::bench::ReportRatios({{{"nvaccounts --apply of 32767 accounts", "nvdump --json", 3.0}, ratio}});
}
