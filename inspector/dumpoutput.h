// What the inspector prints: each listing describes its rows once, as values in columns, and a
// printer writes them as an aligned table or as JSON (a row on a line of its own), row by row as
// they are read. Text from the game's files and names from outside are made safe for a terminal
// and for JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/recordfield.h"
#include "exchange/fieldvalue.h"
#include "inspector/dumps.h"

namespace nv {

// What is wrong with a stored string whose length byte is more than its field holds; empty when
// nothing is.
std::string StringDamage(std::span<const std::uint8_t> record, FieldSpan field);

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
    bool journalRefused = false;  // a journal no program applies: the listing ends with 65
};

// A night or an apply left unfinished, or running now, beside a player file (never a
// stream's): the sysop is told before the list.
std::optional<DumpNotice> UnfinishedWork(const std::string& path);
// A listing's status once its notice is told: a journal no program applies is 65, whatever
// the listing found.
int StatusAfter(const std::optional<DumpNotice>& notice, int status);

// Prints one listing, holding nothing back but the line in hand.
class DumpPrinter {
public:
    DumpPrinter(DumpForm form, std::ostream& out, std::span<const DumpColumn> columns)
        : form_(form), out_(out), columns_(columns) {}
    DumpForm Form() const { return form_; }
    // The table's header; JSON's {"file": ..., "<listKey>": [.
    void Begin(std::string_view shownFile, std::string_view listKey, const std::optional<DumpNotice>& notice = std::nullopt);
    // A row, one value per column; a damage found in it is said after it, as what is damaged.
    // `jsonOnly`: members JSON gives the row after the columns.
    void Row(std::span<const ShownValue> values, std::string_view damage, std::string_view what,
             std::span<const std::pair<std::string_view, std::string>> jsonOnly = {});
    void End(const std::optional<DumpTrailer>& trailer = std::nullopt);
    // A file that holds no whole record: the one line, or {"file": ..., "damaged": ...}.
    void WholeFileDamaged(std::string_view shownFile, std::string_view why);

private:
    void TableLine(std::span<const std::string_view> cells);
    DumpForm form_;
    std::ostream& out_;
    std::span<const DumpColumn> columns_;
    bool rowsBegun_ = false;
    // The line in hand and a row's cells, their room kept from one line to the next.
    std::string line_;
    std::vector<std::string_view> cells_;
    std::vector<std::string> members_;  // JSON's "key": of each column
};

// Columns count characters, not bytes.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace nv
