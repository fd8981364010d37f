#include <fstream>
#include <optional>
#include <ostream>

#include "config/configsettings.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"
#include "config/formfields.h"

namespace nv {

namespace {

struct Setting {
    std::string label;
    std::string value;  // as the table shows it
    std::string json;   // as JSON shows it
    std::string damage;
};

Setting Describe(const ConfigSetting& setting, const ConfigRecord& record) {
    Setting s{HotText(setting.label).text, {}, {}, {}};
    const std::uint16_t word = setting.field.size == 2 ? GetWord(record.bytes, setting.field) : 0;
    switch (setting.kind) {
        case SettingKind::path:
        case SettingKind::name:
            s.value = Cp437ToUtf8(GetShortString(record.bytes, setting.field));
            s.damage = StringDamage(record.bytes, setting.field);
            s.json = JsonString(s.value);
            break;
        case SettingKind::unsignedNumber: s.value = s.json = std::to_string(word); break;
        case SettingKind::signedNumber:
            s.value = s.json = std::to_string(static_cast<std::int16_t>(word));
            break;
        case SettingKind::amount:
            s.value = Real6ToText(GetReal6(record.bytes, setting.field), 0, static_cast<std::int16_t>(setting.decimals));
            s.json = JsonString(s.value);
            break;
        case SettingKind::flag: {
            const unsigned state = record.bytes[setting.field.offset];
            s.value = state == 0 ? "no" : state == 1 ? "yes" : "yes (state byte " + std::to_string(state) + ")";
            s.json = state == 0 ? "false" : "true";
            if (state > 1) s.json += ", \"stateByte\": " + std::to_string(state);
            break;
        }
    }
    return s;
}

std::string ShortNote(std::size_t size) {
    return "damaged: " + std::to_string(size) + " bytes, a configuration record takes " +
           std::to_string(ConfigRecord::kSize);
}

}  // namespace

int DumpConfig(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err) {
    std::optional<std::ifstream> in = OpenToRead(path, err);
    if (!in) return kUnreadable;
    ConfigRecord record;
    in->read(reinterpret_cast<char*>(record.bytes.data()), record.bytes.size());
    const auto got = static_cast<std::size_t>(in->gcount());
    if (got < record.bytes.size()) {
        if (form == DumpForm::json) {
            out << "{\"file\": " << JsonString(path) << ", \"damaged\": " << JsonString(ShortNote(got)) << "}\n";
        } else {
            out << path << ": " << ShortNote(got) << "\n";
        }
        return kDamaged;
    }
    bool damaged = false;
    TextTable table({"Setting", "Value"}, {false, false});
    if (form == DumpForm::json) out << "{\"file\": " << JsonString(path) << ", \"settings\": [";
    bool first = true;
    for (const ConfigSetting& setting : kConfigSettings) {
        const Setting s = Describe(setting, record);
        damaged |= !s.damage.empty();
        if (form == DumpForm::json) {
            out << (first ? "\n" : ",\n") << "    {\"label\": " << JsonString(s.label) << ", \"value\": " << s.json
                << ", \"damaged\": " << (s.damage.empty() ? "null" : JsonString(s.damage)) << "}";
            first = false;
            continue;
        }
        table.Add({s.label, s.value});
        if (!s.damage.empty()) table.AddNote(s.label + " damaged: " + s.damage);
    }
    if (form == DumpForm::json) {
        out << "\n  ]}\n";
    } else {
        table.Print(out);
    }
    return damaged ? kDamaged : 0;
}

}  // namespace nv
