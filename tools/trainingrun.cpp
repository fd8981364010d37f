// The training run of a profile-guided build: an instrumented nvmaint over many copies of the
// sample's accounts, once with no terminal and once on an 80 x 25 pty that is drained, so that
// the profile weighs the two displays alike.
//
// Usage: trainingrun NVMAINT SAMPLE FOLDER  (FOLDER/USER.NRV is laid fresh for each run)
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "programrun.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 400;  // of the sample's two dozen accounts: a night of some ten thousand

void LayFile(const fs::path& sample, const fs::path& folder) {
    std::ifstream in(sample, std::ios::binary);
    const std::string accounts{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream out(folder / "USER.NRV", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < kCopies; ++i) out << accounts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: trainingrun NVMAINT SAMPLE FOLDER\n", stderr);
        return 2;
    }
    // Counts from one display alone would slow the other: with no pty to be had, none are made,
    // and the build goes on as one without a profile.
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::fputs("trainingrun: no pty here, so no training run: built without a profile\n", stderr);
        return 0;
    }
    close(master);
    close(slave);
    const fs::path folder = argv[3];
    fs::create_directories(folder);
    for (const bool onPty : {false, true}) {
        LayFile(argv[2], folder);
        if (!nv::tools::RunProgramIn(argv[1], folder, onPty).succeeded) {
            std::fprintf(stderr,
                         "trainingrun: %s failed %s (-DNV_PROFILE_GUIDED=OFF builds without this run)\n",
                         argv[1], onPty ? "on a pty" : "with no terminal");
            return 1;
        }
    }
    return 0;
}
