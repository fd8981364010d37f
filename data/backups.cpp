#include "data/backups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "data/disk.h"
#include "data/dosname.h"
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

// The copy under its temporary name: written, given USER.NRV's owner, group and mode, flushed.
bool WriteCopy(const std::string& temporary, std::span<const std::uint8_t> bytes, const JournalOwner& owner) {
    const int fd = CreateLike(temporary, owner);
    if (fd < 0) return false;
    const bool written = WriteAllAt(fd, 0, bytes) == 0 && TheDisk().FlushFile(fd) == 0;
    ::close(fd);
    if (!written) TheDisk().Remove(temporary);
    return written;
}

}  // namespace

bool KeepNightCopy(const std::string& accountPath, std::span<const std::uint8_t> bytes, const JournalOwner& owner,
                   int keep) {
    if (keep <= 0) return true;
    const std::string temporary = FolderOf(accountPath) + "/.USER.N01.new";
    TheDisk().Remove(temporary);  // one a night stopped while it wrote it left
    if (!WriteCopy(temporary, bytes, owner)) return false;
    if (Exists(BackupPath(accountPath, 1))) {
        TheDisk().Remove(BackupPath(accountPath, keep));
        for (int n = keep - 1; n >= 1; --n) {
            if (Exists(BackupPath(accountPath, n))) TheDisk().Rename(BackupPath(accountPath, n), BackupPath(accountPath, n + 1));
        }
    }
    const bool renamed = TheDisk().Rename(temporary, BackupPath(accountPath, 1)) == 0;
    if (!renamed) TheDisk().Remove(temporary);
    TheDisk().FlushFolder(FolderOf(accountPath));
    return renamed;
}

}  // namespace nv
