/*
 * Names the copies kept beside the account file and writes them. The bytes go to a temporary name
 * in the same folder, are flushed, and take their final name by a rename, so a run stopped midway
 * leaves no half-written file under that name. KeepCopy replaces a single file, while
 * KeepNightCopy also moves the older numbers up. An empty Failed means success.
 */
#include "data/backups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "data/disk.h"
#include "data/dosname.h"
#include "data/recordfile.h"
#include "data/shortstring.h"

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
    // lstat does not follow links, so a link to nothing still counts as there.
    return ::lstat(path.c_str(), &st) == 0;
}

// The copy under its temporary name: written, given USER.NRV's owner, group and mode, flushed.
Failed WriteCopy(const std::string& temporary, std::span<const std::uint8_t> bytes, const JournalOwner& owner) {
    const int fd = CreateLike(temporary, owner);
    if (fd < 0) return FailureOfErrno(errno);
    Failed failed = WriteAllAt(fd, 0, bytes);
    // The flush comes before the caller's rename, and errno is read before close can change it.
    if (!failed && TheDisk().FlushFile(fd) != 0) failed = FailureOfErrno(errno);
    ::close(fd);
    if (failed) TheDisk().Remove(temporary);
    return failed;
}

}  // namespace

std::optional<int> BackupNumberOf(const std::string& path) {
    const std::string name = UpperStr(NameOf(path));
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The length is tested first, so that name[6] and name[7] exist. For user.n03 the sum below is
    // 0 * 10 + 3 = 3.
    if (name.size() != 8 || !name.starts_with("USER.N") || !digit(name[6]) || !digit(name[7])) return std::nullopt;
    return (name[6] - '0') * 10 + (name[7] - '0');
}

std::string RestoreUndoPath(const std::string& accountPath) {
    const std::string folder = FolderOf(accountPath);
    return (folder == "." ? std::string() : folder + "/") + "USER.R01";
}

Failed KeepCopy(const std::string& path, std::span<const std::uint8_t> bytes, const JournalOwner& owner) {
    const std::string temporary = FolderOf(path) + "/." + NameOf(path) + ".new";
    TheDisk().Remove(temporary);  // one a run stopped while it wrote it left
    if (Failed failed = WriteCopy(temporary, bytes, owner)) return failed;
    Failed failed;
    if (TheDisk().Rename(temporary, path) != 0) {
        // Taken before Remove, which may set errno anew.
        failed = FailureOfErrno(errno);
        TheDisk().Remove(temporary);
    }
    TheDisk().FlushFolder(FolderOf(path));
    return failed;
}

Failed KeepNightCopy(const std::string& accountPath, std::span<const std::uint8_t> bytes, const JournalOwner& owner,
                     int keep) {
    if (keep <= 0) return std::nullopt;
    const std::string temporary = FolderOf(accountPath) + "/.USER.N01.new";
    TheDisk().Remove(temporary);  // one a night stopped while it wrote it left
    if (Failed failed = WriteCopy(temporary, bytes, owner)) return failed;
    // The new copy is already complete here, so a full disk has made the call fail before an older
    // night is touched.
    if (Exists(BackupPath(accountPath, 1))) {
        TheDisk().Remove(BackupPath(accountPath, keep));
        // Highest number first, so that no move lands on a copy still waiting to be moved. With
        // keep 3, N03 is removed, N02 becomes N03 and N01 becomes N02; a missing number is
        // skipped.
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
