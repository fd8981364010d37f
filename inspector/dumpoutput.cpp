#include "inspector/dumpoutput.h"

#include "console/cp437.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace nv {

std::string StringDamage(std::span<const std::uint8_t> record, FieldSpan field) {
    if (!ShortStringOverflows(record, field)) return {};
    const unsigned length = record[field.offset];
    const std::size_t capacity = field.size - 1;
    return "length " + std::to_string(length) + " is more than " + std::to_string(capacity) + "; its " +
           std::to_string(capacity) + " characters are shown";
}

std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\n': json += "\\n"; break;
            case '\t': json += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                    json += escaped;
                } else {
                    json += c;
                }
        }
    }
    return json + '"';
}

DumpValue DumpValue::Name(std::string_view cp437) {
    DumpValue value = Text(Cp437ToUtf8(cp437));
    value.json = Cp437ToUtf8KeepingControls(cp437);
    return value;
}

DumpValue FieldValue(std::span<const std::uint8_t> record, const FieldDescription& field) {
    switch (field.kind) {
        case FieldKind::text: return DumpValue::Name(GetShortString(record, field.bytes));
        case FieldKind::wholeNumber: return DumpValue::Number(GetWholeNumber(record, field));
        case FieldKind::fixedDecimal: return DumpValue::Text(FieldText(record, field));
        case FieldKind::checkBox: return DumpValue::Flag(record[field.bytes.offset]);
    }
    return DumpValue::Text({});
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    Level& level = levels_.back();
    if (!level.empty) out_ << ", ";
    level.empty = false;
    out_ << JsonString(name) << ": ";
    afterKey_ = true;
    return *this;
}

void JsonWriter::BeforeValue() {
    if (afterKey_ || levels_.empty()) {
        afterKey_ = false;
        return;
    }
    Level& level = levels_.back();  // an element of an array
    if (!level.empty) out_ << ',';
    level.empty = false;
    out_ << '\n' << std::string(2 * levels_.size(), ' ');
}

void JsonWriter::Begin(char bracket, bool array) {
    BeforeValue();
    out_ << bracket;
    levels_.push_back({array});
}

void JsonWriter::End(char bracket) {
    if (levels_.back().array && !levels_.back().empty) out_ << '\n' << std::string(2 * (levels_.size() - 1), ' ');
    out_ << bracket;
    levels_.pop_back();
    if (levels_.empty()) out_ << '\n';
}

void JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    out_ << JsonString(utf8);
}

void JsonWriter::Number(std::int64_t n) {
    BeforeValue();
    out_ << n;
}

void JsonWriter::Bool(bool b) {
    BeforeValue();
    out_ << (b ? "true" : "false");
}

void JsonWriter::Null() {
    BeforeValue();
    out_ << "null";
}

std::size_t DisplayWidth(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
    }));
}

DumpValue DumpValue::Flag(std::uint8_t state) {
    const std::string text = state == 0 ? "no" : state == 1 ? "yes" : "yes (state byte " + std::to_string(state) + ")";
    return {Kind::flag, text, state, std::nullopt};
}

void DumpPrinter::TableLine(std::span<const std::string_view> cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
        const std::size_t width = DisplayWidth(cells[i]);
        const std::string pad(width < columns_[i].width ? columns_[i].width - width : 0, ' ');
        if (i > 0) line += "  ";
        if (columns_[i].alignRight) {
            line += pad;
            line += cells[i];
        } else {
            line += cells[i];
            if (i + 1 < cells.size()) line += pad;
        }
    }
    out_ << line << '\n';
}

void DumpPrinter::Begin(std::string_view shownFile, std::string_view listKey, const std::optional<DumpNotice>& notice) {
    if (form_ == DumpForm::json) {
        json_.BeginObject();
        json_.Key("file").String(shownFile);
        if (notice) {
            json_.Key(notice->key).BeginObject();
            for (const auto& [key, text] : notice->members) json_.Key(key).String(text);
            json_.EndObject();
        }
        json_.Key(listKey).BeginArray();
        return;
    }
    if (notice) out_ << notice->line << '\n';
    std::vector<std::string_view> titles;
    for (const DumpColumn& column : columns_) titles.push_back(column.title);
    TableLine(titles);
}

void DumpPrinter::Row(std::span<const DumpValue> values, std::string_view damage, std::string_view what) {
    if (form_ == DumpForm::table) {
        std::vector<std::string_view> cells;
        for (const DumpValue& value : values) cells.push_back(value.text);
        TableLine(cells);
        if (!damage.empty()) out_ << "  " << what << " damaged: " << damage << '\n';
        return;
    }
    json_.BeginObject();
    for (std::size_t i = 0; i < values.size() && i < columns_.size(); ++i) {
        const DumpValue& value = values[i];
        json_.Key(columns_[i].key);
        switch (value.kind) {
            case DumpValue::Kind::text: json_.String(value.json.value_or(value.text)); break;
            case DumpValue::Kind::number: json_.Number(value.number); break;
            case DumpValue::Kind::flag:
                json_.Bool(value.number != 0);
                if (value.number > 1) json_.Key("stateByte").Number(value.number);
                break;
        }
    }
    if (damage.empty()) {
        json_.Key("damaged").Null();
    } else {
        json_.Key("damaged").String(damage);
    }
    json_.EndObject();
}

void DumpPrinter::End(const std::optional<DumpTrailer>& trailer) {
    if (form_ == DumpForm::table) {
        if (trailer && !trailer->note.empty()) out_ << "  " << trailer->note << '\n';
        return;
    }
    json_.EndArray();
    if (trailer) json_.Key(trailer->key).Number(trailer->number);
    json_.EndObject();
}

void DumpPrinter::WholeFileDamaged(std::string_view shownFile, std::string_view why) {
    if (form_ == DumpForm::table) {
        out_ << shownFile << ": " << why << '\n';
        return;
    }
    json_.BeginObject();
    json_.Key("file").String(shownFile);
    json_.Key("damaged").String(why);
    json_.EndObject();
}

}  // namespace nv
