// A failing read without a tracer: the disk in use, for as long as it lives, fails the k-th read
// (read or pread) of one file with the error given, as a disk that cannot give a sector back
// does; every other call goes to the system.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <set>
#include <string>

#include "store/disk.h"

namespace nv::test {

class FailingReadDisk : public Disk {
public:
    // The file at `path` (there now), its reads counted from 1 across all its opens.
    FailingReadDisk(const std::string& path, int k, int error = EIO);

    int Open(const std::string& path, int flags) override;
    ssize_t Read(int fd, void* bytes, std::size_t size) override;
    ssize_t ReadAt(int fd, void* bytes, std::size_t size, off_t offset) override;
    int Close(int fd) override;

private:
    // Whether this read of `fd` is the one to fail (errno set then).
    bool FailsNow(int fd);

    dev_t device_ = 0;
    ino_t inode_ = 0;
    int k_, error_;
    int reads_ = 0;
    std::set<int> open_;  // the file's descriptors
    DiskInUse inUse_{*this};
};

}  // namespace nv::test
