// A program run as a sysop's scheduler or terminal runs it: in a folder, with TERM set, either on
// an 80 x 25 pty whose output is read and dropped, or with /dev/null for its input and output.
// For the benchmarks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nv::tools {

struct ProgramRun {
    bool succeeded;  // ended with status 0
    long peakKiB;    // its peak resident size
};

ProgramRun RunProgramIn(const char* program, const std::filesystem::path& folder, bool onPty,
                        const std::vector<std::string>& arguments = {});

}  // namespace nv::tools
