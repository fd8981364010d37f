#include <algorithm>
#include <ostream>

#include "common/recordfile.h"
#include "config/configsettings.h"
#include "config/hottext.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"

namespace nv {

namespace {

struct Setting {
    std::string label;
    std::string value;  // as the table shows it
    std::string damage;
};

Setting Describe(const ConfigSetting& setting, const ConfigRecord& record) {
    Setting s{HotText(setting.label).text, {}, {}};
    const std::uint16_t word = setting.field.size == 2 ? GetWord(record.bytes, setting.field) : 0;
    switch (setting.kind) {
        case SettingKind::path:
        case SettingKind::name:
            s.value = Cp437ToUtf8(GetShortString(record.bytes, setting.field));
            s.damage = StringDamage(record.bytes, setting.field);
            break;
        case SettingKind::unsignedNumber: s.value = std::to_string(word); break;
        case SettingKind::signedNumber: s.value = std::to_string(static_cast<std::int16_t>(word)); break;
        case SettingKind::amount:
            s.value = Real6ToText(GetReal6(record.bytes, setting.field), 0, static_cast<std::int16_t>(setting.decimals));
            break;
        case SettingKind::flag: {
            const unsigned state = record.bytes[setting.field.offset];
            s.value = state == 0 ? "no" : state == 1 ? "yes" : "yes (state byte " + std::to_string(state) + ")";
            break;
        }
    }
    return s;
}

// The setting's value as JSON: numbers as numbers, flags as true or false (with a state byte
// other than 0 and 1 beside it), texts and amounts as strings in the programs' own forms.
void WriteJsonValue(JsonWriter& json, const ConfigSetting& setting, const ConfigRecord& record, const Setting& s) {
    switch (setting.kind) {
        case SettingKind::unsignedNumber: json.Key("value").Number(GetWord(record.bytes, setting.field)); return;
        case SettingKind::signedNumber:
            json.Key("value").Number(static_cast<std::int16_t>(GetWord(record.bytes, setting.field)));
            return;
        case SettingKind::flag: {
            const unsigned state = record.bytes[setting.field.offset];
            json.Key("value").Bool(state != 0);
            if (state > 1) json.Key("stateByte").Number(state);
            return;
        }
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
            WriteJsonValue(json, setting, record, s);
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
