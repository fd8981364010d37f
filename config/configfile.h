// "CONFIG.NRV": loading the record, or its defaults, and saving the edited values.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <variant>

#include "config/configrecord.h"
#include "config/configsettings.h"
#include "data/real6.h"

namespace nv {

inline constexpr const char* kConfigFileName = "CONFIG.NRV";

// One edited value, as its item gives it: the text of a path or a name, a whole number, an
// amount, or the state byte of a flag.
using SettingValue = std::variant<std::string, std::int32_t, Real6, std::uint8_t>;

// The edited values that the form hands over: one for each setting of kConfigSettings, in its
// order. Made with the zero value of each setting's kind.
struct ConfigValues {
    ConfigValues();
    // The value of the setting that edits `field`, as its kind has it.
    template <typename T>
    T& Get(FieldSpan field) {
        return ValueAs<T>(values[SettingIndex(field)]);
    }
    template <typename T>
    static const T& ValueAs(const SettingValue& value);
    template <typename T>
    static T& ValueAs(SettingValue& value) {
        return const_cast<T&>(ValueAs<T>(std::as_const(value)));
    }

    std::array<SettingValue, std::size(kConfigSettings)> values;
};

template <typename T>
const T& ConfigValues::ValueAs(const SettingValue& value) {
    const T* held = std::get_if<T>(&value);
    if (held == nullptr) std::abort();  // a value of another kind than its setting's: a fault of ours
    return *held;
}

// The file's first 320 bytes; the defaults when it cannot be opened for reading and writing.
// A file shorter than a record ends the program with run-time error 100, another failed read
// with its own number.
ConfigRecord LoadConfig(const std::string& path = kConfigFileName);

// A path as the game wants it: upper case, ending in a backslash unless it is empty or ends
// in ":" or "\"; at most 79 characters.
std::string NormalisePath(std::string_view path);

// Each setting's value stored into its field as the game wants it (paths and names upper-cased,
// numbers as their low 16 bits); the reserved bytes and the bytes after each string's
// characters stay as they were.
void StoreConfigValues(ConfigRecord& record, const ConfigValues& values);

// Stores the values and replaces the file with the record. A failure ends the program with
// its run-time error: 5 for a read-only file (left as it was), 101 for a full disk (the old
// file stays whole).
void SaveConfig(ConfigRecord& record, const ConfigValues& values,
                const std::string& path = kConfigFileName);

}  // namespace nv
