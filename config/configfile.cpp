#include "config/configfile.h"

#include "common/filereplace.h"
#include "common/recordfile.h"
#include "common/runtimeerror.h"
#include "common/shortstring.h"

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

void StoreConfigValues(ConfigRecord& record, const ConfigValues& v) {
    using namespace config_field;
    auto& bytes = record.bytes;
    SetShortString(bytes, kExePath, NormalisePath(v.exePath));
    SetShortString(bytes, kTextPath, NormalisePath(v.textPath));
    SetWord(bytes, kRollDelay, static_cast<std::uint16_t>(v.rollDelay));  // the low 16 bits
    SetWord(bytes, kLogSecurity, static_cast<std::uint16_t>(v.logSecurity));
    SetReal6(bytes, kMaxBet, v.maxBet);
    SetShortString(bytes, kSysopName, NormaliseName(v.sysopName));
    SetShortString(bytes, kBbsName, NormaliseName(v.bbsName));
    bytes[kColorDisplay.offset] = v.colorDisplay;
    bytes[kFullTitle.offset] = v.fullTitle;
    SetReal6(bytes, kVirusScanCost, v.virusScanCost);
    SetReal6(bytes, kKillVirusCost, v.killVirusCost);
    SetReal6(bytes, kStartInterest, v.startInterest);
    SetReal6(bytes, kStartNuyen, v.startNuyen);
    SetReal6(bytes, kCompanyNuyen, v.companyNuyen);
    SetWord(bytes, kStartTurns, static_cast<std::uint16_t>(v.startTurns));
    SetReal6(bytes, kSecurityCost, v.securityCost);
    SetReal6(bytes, kOffenseCost, v.offenseCost);
    SetReal6(bytes, kVirusGuardCost, v.virusGuardCost);
    SetReal6(bytes, kAttackCost, v.attackCost);
    SetReal6(bytes, kScanProgramCost, v.scanProgramCost);
    SetReal6(bytes, kLottoJackpot, v.lottoJackpot);
}

void SaveConfig(ConfigRecord& record, const ConfigValues& values, const std::string& path) {
    StoreConfigValues(record, values);
    if (const int error = ReplaceFileContents(path, record.bytes)) RaiseRuntimeError(error);
}

}  // namespace nv
