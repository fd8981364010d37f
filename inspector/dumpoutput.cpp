#include "inspector/dumpoutput.h"

#include <algorithm>
#include <ostream>

namespace nv {

std::string StringDamage(std::span<const std::uint8_t> record, FieldSpan field) {
    if (!ShortStringOverflows(record, field)) return {};
    const unsigned length = record[field.offset];
    // The first byte of the field is the length, so a field of 31 bytes holds 30 characters.
    const std::size_t capacity = field.size - 1;
    return "length " + std::to_string(length) + " is more than " + std::to_string(capacity) + "; its " +
           std::to_string(capacity) + " characters are shown";
}

std::size_t DisplayWidth(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // In UTF-8 every byte after a character's first has the form 10xxxxxx. Leaving those out
        // counts code points: "é" is two bytes and counts as 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
    }));
}

namespace {

// A field of CSV (RFC 4180): as it is, or in double quotes, its quotes doubled, where it holds a
// comma, a quote, a line break or a blank at either end. The JSON's value: a string's
// characters (a name with control bytes as the table's glyphs, so that no cell can drive a
// terminal the file is shown on), a number as JSON writes it (which needs no quotes), nothing
// for null.
void AppendCsvField(std::string& line, const ShownValue& shown) {
    const Json& value = shown.json;
    if (!value.is_string()) {
        if (!value.is_null()) AppendJsonText(line, value);
        return;
    }
    std::string_view text = value.get_ref<const std::string&>();
    if (HoldsControlBytes(text)) text = shown.text;
    const bool quoted =
        std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }) ||
        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) line += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
    line += '"';
}

}  // namespace

void DumpPrinter::TableLine(std::span<const std::string_view> cells) {
    line_.clear();
    for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
        const std::size_t width = DisplayWidth(cells[i]);
        const std::size_t pad = width < columns_[i].width ? columns_[i].width - width : 0;
        if (i > 0) line_ += "  ";
        if (columns_[i].alignRight) {
            line_.append(pad, ' ');
            line_ += cells[i];
        } else {
            line_ += cells[i];
            if (i + 1 < cells.size()) line_.append(pad, ' ');
        }
    }
    out_ << (line_ += '\n');
}

void DumpPrinter::Begin(std::string_view shownFile, std::string_view listKey, const std::optional<DumpNotice>& notice) {
    if (form_ == DumpForm::csv) {  // the columns' JSON names; a notice is for the table and JSON
        std::string header;
        for (const DumpColumn& column : columns_) (header += column.key) += ',';
        out_ << header << "damaged\r\n";
        return;
    }
    if (form_ == DumpForm::json) {
        for (const DumpColumn& column : columns_) members_.push_back(std::string("\"").append(column.key).append("\":"));
        out_ << "{\"file\":" << JsonText(shownFile);
        if (notice) {
            Json members = Json::object();
            for (const auto& [key, text] : notice->members) members[std::string(key)] = text;
            out_ << ',' << JsonText(notice->key) << ':' << JsonText(members);
        }
        out_ << ',' << JsonText(listKey) << ":[";
        return;
    }
    if (notice) out_ << notice->line << '\n';
    std::vector<std::string_view> titles;
    for (const DumpColumn& column : columns_) titles.push_back(column.title);
    TableLine(titles);
}

void DumpPrinter::Row(std::span<const ShownValue> values, std::string_view damage, std::string_view what,
                      std::span<const std::pair<std::string_view, std::string>> jsonOnly) {
    if (form_ == DumpForm::table) {
        cells_.clear();
        for (const ShownValue& value : values) cells_.push_back(value.text);
        TableLine(cells_);
        if (!damage.empty()) out_ << "  " << what << " damaged: " << damage << '\n';
        return;
    }
    // A line each, written at once.
    line_.clear();
    if (form_ == DumpForm::csv) {  // the JSON's values, a column each
        for (std::size_t i = 0; i < values.size() && i < columns_.size(); ++i) {
            AppendCsvField(line_, values[i]);
            line_ += ',';
        }
        if (!damage.empty()) AppendCsvField(line_, ShownValue::Text(std::string(damage)));
        out_ << (line_ += "\r\n");
        return;
    }
    // Members in the order given, each once (a row has one flag at most), by the names of the
    // columns and the listings, which have nothing to escape.
    line_ = rowsBegun_ ? ",\n  {" : "\n  {";
    const auto key = [&](std::string_view name) {
        line_ += '"';
        line_ += name;
        line_ += "\":";
    };
    for (std::size_t i = 0; i < values.size() && i < columns_.size(); ++i) {
        line_ += members_[i];
        AppendJsonText(line_, values[i].json);
        line_ += ',';
        if (!values[i].stateByte) continue;
        key("stateByte");
        AppendJsonText(line_, *values[i].stateByte);
        line_ += ',';
    }
    for (const auto& [name, text] : jsonOnly) {
        key(name);
        AppendJsonString(line_, text);
        line_ += ',';
    }
    key("damaged");
    if (damage.empty()) {
        line_ += "null}";
    } else {
        AppendJsonString(line_, damage);
        line_ += '}';
    }
    out_ << line_;
    rowsBegun_ = true;
}

void DumpPrinter::End(const std::optional<DumpTrailer>& trailer) {
    if (form_ == DumpForm::csv) return;  // rows only, as a spreadsheet takes them
    if (form_ == DumpForm::table) {
        if (trailer && !trailer->note.empty()) out_ << "  " << trailer->note << '\n';
        return;
    }
    out_ << (rowsBegun_ ? "\n]" : "]");
    if (trailer) out_ << ',' << JsonText(trailer->key) << ':' << trailer->number;
    out_ << "}\n";
}

void DumpPrinter::WholeFileDamaged(std::string_view shownFile, std::string_view why) {
    if (form_ != DumpForm::json) {
        out_ << shownFile << ": " << why << '\n';
        return;
    }
    out_ << JsonText(Json{{"file", shownFile}, {"damaged", why}}) << '\n';
}

}  // namespace nv
