// "USER.NRV": whole 308-byte records and nothing else. A file that cannot be opened for reading
// and writing holds no records for us; a tail shorter than a record is never touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/recordfile.h"
#include "maint/accountrecord.h"

namespace nv {

enum class AccountFileOpening {
    opened,
    missing,       // no such file
    danglingLink,  // a symbolic link to nothing
    notAFile,      // a FIFO, a socket, a device or a folder, never opened (EntryKind says which)
    readOnly,      // no write permission bit for anyone: left alone, whoever runs the program
    cannotOpen,    // there, but not to be opened (OpenErrno says why)
    inUse,         // another run holds it
};

class AccountFile {
public:
    // Opens the existing file for reading and writing and takes the lock that keeps any other
    // run off it until this program ends. Anything but `opened` leaves no records.
    AccountFileOpening Open(const std::string& path);
    // Reads the whole file under a brief shared lock, so that no night is seen half done, and
    // lets it go at once: the records are then served from memory and never written.
    AccountFileOpening OpenCopy(const std::string& path);
    // The operating system's error of an opening that failed.
    int OpenErrno() const { return openErrno_; }
    // What the entry is when it is no file: "a FIFO", "a folder"...
    const char* EntryKind() const { return EntryKindOf(entryMode_); }
    // The file's size in bytes as opened.
    std::int64_t Size() const { return size_; }
    // Whole records, taken once at opening. Kept wide: a file past 32,767 records is serviced
    // whole rather than looking empty.
    std::int64_t RecordCount() const { return size_ / static_cast<std::int64_t>(AccountRecord::kSize); }
    // 0, or the error number of a record that did not come whole (100 for a file now shorter
    // than its count); the buffer must then not be written back.
    int ReadRecord(std::int64_t n, AccountRecord& record) const;
    // The 308 bytes over record n, in the file at once; 0, or the error number of a write that
    // failed (101 for a full disk), which may have written part of the record. A copy takes
    // no writes.
    int WriteRecord(std::int64_t n, const AccountRecord& record);
    // What was written since the last flush is on the disk; 0, or 101 when it is not.
    int Flush();

private:
    AccountFileOpening Examine(const std::string& path, bool forWriting);
    RecordFile file_;
    std::int64_t size_ = 0;
    int openErrno_ = 0;
    unsigned entryMode_ = 0;
    bool isCopy_ = false;
    std::vector<std::uint8_t> copy_;
    bool unflushed_ = false;
};

}  // namespace nv
