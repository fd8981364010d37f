// Writes the bash completion of each of the four programs into the folder named, from the
// programs' own tables of options: run when the kit is built, installed by the package.
#include <cstdio>
#include <fstream>
#include <string>

#include "accounts/nvaccountsinfo.h"
#include "config/nvconfiginfo.h"
#include "inspector/nvdumpinfo.h"
#include "maint/nvmaintinfo.h"
#include "program/completion.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: nvcompletions FOLDER\n", stderr);
        return 2;
    }
    for (const nv::ProgramInfo* info : {&nv::kNvmaintInfo, &nv::kNvconfigInfo, &nv::kNvaccountsInfo, &nv::kNvdumpInfo}) {
        const std::string path = std::string(argv[1]) + "/" + std::string(info->name);
        std::ofstream out(path, std::ios::binary);
        out << nv::BashCompletion(*info);
        if (!out.flush()) {
            std::fprintf(stderr, "nvcompletions: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
