#include "tests/failingdisk.h"

#include <sys/stat.h>

namespace nv::test {

FailingReadDisk::FailingReadDisk(const std::string& path, int k, int error) : k_(k), error_(error) {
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

bool FailingReadDisk::FailsNow(int fd) {
    if (open_.count(fd) == 0 || ++reads_ != k_) return false;
    errno = error_;
    return true;
}

ssize_t FailingReadDisk::Read(int fd, void* bytes, std::size_t size) {
    return FailsNow(fd) ? -1 : Disk::Read(fd, bytes, size);
}

ssize_t FailingReadDisk::ReadAt(int fd, void* bytes, std::size_t size, off_t offset) {
    return FailsNow(fd) ? -1 : Disk::ReadAt(fd, bytes, size, offset);
}

int FailingReadDisk::Close(int fd) {
    open_.erase(fd);
    return Disk::Close(fd);
}

}  // namespace nv::test
