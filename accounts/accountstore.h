// USER.NRV as the account editor holds it: open for the whole run, read a record at a time, and
// written only by a save, one record in place under the nightly run's lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "data/recordfile.h"
#include "maint/accountrecord.h"

namespace nv {

enum class SaveOutcome {
    saved,
    readOnly,  // the file may not be written (ReadOnlyWhy says why)
    inUse,     // a night held the file for all of the wait
    changed,   // the record is no longer what the form was opened on: nothing was written
};

class AccountStore {
public:
    // Opens the file for reading and writing, or for reading only where it may not be written.
    // False, with the reason in `why`, when it cannot be read at all.
    bool Open(const std::string& path, std::string& why);
    bool ReadOnly() const { return !readOnlyWhy_.empty(); }
    // "it is read-only (its mode has no write permission bit)", "it is on a read-only file system"...
    const std::string& ReadOnlyWhy() const { return readOnlyWhy_; }
    // The whole records the file holds now.
    std::int64_t Count() const;
    // False when record n is not there whole.
    bool Read(std::int64_t n, AccountRecord& record) const;
    // `edited` over record n, if the record still holds `loaded`: under the nightly run's lock,
    // waited for up to `wait`, taken only for the write, and on the disk before this returns. A
    // write that fails ends the program with its run-time error.
    SaveOutcome Save(std::int64_t n, const AccountRecord& loaded, const AccountRecord& edited,
                     std::chrono::milliseconds wait);

private:
    RecordFile file_;
    std::string readOnlyWhy_;
};

}  // namespace nv
