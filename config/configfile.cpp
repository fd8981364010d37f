#include "config/configfile.h"

#include "data/filereplace.h"
#include "data/recordfile.h"
#include "data/shortstring.h"
#include "program/runtimeerror.h"

namespace nv {

namespace {

constexpr std::size_t kPathCapacity = 79;
constexpr std::size_t kNameCapacity = 30;

std::string NormaliseName(std::string_view name) { return UpperStr(name).substr(0, kNameCapacity); }

}  // namespace

ConfigRecord LoadConfig(const std::string& path) {
    RecordFile file;
    if (file.OpenExisting(path) != 0) return DefaultConfigRecord();
    ConfigRecord record;
    if (const int error = file.Read(0, record.bytes)) RaiseRuntimeError(error);
    return record;
}

std::string NormalisePath(std::string_view path) {
    std::string normal = UpperStr(path).substr(0, kPathCapacity);
    if (!normal.empty() && normal.back() != ':' && normal.back() != '\\') normal += '\\';
    return normal.substr(0, kPathCapacity);
}

ConfigValues::ConfigValues() {
    for (std::size_t i = 0; i < values.size(); ++i) {
        switch (kConfigSettings[i].kind) {
            case SettingKind::path:
            case SettingKind::name: values[i] = std::string(); break;
            case SettingKind::unsignedNumber:
            case SettingKind::signedNumber: values[i] = std::int32_t{0}; break;
            case SettingKind::amount: values[i] = Real6{}; break;
            case SettingKind::flag: values[i] = std::uint8_t{0}; break;
        }
    }
}

namespace {

void StoreSetting(ConfigRecord& record, const ConfigSetting& setting, const SettingValue& value) {
    auto& bytes = record.bytes;
    switch (setting.kind) {
        case SettingKind::path:
            SetShortString(bytes, setting.field, NormalisePath(ConfigValues::ValueAs<std::string>(value)));
            break;
        case SettingKind::name:
            SetShortString(bytes, setting.field, NormaliseName(ConfigValues::ValueAs<std::string>(value)));
            break;
        case SettingKind::unsignedNumber:
        case SettingKind::signedNumber:  // the low 16 bits
            SetWord(bytes, setting.field, static_cast<std::uint16_t>(ConfigValues::ValueAs<std::int32_t>(value)));
            break;
        case SettingKind::amount: SetReal6(bytes, setting.field, ConfigValues::ValueAs<Real6>(value)); break;
        case SettingKind::flag: bytes[setting.field.offset] = ConfigValues::ValueAs<std::uint8_t>(value); break;
    }
}

}  // namespace

void StoreConfigValues(ConfigRecord& record, const ConfigValues& values) {
    for (std::size_t i = 0; i < values.values.size(); ++i) StoreSetting(record, kConfigSettings[i], values.values[i]);
}

void SaveConfig(ConfigRecord& record, const ConfigValues& values, const std::string& path) {
    StoreConfigValues(record, values);
    if (const int error = ReplaceFileContents(path, record.bytes)) RaiseRuntimeError(error);
}

}  // namespace nv
