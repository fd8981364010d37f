// "CONFIG.NRV": loading the record, or its defaults, and saving it with the edited values.
#pragma once

#include <string>

#include "config/configrecord.h"

namespace nv {

inline constexpr const char* kConfigFileName = "CONFIG.NRV";

// The file's first 320 bytes; the defaults when it cannot be opened for reading and writing.
// A file shorter than a record ends the program with run-time error 100, another failed read
// with its own number.
ConfigRecord LoadConfig(const std::string& path = kConfigFileName);

// Replaces the file with the record, its values stored. A failure ends the program with its
// run-time error: 5 for a read-only file (left as it was), 101 for a full disk (the old file
// stays whole).
void SaveConfig(const ConfigRecord& record, const std::string& path = kConfigFileName);

}  // namespace nv
