// What the inspector prints: text from the game's files made safe for a terminal, aligned
// tables, and JSON.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "common/recordfield.h"

namespace nv {

// What is wrong with a stored string whose length byte is more than its field holds; empty when
// nothing is.
std::string StringDamage(std::span<const std::uint8_t> record, FieldSpan field);

// The file opened for reading; nothing, and the reason said on `err`, when it cannot be.
std::optional<std::ifstream> OpenToRead(const std::string& path, std::ostream& err);

// A JSON string literal of UTF-8 text.
std::string JsonString(std::string_view utf8);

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
