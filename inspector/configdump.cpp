#include <algorithm>
#include <ostream>

#include "common/recordfile.h"
#include "config/configsettings.h"
#include "common/hottext.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"

namespace nv {

namespace {

struct Setting {
    SettingKind kind;
    std::string label;
    std::string value;        // as the table shows it
    std::int64_t number = 0;  // a whole number's value, or a flag's state byte
    std::string damage;
};

Setting Describe(const ConfigSetting& setting, const ConfigRecord& record) {
    Setting s{setting.kind, HotText(setting.label).text, {}, 0, {}};
    switch (setting.kind) {
        case SettingKind::path:
        case SettingKind::name:
            s.value = Cp437ToUtf8(GetShortString(record.bytes, setting.field));
            s.damage = StringDamage(record.bytes, setting.field);
            break;
        case SettingKind::unsignedNumber:
        case SettingKind::signedNumber: {
            const std::uint16_t word = GetWord(record.bytes, setting.field);
            s.number = setting.kind == SettingKind::signedNumber ? static_cast<std::int16_t>(word) : word;
            s.value = std::to_string(s.number);
            break;
        }
        case SettingKind::amount:
            s.value = Real6ToText(GetReal6(record.bytes, setting.field), 0, static_cast<std::int16_t>(setting.decimals));
            break;
        case SettingKind::flag:
            s.number = record.bytes[setting.field.offset];
            s.value = s.number == 0 ? "no" : s.number == 1 ? "yes" : "yes (state byte " + std::to_string(s.number) + ")";
            break;
    }
    return s;
}

// The setting's value as JSON: numbers as numbers, flags as true or false (with a state byte
// other than 0 and 1 beside it), texts and amounts as strings in the programs' own forms.
void WriteJsonValue(JsonWriter& json, const Setting& s) {
    switch (s.kind) {
        case SettingKind::unsignedNumber:
        case SettingKind::signedNumber: json.Key("value").Number(s.number); return;
        case SettingKind::flag:
            json.Key("value").Bool(s.number != 0);
            if (s.number > 1) json.Key("stateByte").Number(s.number);
            return;
        case SettingKind::path:
        case SettingKind::name:
        case SettingKind::amount: json.Key("value").String(s.value); return;
    }
}

std::string ShortNote(std::size_t size) {
    return "damaged: " + std::to_string(size) + " bytes, a configuration record takes " +
           std::to_string(ConfigRecord::kSize);
}

}  // namespace

int DumpConfig(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err) {
    RecordFile file;
    if (!OpenToRead(file, path, err)) return kUnreadable;
    ConfigRecord record;
    JsonWriter json(out);
    if (file.Read(0, record.bytes) != 0) {
        const auto got = static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0));
        if (form == DumpForm::json) {
            json.BeginObject();
            json.Key("file").String(path);
            json.Key("damaged").String(ShortNote(got));
            json.EndObject();
        } else {
            out << path << ": " << ShortNote(got) << "\n";
        }
        return kDamaged;
    }
    bool damaged = false;
    TextTable table({"Setting", "Value"}, {false, false});
    if (form == DumpForm::json) {
        json.BeginObject();
        json.Key("file").String(path);
        json.Key("settings").BeginArray();
    }
    for (const ConfigSetting& setting : kConfigSettings) {
        const Setting s = Describe(setting, record);
        damaged |= !s.damage.empty();
        if (form == DumpForm::json) {
            json.BeginObject();
            json.Key("label").String(s.label);
            WriteJsonValue(json, s);
            if (s.damage.empty()) {
                json.Key("damaged").Null();
            } else {
                json.Key("damaged").String(s.damage);
            }
            json.EndObject();
            continue;
        }
        table.Add({s.label, s.value});
        if (!s.damage.empty()) table.AddNote(s.label + " damaged: " + s.damage);
    }
    if (form == DumpForm::json) {
        json.EndArray();
        json.EndObject();
    } else {
        table.Print(out);
    }
    return damaged ? kDamaged : 0;
}

}  // namespace nv
