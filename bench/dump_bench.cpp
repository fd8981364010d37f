// nvdump of a file of 32,767 accounts like a real one's, as a table, as CSV and as JSON, each
// against the least a program can do to print the same bytes (dumploop: reads of 64 KiB, the
// values by the same rules, the text laid by hand), checked first to print them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "tools/programrun.h"
#include "tools/variedfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAccounts = 32767;

struct Form {
    const char* option;  // nvdump's, none for the table
    const char* loopForm;
    double goal;
};
constexpr Form kForms[] = {{nullptr, "table", 2.0}, {"--csv", "csv", 2.0}, {"--json", "json", 1.5}};

std::vector<std::string> DumpArguments(const Form& form) {
    if (form.option == nullptr) return {"USER.NRV"};
    return {form.option, "USER.NRV"};
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a program prints in the folder, by the shell.
std::string Printed(const fs::path& dir, const std::string& line) {
    if (std::system(("cd '" + dir.string() + "' && " + line + " >printed").c_str()) != 0) std::abort();
    return Read(dir / "printed");
}

void Run(const char* program, const fs::path& dir, const std::vector<std::string>& arguments) {
    if (!nv::tools::RunProgramIn(program, dir, false, arguments).succeeded) std::abort();
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "nvdump-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "USER.NRV", std::ios::binary) << nv::tools::VariedPlayerFile(kAccounts);
    bool same = true;
    for (const Form& form : kForms) {
        const std::string option = form.option ? std::string(form.option) + " " : "";
        const bool alike = Printed(dir, "'" NV_NVDUMP "' " + option + "USER.NRV") ==
                           Printed(dir, "'" NV_DUMPLOOP "' " + std::string(form.loopForm) + " USER.NRV");
        std::printf("the %s loop prints %s\n", form.loopForm,
                    alike ? "nvdump's bytes" : "OTHER BYTES than nvdump: its ratio means nothing");
        same = same && alike;
    }
    std::printf("medians of %d pairs, each case run next to its reference, in turn after and before it\n", nv::bench::kPairs);
    std::vector<nv::bench::MeasuredRatio> ratios;
    for (const Form& form : kForms) {
        const std::string measured = std::string("nvdump ") + (form.option ? form.option : "(table)") + ", 32767 accounts";
        const double ratio = nv::bench::PairedRatio([&] { Run(NV_NVDUMP, dir, DumpArguments(form)); },
                                                    [&] { Run(NV_DUMPLOOP, dir, {form.loopForm, "USER.NRV"}); });
        ratios.push_back({{measured, std::string(form.loopForm) + " loop", form.goal}, ratio});
    }
    fs::remove_all(dir);
    const int reported = nv::bench::ReportRatios(ratios);
    return same ? reported : 1;
}
