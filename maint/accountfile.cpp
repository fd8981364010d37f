/*
 * Gives numbered access to the whole records of an account file, in one of two ways. Open keeps
 * the file open under an exclusive lock and passes reads and writes through to it. OpenCopy takes
 * the records into memory under a shared lock and closes the file. Both call Examine first, and
 * the size they record fixes the range of record numbers that ReadRecord and WriteRecord accept.
 */
#include "maint/accountfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "program/runtimeerror.h"

namespace nv {

namespace {
constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(AccountRecord::kSize);

AccountFileOpening Failed(int error, AccountFileOpening ifMissing) {
    return error == ENOENT ? ifMissing : AccountFileOpening::cannotOpen;
}
}  // namespace

// Tells from the entry itself, before it is opened, what the file is: a FIFO or a device is
// never opened (an open may block, or act on the device), and a link to nothing is no file.
AccountFileOpening AccountFile::Examine(const std::string& path, bool forWriting) {
    // Cleared first, so an opening that fails leaves a record count of 0 and every record number
    // is refused.
    size_ = 0;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        openErrno_ = errno;
        return Failed(openErrno_, AccountFileOpening::missing);
    }
    // stat overwrites what lstat found, so for a link the checks below judge its target.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        openErrno_ = errno;
        return Failed(openErrno_, AccountFileOpening::danglingLink);
    }
    entryMode_ = st.st_mode;
    if (!S_ISREG(st.st_mode)) return AccountFileOpening::notAFile;
    if (forWriting && ReadOnlyByMode(st.st_mode)) return AccountFileOpening::readOnly;
    return AccountFileOpening::opened;
}

AccountFileOpening AccountFile::Open(const std::string& path) {
    if (const auto found = Examine(path, true); found != AccountFileOpening::opened) return found;
    // The entry may vanish after Examine has seen it, so an ENOENT here still means missing.
    if (file_.OpenExisting(path) != 0) {
        openErrno_ = errno;  // as the failed open left it
        return Failed(openErrno_, AccountFileOpening::missing);
    }
    if (!file_.TryLock(LockKind::exclusive)) {
        file_.Close();
        return AccountFileOpening::inUse;
    }
    // A size that cannot be had (negative) counts as an empty file.
    size_ = std::max<std::int64_t>(file_.Size(), 0);
    return AccountFileOpening::opened;
}

AccountFileOpening AccountFile::OpenCopy(const std::string& path) {
    isCopy_ = true;
    if (const auto found = Examine(path, false); found != AccountFileOpening::opened) return found;
    if (file_.OpenToRead(path) != 0) {
        openErrno_ = errno;
        return Failed(openErrno_, AccountFileOpening::missing);
    }
    if (!file_.TryLock(LockKind::shared)) {
        file_.Close();
        return AccountFileOpening::inUse;
    }
    // The whole records as they are now, under the lock.
    size_ = std::max<std::int64_t>(file_.Size(), 0);
    // The division in RecordCount drops a tail: of 700 bytes, 2 records or 616 bytes are read,
    // while Size still says 700.
    copy_.resize(static_cast<std::size_t>(RecordCount() * kRecordSize));
    const int error = file_.Read(0, copy_);
    file_.Close();
    if (error != 0) {
        copy_.clear();
        // The count must return to 0 along with the emptied copy, or ReadRecord would copy from
        // memory that is not there.
        size_ = 0;
        openErrno_ = EIO;
        return AccountFileOpening::cannotOpen;
    }
    return AccountFileOpening::opened;
}

int AccountFile::ReadRecord(std::int64_t n, AccountRecord& record) const {
    if (n < 0 || n >= RecordCount()) return kErrorDiskRead;
    if (isCopy_) {
        std::memcpy(record.bytes.data(), copy_.data() + n * kRecordSize, record.bytes.size());
        return 0;
    }
    return file_.Read(n * kRecordSize, record.bytes);
}

int AccountFile::WriteRecord(std::int64_t n, const AccountRecord& record) {
    if (n < 0 || n >= RecordCount()) return kErrorDiskWrite;
    // A copy reports success and changes nothing, so a caller can run the same steps on it; a
    // record number out of range is still an error.
    if (isCopy_) return 0;
    // Set before the write, because one that fails may already have changed part of the record.
    unflushed_ = true;
    return file_.Write(n * kRecordSize, record.bytes);
}

int AccountFile::Flush() {
    // With nothing written there is nothing to flush; this holds for a copy too, since its writes
    // return before the mark is set.
    if (!unflushed_) return 0;
    unflushed_ = false;
    return file_.Flush();
}

}  // namespace nv
