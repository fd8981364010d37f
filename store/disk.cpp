/*
 * Passes each file operation to its system call through whichever Disk gDisk points at. Calls that
 * a signal can cut short are wrapped in RetryInterrupted; the rest are made once. Callers reach
 * the disk through TheDisk(), and DiskInUse swaps it for a scope.
 */
#include "store/disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "program/ioerror.h"

namespace nv {

int Disk::Open(const std::string& path, int flags) {
    return RetryInterrupted([&] { return ::open(path.c_str(), flags); });
}

// Like read itself, this may give fewer bytes than asked, and 0 at the end of the file; going on
// from there is the caller's part.
ssize_t Disk::Read(int fd, void* bytes, std::size_t size) {
    return RetryInterrupted([&] { return ::read(fd, bytes, size); });
}

ssize_t Disk::ReadAt(int fd, void* bytes, std::size_t size, off_t offset) {
    return RetryInterrupted([&] { return ::pread(fd, bytes, size, offset); });
}

int Disk::Describe(int fd, struct stat& st) { return ::fstat(fd, &st); }

// Not retried: the number may already belong to a file opened by another thread, which a second
// close would shut.
int Disk::Close(int fd) { return ::close(fd); }

ssize_t Disk::WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) {
    return RetryInterrupted([&] { return ::pwrite(fd, bytes, size, offset); });
}

int Disk::Cut(int fd, off_t size) {
    return RetryInterrupted([&] { return ::ftruncate(fd, size); });
}

int Disk::FlushData(int fd) {
    return RetryInterrupted([&] { return ::fdatasync(fd); });
}

int Disk::FlushFile(int fd) {
    return RetryInterrupted([&] { return ::fsync(fd); });
}

int Disk::FlushFolder(const std::string& folder) {
    // A read-only descriptor is enough for fsync, and O_DIRECTORY makes a path that is not a
    // folder fail.
    const int fd = RetryInterrupted([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return -1;
    const int result = RetryInterrupted([&] { return ::fsync(fd); });
    ::close(fd);
    return result;
}

int Disk::Create(const std::string& path, int flags, mode_t mode) {
    return RetryInterrupted([&] { return ::open(path.c_str(), flags | O_CREAT, mode); });
}

// mkostemp writes the chosen name into the string itself, so the template must be changeable and
// end in six Xs.
int Disk::CreateTemporary(std::string& pathTemplate) {
    return RetryInterrupted([&] { return ::mkostemp(pathTemplate.data(), O_CLOEXEC); });
}

int Disk::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

int Disk::Remove(const std::string& path) { return ::unlink(path.c_str()); }

int Disk::Lock(int fd, int how) {
    return RetryInterrupted([&] { return ::flock(fd, how); });
}

int Disk::LockRange(int fd, int command, struct flock& range) {
    return RetryInterrupted([&] { return ::fcntl(fd, command, &range); });
}

namespace {

Disk gSystemDisk;
Disk* gDisk = &gSystemDisk;

}  // namespace

Disk& TheDisk() { return *gDisk; }

// before_ is saved before the body changes gDisk. Only pointers are kept, so the given disk must
// outlive the guard, and nested guards must end in reverse order.
DiskInUse::DiskInUse(Disk& disk) : before_(gDisk) { gDisk = &disk; }

DiskInUse::~DiskInUse() { gDisk = before_; }

}  // namespace nv
