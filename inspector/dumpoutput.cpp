#include "inspector/dumpoutput.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "common/cp437.h"

namespace nv {

std::string StringDamage(std::span<const std::uint8_t> record, FieldSpan field) {
    const unsigned length = record[field.offset];
    const std::size_t capacity = field.size - 1;
    if (length <= capacity) return {};
    return "length " + std::to_string(length) + " is more than " + std::to_string(capacity) + "; its " +
           std::to_string(capacity) + " characters are shown";
}

bool OpenToRead(RecordFile& file, const std::string& path, std::ostream& err) {
    if (file.OpenToRead(path) == 0) return true;
    err << "nvdump: cannot read " << path << "\n";
    return false;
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

TextTable::TextTable(std::vector<std::string> header, std::vector<bool> alignRight)
    : header_(std::move(header)), alignRight_(std::move(alignRight)) {}

void TextTable::Add(std::vector<std::string> row) { lines_.push_back({std::move(row), {}}); }

void TextTable::AddNote(std::string note) { lines_.push_back({{}, std::move(note)}); }

void TextTable::Print(std::ostream& out) const {
    std::vector<std::size_t> widths(header_.size());
    const auto widen = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], DisplayWidth(cells[i]));
        }
    };
    widen(header_);
    for (const Line& line : lines_) widen(line.cells);
    const auto print = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string pad(widths[i] - DisplayWidth(cells[i]), ' ');
            if (i > 0) text += "  ";
            text += alignRight_[i] ? pad + cells[i] : cells[i] + (i + 1 < cells.size() ? pad : "");
        }
        out << text << '\n';
    };
    print(header_);
    for (const Line& line : lines_) {
        if (line.cells.empty()) {
            out << "  " << line.note << '\n';
        } else {
            print(line.cells);
        }
    }
}

}  // namespace nv
