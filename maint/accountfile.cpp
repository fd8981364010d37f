#include "accountfile.h"

#include <algorithm>

#include "runtimeerror.h"

namespace nv {

namespace {
constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(AccountRecord::kSize);
}

bool AccountFile::Open(const std::string& path) {
    count_ = 0;
    if (file_.OpenExisting(path) != 0) return false;
    count_ = std::max<std::int64_t>(file_.Size(), 0) / kRecordSize;
    return true;
}

bool AccountFile::ReadRecord(std::int64_t n, AccountRecord& record) const {
    return n >= 0 && n < count_ && file_.Read(n * kRecordSize, record.bytes) == 0;
}

int AccountFile::WriteRecord(std::int64_t n, const AccountRecord& record) {
    if (n < 0 || n >= count_) return kErrorDiskWrite;
    return file_.Write(n * kRecordSize, record.bytes);
}

}  // namespace nv
