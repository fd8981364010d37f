// "CONFIG.NRV": loading the record, or its defaults, and saving it with the edited values.
#pragma once

#include <string>

#include "config/configrecord.h"

namespace nv {

inline constexpr const char* kConfigFileName = "CONFIG.NRV";

// The file's first 320 bytes; the defaults when it cannot be opened for reading and writing.
// `error` is the number of a read that failed (100 for a file shorter than a record), which
// the program ends with; else 0.
struct LoadedConfig {
    ConfigRecord record;
    int error = 0;
};
LoadedConfig LoadConfig(const std::string& path = kConfigFileName);

// Replaces the file with the record, its values stored: 0, or the error number the program
// ends with: 5 for a read-only file (left as it was), 101 for a full disk (the old file stays
// whole).
[[nodiscard]] int SaveConfig(const ConfigRecord& record, const std::string& path = kConfigFileName);

}  // namespace nv
