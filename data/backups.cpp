#include "data/backups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "data/disk.h"
#include "data/dosname.h"
#include "data/filereplace.h"
#include "data/recordfile.h"

namespace nv {

std::string BackupPath(const std::string& accountPath, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "USER.N%02d", n);
    const std::string folder = FolderOf(accountPath);
    return (folder == "." ? std::string() : folder + "/") + name;
}

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

Failed KeepNightCopy(const std::string& accountPath, std::span<const std::uint8_t> bytes, const JournalOwner& owner,
                     int keep) {
    if (keep <= 0) return std::nullopt;
    const std::string temporary = FolderOf(accountPath) + "/.USER.N01.new";
    TheDisk().Remove(temporary);  // one a night stopped while it wrote it left
    if (Failed failed = WriteFileLike(temporary, bytes, owner)) return failed;
    if (Exists(BackupPath(accountPath, 1))) {
        TheDisk().Remove(BackupPath(accountPath, keep));
        for (int n = keep - 1; n >= 1; --n) {
            if (Exists(BackupPath(accountPath, n))) TheDisk().Rename(BackupPath(accountPath, n), BackupPath(accountPath, n + 1));
        }
    }
    Failed failed;
    if (TheDisk().Rename(temporary, BackupPath(accountPath, 1)) != 0) {
        failed = FailureOfErrno(errno);
        TheDisk().Remove(temporary);
    }
    TheDisk().FlushFolder(FolderOf(accountPath));
    return failed;
}

}  // namespace nv
