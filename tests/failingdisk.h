// A failing read without a tracer: the disk in use, for as long as it lives, fails the reads of
// one file that a test chooses with the error given, as a disk that cannot give a sector back
// does; every other call goes to the system.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "store/disk.h"

namespace nv::test {

// Whether a read of the file fails: its number among the file's reads (from 1, across all its
// opens), where it begins in the file and how many bytes it asks for.
using ReadChoice = std::function<bool(int k, std::int64_t offset, std::size_t size)>;

// The k-th read.
ReadChoice KthRead(int k);
// Every read that asks for a byte from `from` up to `to`: a sector that cannot be read.
ReadChoice ReadsOfBytes(std::int64_t from, std::int64_t to);

class FailingReadDisk : public Disk {
public:
    // The file at `path` (there now).
    FailingReadDisk(const std::string& path, ReadChoice fails, int error = EIO);

    int Open(const std::string& path, int flags) override;
    ssize_t Read(int fd, void* bytes, std::size_t size) override;
    ssize_t ReadAt(int fd, void* bytes, std::size_t size, off_t offset) override;
    int Close(int fd) override;

private:
    // Whether this read of `fd` is one to fail (errno set then).
    bool FailsNow(int fd, std::int64_t offset, std::size_t size);

    dev_t device_ = 0;
    ino_t inode_ = 0;
    ReadChoice fails_;
    int error_;
    int reads_ = 0;
    std::set<int> open_;  // the file's descriptors
    DiskInUse inUse_{*this};
};

}  // namespace nv::test
