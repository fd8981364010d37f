// The account list: a row per record with nvdump's columns and number forms, the focus, the
// rows in view, and the search by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "store/accountfile.h"

namespace nv {

enum class ListAction { none, open, leave };

class AccountList {
public:
    explicit AccountList(const AccountFile& file) : file_(file) {}

    // The whole list screen, with the records as the file holds them now.
    void Draw(Screen& screen);
    // Moves the focus, searches, or tells the run to open the focused account or to leave.
    ListAction HandleKey(Console& console, const Key& key);
    // The focused account's record number (the file's, whatever the order of the rows).
    std::int64_t Focus() const { return count_ == 0 ? 0 : order_[static_cast<std::size_t>(focus_)]; }
    // The focused account's record as the list shows it, which its form must find in the file.
    const AccountRecord* FocusedRecord() const { return count_ == 0 ? nullptr : &At(Focus()); }
    // The column the rows are sorted by (Ctrl+O, a title clicked); -1 for the file's order.
    int SortColumn() const { return sortColumn_; }
    // The file read again at the next draw or key, whatever its stamp says.
    void ReadAgain() { stamp_ = {}; }
    // A line for the status row until the next key ("Account 12 saved.").
    void SetNotice(std::string notice) { notice_ = std::move(notice); }

    // The list's rows on a screen of `screenRows` rows, which takes the display's whole height:
    // the accounts below the column titles, the frame's bottom, the status row and the keys.
    static constexpr int kFirstRow = 3;
    struct Rows {
        int accounts, frameBottom, status, keys;
    };
    static constexpr Rows RowsOf(int screenRows) {
        return {screenRows - 2 - kFirstRow, screenRows - 2, screenRows - 1, screenRows};
    }

private:
    // To a row, by its place in the order shown.
    void MoveTo(std::int64_t position);
    // The rows in the file's order, or by a column's values: by the same column again, the
    // other way round. Numbers come largest first, names from A.
    void SortBy(int column);
    void Order();
    ListAction Open();
    // The next account from the focus on, round to the first, whose name holds the search.
    bool FindFromFocus();
    std::string StatusLine(const AccountRecord* focused) const;
    void TypeRecordNumber(Console& console, const Key& key);
    void FindNext(Console& console);

    // The records as the file holds them now: read again only when the file has changed since,
    // so that a key is answered within a frame on the largest file. True when the focused row
    // now shows another record, or the same one changed: Enter then opens nothing unseen.
    bool Refresh();
    const AccountRecord& At(std::int64_t n) const { return records_[static_cast<std::size_t>(n)]; }

    const AccountFile& file_;
    std::vector<AccountRecord> records_;
    std::vector<std::string> lowerNames_;  // the records' names in small letters, for a sort by name
    AccountFile::Stamp stamp_;
    std::int64_t count_ = 0;
    std::vector<std::int64_t> order_;  // the record shown at each row's place
    int sortColumn_ = -1;              // the file's order
    bool reversed_ = false;
    std::int64_t focus_ = 0;  // places in the order shown
    std::int64_t top_ = 0;
    Rows rows_ = RowsOf(Screen::kHeight);  // as last drawn
    std::string search_;  // code page 437, as typed
    bool searchFailed_ = false;
    std::string lastSearch_;  // for Ctrl+N, after the search has been cleared
    bool focusChanged_ = false;  // by the file read again for this key
    bool goingTo_ = false;    // a record's number is being typed (Ctrl+G)
    std::string goTo_;
    std::string notice_;
};

}  // namespace nv
