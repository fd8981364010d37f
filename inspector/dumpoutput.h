// What the inspector prints: text from the game's files made safe for a terminal, aligned
// tables, and JSON.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "common/recordfield.h"
#include "common/recordfile.h"

namespace nv {

// What is wrong with a stored string whose length byte is more than its field holds; empty when
// nothing is.
std::string StringDamage(std::span<const std::uint8_t> record, FieldSpan field);

// The file opened for reading only; false, and the reason said on `err`, when it cannot be.
bool OpenToRead(RecordFile& file, const std::string& path, std::ostream& err);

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

// Rows of cells printed in columns as wide as their widest cell; numbers align right.
class TextTable {
public:
    explicit TextTable(std::vector<std::string> header, std::vector<bool> alignRight);
    void Add(std::vector<std::string> row);
    // A line of its own below the row before it, not in the columns.
    void AddNote(std::string note);
    void Print(std::ostream& out) const;

private:
    struct Line {
        std::vector<std::string> cells;
        std::string note;
    };
    std::vector<std::string> header_;
    std::vector<bool> alignRight_;
    std::vector<Line> lines_;
};

// Columns count characters, not bytes.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace nv
