// "CONFIG.NRV": loading the record, or its defaults, and saving it with the edited values.
#pragma once

#include <string>

#include "config/configrecord.h"
#include "program/failure.h"

namespace nv {

inline constexpr const char* kConfigFileName = "CONFIG.NRV";

// The file's first 320 bytes; the defaults when it cannot be opened for reading and writing.
// `failed` is a read that failed (error 100 for a file shorter than a record), which the
// program ends with.
struct LoadedConfig {
    ConfigRecord record;
    Failed failed;
};
LoadedConfig LoadConfig(const std::string& path = kConfigFileName);

// Replaces the file with the record, its values stored. A failure's error is the one the
// program ends with: 5 for a read-only file (left as it was), 101 for a full disk (the old
// file stays whole).
[[nodiscard]] Failed SaveConfig(const ConfigRecord& record, const std::string& path = kConfigFileName);

}  // namespace nv
