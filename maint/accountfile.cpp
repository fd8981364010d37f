#include "maint/accountfile.h"

#include <algorithm>
#include <cerrno>

#include "common/runtimeerror.h"

namespace nv {

namespace {
constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(AccountRecord::kSize);
}

AccountFileOpening AccountFile::Open(const std::string& path) {
    size_ = 0;
    if (file_.OpenExisting(path) != 0) {
        openErrno_ = errno;  // as the failed open left it
        return openErrno_ == ENOENT ? AccountFileOpening::missing : AccountFileOpening::cannotOpen;
    }
    if (!file_.TryLockExclusive()) {
        file_.Close();
        return AccountFileOpening::inUse;
    }
    size_ = std::max<std::int64_t>(file_.Size(), 0);
    return AccountFileOpening::opened;
}

int AccountFile::ReadRecord(std::int64_t n, AccountRecord& record) const {
    if (n < 0 || n >= RecordCount()) return kErrorDiskRead;
    return file_.Read(n * kRecordSize, record.bytes);
}

int AccountFile::WriteRecord(std::int64_t n, const AccountRecord& record) {
    if (n < 0 || n >= RecordCount()) return kErrorDiskWrite;
    return file_.Write(n * kRecordSize, record.bytes);
}

}  // namespace nv
