/*
 * Knows one file by its device and inode, follows its descriptors from Open to Close, and asks the
 * chosen rule at each of their reads whether to fail or go on to the system.
 */
#include "tests/failingdisk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace nv::test {

ReadChoice KthRead(int k) {
    return [k](int n, std::int64_t, std::size_t) { return n == k; };
}

ReadChoice ReadsOfBytes(std::int64_t from, std::int64_t to) {
    return [from, to](int, std::int64_t offset, std::size_t size) {
        // With `from` 512 and `to` 1024, a read of 512 bytes at 0 passes and one of 513 fails.
        return offset < to && offset + static_cast<std::int64_t>(size) > from;
    };
}

FailingReadDisk::FailingReadDisk(const std::string& path, ReadChoice fails, int error)
    : fails_(std::move(fails)), error_(error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

int FailingReadDisk::Open(const std::string& path, int flags) {
    const int fd = Disk::Open(path, flags);
    struct stat st;
    if (fd >= 0 && Disk::Describe(fd, st) == 0 && st.st_dev == device_ && st.st_ino == inode_) open_.insert(fd);
    return fd;
}

bool FailingReadDisk::FailsNow(int fd, std::int64_t offset, std::size_t size) {
    // Reads of other files stop at the first test and leave the count alone; a failed read still
    // counts.
    if (open_.count(fd) == 0 || !fails_(++reads_, offset, size)) return false;
    errno = error_;
    return true;
}

ssize_t FailingReadDisk::Read(int fd, void* bytes, std::size_t size) {
    // A failed read leaves the file position where it was.
    return FailsNow(fd, ::lseek(fd, 0, SEEK_CUR), size) ? -1 : Disk::Read(fd, bytes, size);
}

ssize_t FailingReadDisk::ReadAt(int fd, void* bytes, std::size_t size, off_t offset) {
    return FailsNow(fd, offset, size) ? -1 : Disk::ReadAt(fd, bytes, size, offset);
}

int FailingReadDisk::Close(int fd) {
    // Forgotten before the close, as the system may then reuse the number for another file.
    open_.erase(fd);
    return Disk::Close(fd);
}

}  // namespace nv::test
