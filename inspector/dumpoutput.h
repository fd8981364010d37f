// What the inspector prints: each listing describes its rows once, as values in columns, and a
// printer writes them as an aligned table or as JSON, row by row as they are read. Text from the
// game's files and names from outside are made safe for a terminal and for JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/fielddescription.h"
#include "data/recordfield.h"
#include "inspector/dumps.h"

namespace nv {

// What is wrong with a stored string whose length byte is more than its field holds; empty when
// nothing is.
std::string StringDamage(std::span<const std::uint8_t> record, FieldSpan field);

// A JSON string literal of UTF-8 text.
std::string JsonString(std::string_view utf8);

// JSON written as it goes, the commas and the nesting kept by the writer: a value is begun and
// ended, members are named with Key. The inspector's shape: an array's elements each on a line
// of their own, everything else on one line; a finished document ends with a line end.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}
    void BeginObject() { Begin('{', false); }
    void EndObject() { End('}'); }
    void BeginArray() { Begin('[', true); }
    void EndArray() { End(']'); }
    // The name of the member whose value comes next.
    JsonWriter& Key(std::string_view name);
    void String(std::string_view utf8);
    void Number(std::int64_t n);
    void Bool(bool b);
    void Null();

private:
    struct Level {
        bool array;
        bool empty = true;
    };
    void BeforeValue();
    void Begin(char bracket, bool array);
    void End(char bracket);
    std::ostream& out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// One value of a row: the text the table shows, and what JSON makes of it.
struct DumpValue {
    enum class Kind { text, number, flag };
    static DumpValue Text(std::string utf8) { return {Kind::text, std::move(utf8), 0, std::nullopt}; }
    // A name of the game's (code page 437): its glyphs in the table; in JSON its control bytes
    // as JSON's own escapes ("\u001b"), so that the name comes back exactly.
    static DumpValue Name(std::string_view cp437);
    static DumpValue Number(std::int64_t n) { return {Kind::number, std::to_string(n), n, std::nullopt}; }
    // A flag's state byte: "no" for 0, "yes" for 1, and "yes (state byte N)" for the others,
    // which JSON gives as true with the byte beside it.
    static DumpValue Flag(std::uint8_t state);
    Kind kind;
    std::string text;
    std::int64_t number;
    std::optional<std::string> json;  // JSON's text where it is not the table's
};

// A field's value in a record: numbers as numbers, flags by their state byte, texts and amounts
// as text in the programs' own forms (an amount at its field's decimals).
DumpValue FieldValue(std::span<const std::uint8_t> record, const FieldDescription& field);

// A column of a listing: its title in the table, its member in JSON, and its width in the table
// from the record's layout (a wider value widens its own line only).
struct DumpColumn {
    std::string_view title;
    std::string_view key;
    std::size_t width;
    bool alignRight;
};

// A member after the list, and the note the table gives it (none when empty).
struct DumpTrailer {
    std::string_view key;
    std::int64_t number;
    std::string note;
};

// Something to know before the list (a night left unfinished): a line above the table, or a
// member of JSON's object with the members given, each a text.
struct DumpNotice {
    std::string_view key;
    std::string line;
    std::vector<std::pair<std::string_view, std::string>> members;
};

// Prints one listing, holding nothing back but the line in hand.
class DumpPrinter {
public:
    DumpPrinter(DumpForm form, std::ostream& out, std::span<const DumpColumn> columns)
        : form_(form), out_(out), json_(out), columns_(columns) {}
    // The table's header; JSON's {"file": ..., "<listKey>": [.
    void Begin(std::string_view shownFile, std::string_view listKey, const std::optional<DumpNotice>& notice = std::nullopt);
    // A row, one value per column; a damage found in it is said after it, as what is damaged.
    void Row(std::span<const DumpValue> values, std::string_view damage, std::string_view what);
    void End(const std::optional<DumpTrailer>& trailer = std::nullopt);
    // A file that holds no whole record: the one line, or {"file": ..., "damaged": ...}.
    void WholeFileDamaged(std::string_view shownFile, std::string_view why);

private:
    void TableLine(std::span<const std::string_view> cells);
    DumpForm form_;
    std::ostream& out_;
    JsonWriter json_;
    std::span<const DumpColumn> columns_;
};

// Columns count characters, not bytes.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace nv
