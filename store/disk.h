// The disk behind one seam: every call on the files of the store (an open, a read, what an open
// file is, a close; a write at an offset, a cut, a flush of a file or of a folder, a file made,
// renamed or removed, a lock) goes through the Disk in use, so that a test can record a run's
// changes and replay them into every state a power cut can leave, or fail a chosen read. What
// is asked of a name alone (stat, lstat, access), a descriptor's flags and a new file's owner
// and mode go to the system directly: no power cut or failing sector test turns on them.
//
// Each call answers as the system call it stands for: -1 with errno on a failure (a call cut
// short by a signal is made again, but a close: its descriptor is gone whatever it says), else
// what that call gives.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace nv {

class Disk {
public:
    virtual ~Disk() = default;
    // open(2) of a file that is there (no O_CREAT among the flags).
    virtual int Open(const std::string& path, int flags);
    virtual ssize_t Read(int fd, void* bytes, std::size_t size);                 // read
    virtual ssize_t ReadAt(int fd, void* bytes, std::size_t size, off_t offset);  // pread
    virtual int Describe(int fd, struct stat& st);                                // fstat
    virtual int Close(int fd);                                                    // close
    virtual ssize_t WriteAt(int fd, const void* bytes, std::size_t size, off_t offset);  // pwrite
    virtual int Cut(int fd, off_t size);                                                 // ftruncate
    virtual int FlushData(int fd);                                                       // fdatasync
    virtual int FlushFile(int fd);                                                       // fsync
    // The folder's entries on the disk (fsync of the folder): a file made, renamed or removed
    // is there after a power cut only from then on.
    virtual int FlushFolder(const std::string& folder);
    // open(2) with O_CREAT among the flags.
    virtual int Create(const std::string& path, int flags, mode_t mode);
    // mkstemp(3): the template's Xs become the name made.
    virtual int CreateTemporary(std::string& pathTemplate);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);  // unlink
    virtual int Lock(int fd, int how);             // flock
    // fcntl(2) with F_OFD_SETLK or F_OFD_GETLK: a lock of a range that goes with the open file.
    virtual int LockRange(int fd, int command, struct flock& range);
};

// The disk in use: the system's, unless a test has given another.
Disk& TheDisk();

// For tests: `disk` takes every call for as long as the guard lives, and the disk in use before
// it takes them again after (guards nest).
class DiskInUse {
public:
    explicit DiskInUse(Disk& disk);
    ~DiskInUse();
    DiskInUse(const DiskInUse&) = delete;
    DiskInUse& operator=(const DiskInUse&) = delete;

private:
    Disk* before_;
};

}  // namespace nv
