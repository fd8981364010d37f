// "CONFIG.NRV": loading the record, or its defaults, and saving the edited values.
#pragma once

#include <cstdint>
#include <string>

#include "config/configrecord.h"
#include "common/real6.h"

namespace nv {

inline constexpr const char* kConfigFileName = "CONFIG.NRV";

// The edited values that the form hands over, in the order in which they are stored.
struct ConfigValues {
    std::string exePath;
    std::string textPath;
    std::int32_t rollDelay = 0;
    std::int32_t logSecurity = 0;
    Real6 maxBet{};
    std::string sysopName;
    std::string bbsName;
    std::uint8_t colorDisplay = 0;
    std::uint8_t fullTitle = 0;
    Real6 virusScanCost{};
    Real6 killVirusCost{};
    Real6 startInterest{};
    Real6 startNuyen{};
    Real6 companyNuyen{};
    std::int32_t startTurns = 0;
    Real6 securityCost{};
    Real6 offenseCost{};
    Real6 virusGuardCost{};
    Real6 attackCost{};
    Real6 scanProgramCost{};
    Real6 lottoJackpot{};
};

// The file's first 320 bytes; the defaults when it cannot be opened for reading and writing.
// A file shorter than a record ends the program with run-time error 100, another failed read
// with its own number.
ConfigRecord LoadConfig(const std::string& path = kConfigFileName);

// A path as the game wants it: upper case, ending in a backslash unless it is empty or ends
// in ":" or "\"; at most 79 characters.
std::string NormalisePath(std::string_view path);

// The values stored into the record; the reserved bytes and the bytes after each string's
// characters stay as they were.
void StoreConfigValues(ConfigRecord& record, const ConfigValues& values);

// Stores the values and replaces the file with the record. A failure ends the program with
// its run-time error: 5 for a read-only file (left as it was), 101 for a full disk (the old
// file stays whole).
void SaveConfig(ConfigRecord& record, const ConfigValues& values,
                const std::string& path = kConfigFileName);

}  // namespace nv
