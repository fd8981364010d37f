#include "store/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "store/disk.h"
#include "store/dosname.h"
#include "store/recordfile.h"
#include "program/ioerror.h"
#include "program/runtimeerror.h"

namespace nv {

namespace {

Failure LastFailure() { return FailureOfErrno(errno); }

// The file a path names, its links followed; the path itself when it names nothing yet or a
// link that leads nowhere (writing through the link then creates what it points to).
std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes, flushes and closes; the descriptor is closed whatever happens.
Failed WriteAndClose(int fd, std::span<const std::uint8_t> bytes, bool cut) {
    Failed failed = WriteAllAt(fd, 0, bytes);
    if (!failed && cut && TheDisk().Cut(fd, static_cast<off_t>(bytes.size())) != 0) failed = LastFailure();
    if (!failed && TheDisk().FlushFile(fd) != 0) failed = LastFailure();
    if (TheDisk().Close(fd) != 0 && !failed) failed = LastFailure();
    return failed;
}

Failed RewriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes) {
    const int fd = TheDisk().Create(target, O_WRONLY | O_CLOEXEC | O_NOCTTY, NewFileMode());
    if (fd < 0) return LastFailure();
    return WriteAndClose(fd, bytes, true);
}

// The new file made the old one's in all but its contents; false where it cannot be (a member
// of the file's group, another user's file in a sticky folder), and the file is then rewritten
// in place, keeping them.
bool GiveOwnerAndMode(int fd, const struct stat& old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 && ::fchmod(fd, old.st_mode & 07777) == 0;
}

bool RenameRefused(int error) { return error == EPERM || error == EACCES; }

// The temporary files of this name's saves: "." + the name + "." + six letters or digits.
std::string TemporaryTemplate(const std::string& target) { return FolderOf(target) + "/." + NameOf(target) + ".XXXXXX"; }

bool IsTemporaryOf(const std::string& entry, const std::string& target) {
    const std::string stem = '.' + NameOf(target) + '.';
    if (entry.size() != stem.size() + 6 || entry.compare(0, stem.size(), stem) != 0) return false;
    for (std::size_t i = stem.size(); i < entry.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(entry[i])) == 0) return false;
    }
    return true;
}

// What a save killed half way left beside the file: removed before a new one is made, so that
// a save cut short leaves nothing for good.
void RemoveLeftTemporaries(const std::string& target) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), error)) {
        const std::string name = entry.path().filename().string();
        if (IsTemporaryOf(name, target) && entry.is_regular_file(error)) TheDisk().Remove(entry.path().string());
    }
}

}  // namespace

Failed ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string target = ResolvedPath(path);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (const char* kind = EntryKindOf(old.st_mode)) return Failure{std::string("it is ") + kind, kErrorAccessDenied};
        if (ReadOnlyByMode(old.st_mode)) return Failure{"it is read-only", kErrorAccessDenied};
        if (::access(target.c_str(), W_OK) != 0) return LastFailure();
    }
    struct stat link;
    if (!exists && ::lstat(path.c_str(), &link) == 0) return RewriteInPlace(path, bytes);  // a dangling link

    RemoveLeftTemporaries(target);
    std::string temporary = TemporaryTemplate(target);
    const int fd = TheDisk().CreateTemporary(temporary);
    if (fd < 0) {
        if (exists) return RewriteInPlace(target, bytes);  // the folder takes no new file
        return errno == ENOENT ? Failure{"its folder does not exist", kErrorPathNotFound} : LastFailure();
    }
    if (exists ? !GiveOwnerAndMode(fd, old) : ::fchmod(fd, NewFileMode()) != 0) {
        TheDisk().Close(fd);
        TheDisk().Remove(temporary);
        if (exists) return RewriteInPlace(target, bytes);
        return LastFailure();
    }
    Failed failed = WriteAndClose(fd, bytes, false);
    int renameErrno = 0;
    if (!failed && TheDisk().Rename(temporary, target) != 0) {
        renameErrno = errno;
        failed = FailureOfErrno(renameErrno);
    }
    if (failed) {
        TheDisk().Remove(temporary);
        // A folder that lets no file be replaced here (sticky) may still let this one be written.
        return exists && RenameRefused(renameErrno) ? RewriteInPlace(target, bytes) : failed;
    }
    // The rename itself reaches the disk with the folder.
    TheDisk().FlushFolder(FolderOf(target));
    return std::nullopt;
}

Failed WriteFileLike(const std::string& path, std::span<const std::uint8_t> bytes, const JournalOwner& owner) {
    const int fd = CreateLike(path, owner);
    if (fd < 0) return LastFailure();
    Failed failed = WriteAllAt(fd, 0, bytes);
    if (!failed && TheDisk().FlushFile(fd) != 0) failed = LastFailure();
    TheDisk().Close(fd);
    if (failed) TheDisk().Remove(path);
    return failed;
}

Failed ReplaceFileLike(const std::string& path, std::span<const std::uint8_t> bytes, const JournalOwner& owner) {
    const std::string target = ResolvedPath(path);
    // One writer at a time (the night's lock), so one fixed name serves; one a run killed while
    // it wrote left goes first.
    const std::string temporary = FolderOf(target) + "/." + NameOf(target) + ".new";
    TheDisk().Remove(temporary);
    if (Failed failed = WriteFileLike(temporary, bytes, owner)) return failed;
    if (TheDisk().Rename(temporary, target) != 0) {
        const Failure failure = LastFailure();
        TheDisk().Remove(temporary);
        return failure;
    }
    TheDisk().FlushFolder(FolderOf(target));
    return std::nullopt;
}

}  // namespace nv
