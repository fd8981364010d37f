/*
 * Writes a listing in one of two forms chosen at construction. Callers use Begin, then Row for
 * each record, then End; WholeFileDamaged stands alone in place of all three. In JSON the calls
 * write consecutive pieces of one object, so leaving one out or changing their order breaks the
 * document. The table form pads its cells by DisplayWidth and puts damage and trailer notes on
 * indented lines of their own.
 */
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

void DumpPrinter::TableLine(std::span<const std::string_view> cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
        const std::size_t width = DisplayWidth(cells[i]);
        // The comparison comes before the subtraction because the sizes are unsigned: a cell of 7
        // in a column of 5 gets no padding instead of a huge count.
        const std::string pad(width < columns_[i].width ? columns_[i].width - width : 0, ' ');
        if (i > 0) line += "  ";
        if (columns_[i].alignRight) {
            line += pad;
            line += cells[i];
        } else {
            line += cells[i];
            // The last cell is not padded, so a left-aligned last column leaves no spaces at the
            // end of the line.
            if (i + 1 < cells.size()) line += pad;
        }
    }
    out_ << line << '\n';
}

void DumpPrinter::Begin(std::string_view shownFile, std::string_view listKey, const std::optional<DumpNotice>& notice) {
    if (form_ == DumpForm::json) {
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
        std::vector<std::string_view> cells;
        for (const ShownValue& value : values) cells.push_back(value.text);
        TableLine(cells);
        if (!damage.empty()) out_ << "  " << what << " damaged: " << damage << '\n';
        return;
    }
    Json row = Json::object();
    for (std::size_t i = 0; i < values.size() && i < columns_.size(); ++i) {
        row[std::string(columns_[i].key)] = values[i].json;
        // A value that carries a state byte adds this member beside its own column. The key is
        // fixed, so a second such value in the row would replace the first.
        if (values[i].stateByte) row["stateByte"] = *values[i].stateByte;
    }
    for (const auto& [key, text] : jsonOnly) row[std::string(key)] = text;
    // The member is present in every row: null when nothing is wrong, otherwise the text.
    row["damaged"] = damage.empty() ? Json() : Json(damage);
    // The separator is written before a row, not after it, since the printer cannot know whether
    // another follows. The first row gets only the line break.
    out_ << (rowsBegun_ ? ",\n  " : "\n  ") << JsonText(row);
    rowsBegun_ = true;
}

void DumpPrinter::End(const std::optional<DumpTrailer>& trailer) {
    if (form_ == DumpForm::table) {
        if (trailer && !trailer->note.empty()) out_ << "  " << trailer->note << '\n';
        return;
    }
    // An empty list closes on the same line as "[]".
    out_ << (rowsBegun_ ? "\n]" : "]");
    if (trailer) out_ << ',' << JsonText(trailer->key) << ':' << trailer->number;
    out_ << "}\n";
}

void DumpPrinter::WholeFileDamaged(std::string_view shownFile, std::string_view why) {
    if (form_ == DumpForm::table) {
        out_ << shownFile << ": " << why << '\n';
        return;
    }
    out_ << JsonText(Json{{"file", shownFile}, {"damaged", why}}) << '\n';
}

}  // namespace nv
