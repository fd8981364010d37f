// Power cuts, replayed. A recording disk takes every change a run makes to the files of one
// folder (through the disk seam) and lets the system make it; from the record, CrashStates
// gives every state of the folder that a power cut at any moment of the run can leave, on a
// disk that keeps only what was flushed:
// 1. A write not yet flushed (fdatasync or fsync of its file) may be on the disk or not, in any
//    order with the other such writes of its file, and torn at 512-byte sectors: some of its
//    sectors there, the others not.
// 2. A file made, renamed or removed is so on the disk only once its folder is flushed; until
//    then the changes of the folder may be there up to any one of them, in their order.
// 3. What was flushed stays.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/disk.h"

namespace nv::test {

// A folder's files by name, with their bytes.
using FolderFiles = std::map<std::string, std::string>;

struct DiskChange {
    enum class Kind { write, cut, flushFile, flushFolder, create, rename, remove };
    Kind kind = Kind::write;
    int file = 0;               // the file written, cut, flushed or made (one number per file made)
    std::string name{}, to{};   // made, removed, renamed (name to `to`)
    std::int64_t offset = 0;    // a write's; a cut's new size
    std::string bytes{};        // a write's
};

class RecordingDisk : public Disk {
public:
    // Records the changes of the files in `folder` from now on, until it stops or goes.
    explicit RecordingDisk(const std::filesystem::path& folder);
    // The disk in use before takes the changes again.
    void Stop() { inUse_.reset(); }
    RecordingDisk(const RecordingDisk&) = delete;
    RecordingDisk& operator=(const RecordingDisk&) = delete;

    ssize_t WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) override;
    int Cut(int fd, off_t size) override;
    int FlushData(int fd) override;
    int FlushFile(int fd) override;
    int FlushFolder(const std::string& folder) override;
    int Create(const std::string& path, int flags, mode_t mode) override;
    int CreateTemporary(std::string& pathTemplate) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;

    const std::vector<DiskChange>& Changes() const { return changes_; }
    // The folder as it was when recording began: each file's number and bytes.
    const std::map<std::string, std::pair<int, std::string>>& Start() const { return start_; }

private:
    int FileOf(int fd);
    int Made(int fd);
    std::optional<DiskInUse> inUse_;
    std::filesystem::path folder_;
    std::map<std::string, std::pair<int, std::string>> start_;
    std::map<ino_t, int> files_;  // the system's inode: our number for the file
    int nextFile_ = 1;
    std::vector<DiskChange> changes_;
};

// A disk that flushes nothing: the runs after a replayed power cut need no durability, only
// their writes.
class UnflushedDisk : public Disk {
public:
    int FlushData(int) override { return 0; }
    int FlushFile(int) override { return 0; }
    int FlushFolder(const std::string&) override { return 0; }

private:
    DiskInUse inUse_{*this};
};

// Every distinct state of the folder a power cut can leave, from before the first change to
// after the last.
std::vector<FolderFiles> CrashStates(const RecordingDisk& disk);
// The folder as the run left it after its first `count` changes, with no power cut.
FolderFiles FolderAfter(const RecordingDisk& disk, std::size_t count);

// The folder made to hold just these files (one that stays is rewritten in place).
void LayFolder(const std::filesystem::path& folder, const FolderFiles& files);
FolderFiles FolderNow(const std::filesystem::path& folder);

}  // namespace nv::test
