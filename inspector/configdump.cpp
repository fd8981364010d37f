#include <fstream>
#include <iterator>
#include <ostream>

#include "configitems.h"
#include "dumpoutput.h"
#include "dumps.h"
#include "formfields.h"

namespace nv {

namespace {

struct Setting {
    std::string label;
    std::string value;  // as the table shows it
    std::string json;   // as JSON shows it
    std::string damage;
};

std::string TextOf(const ConfigRecord& record, FieldSpan field, std::string& damage) {
    const unsigned length = record.bytes[field.offset];
    const std::size_t capacity = field.size - 1;
    if (length > capacity) {
        damage = "length " + std::to_string(length) + " is more than " + std::to_string(capacity) +
                 "; its " + std::to_string(capacity) + " characters are shown";
    }
    return Cp437ToUtf8(GetShortString(record.bytes, field));
}

Setting Describe(const ConfigItemSpec& spec, const ConfigRecord& record) {
    Setting s{HotText(spec.label).text, {}, {}, {}};
    const std::uint16_t word = spec.field.size == 2 ? GetWord(record.bytes, spec.field) : 0;
    switch (spec.kind) {
        case ConfigItemKind::path:
        case ConfigItemKind::name:
            s.value = TextOf(record, spec.field, s.damage);
            s.json = JsonString(s.value);
            break;
        case ConfigItemKind::unsignedNumber: s.value = s.json = std::to_string(word); break;
        case ConfigItemKind::signedNumber:
            s.value = s.json = std::to_string(static_cast<std::int16_t>(word));
            break;
        case ConfigItemKind::amount:
            s.value = Real6ToText(GetReal6(record.bytes, spec.field), 0, static_cast<std::int16_t>(spec.decimals));
            s.json = JsonString(s.value);
            break;
        case ConfigItemKind::flag: {
            const unsigned state = record.bytes[spec.field.offset];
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "nvdump: cannot read " << path << "\n";
        return kUnreadable;
    }
    ConfigRecord record;
    in.read(reinterpret_cast<char*>(record.bytes.data()), record.bytes.size());
    const auto got = static_cast<std::size_t>(in.gcount());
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
    for (const ConfigItemSpec& spec : kConfigItems) {
        const Setting s = Describe(spec, record);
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
