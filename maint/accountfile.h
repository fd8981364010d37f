// "USER.NRV": whole 308-byte records and nothing else. A file that cannot be opened for reading
// and writing holds no records for us; a tail shorter than a record is never touched.
#pragma once

#include <cstdint>
#include <string>

#include "accountrecord.h"
#include "recordfile.h"

namespace nv {

class AccountFile {
public:
    // False when the file cannot be opened for reading and writing; it then has no records.
    bool Open(const std::string& path);
    // Whole records, taken once at opening. Kept wide: a file past 32,767 records is serviced
    // whole rather than looking empty.
    std::int64_t RecordCount() const { return count_; }
    // False when the record did not come whole; the buffer must then not be written back.
    bool ReadRecord(std::int64_t n, AccountRecord& record) const;
    // The 308 bytes over record n, in the file at once; 0, or the error number of a write that
    // failed (101 for a full disk), which may have written part of the record.
    int WriteRecord(std::int64_t n, const AccountRecord& record);

private:
    RecordFile file_;
    std::int64_t count_ = 0;
};

}  // namespace nv
