// Files of fixed-size records over POSIX. Every write goes straight to the file: nothing is
// held back in a buffer of ours, so what was written stays written whatever ends the program.
// Failures come back as a Failure, with the error number of the conventions.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>

#include "program/failure.h"

namespace nv {

// The DOS read-only attribute as a Linux mode has it: no write permission bit for anyone. Such
// a data file is read-only to the programs whoever runs them, root included.
inline bool ReadOnlyByMode(unsigned mode) { return (mode & 0222) == 0; }

// What an entry that is no file is, as a sentence names it: "a folder", "a FIFO"...; nothing for
// a file.
const char* EntryKindOf(unsigned mode);

enum class LockKind { shared, exclusive };

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile() { Close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens an existing file for reading and writing; never creates, truncates or extends it.
    // Anything but a file (a FIFO, a device) and a file that is read-only by its mode are
    // refused as access denied.
    Failed OpenExisting(const std::string& path);
    // Opens an existing file for reading only: a file that is looked at and never written.
    Failed OpenToRead(const std::string& path);
    // A lock on the open file for as long as it stays open (flock: nothing is left in the
    // folder, and the lock goes with the process however it ends). False when another process
    // holds one that excludes it; a file system that takes no locks counts as locked by nobody.
    bool TryLock(LockKind kind);
    void Unlock();
    // The mark that a night runs on the file, held until the file is closed: a lock of a byte far
    // past any record that goes with the open file (the lock above is a save's too, so it cannot
    // tell a night from a save). False when another night holds it.
    bool TryMarkNight();
    // What the open file is (its device, inode, owner, group, mode); false when it cannot be told.
    bool Describe(struct stat& st) const;
    // Size in bytes; -1 when it cannot be told.
    std::int64_t Size() const;
    // The whole span from offset: a short read is error 100, a short write 101.
    Failed Read(std::int64_t offset, std::span<std::uint8_t> bytes) const;
    Failed Write(std::int64_t offset, std::span<const std::uint8_t> bytes);
    // What was written is on the disk (fdatasync); error 101 when the disk says it is not.
    Failed Flush();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    friend bool NightRunning(const std::string& path);
    int fd_ = -1;
};

// Whether another program holds a lock on the file at `path` now (a night running, a save).
bool LockHeldElsewhere(const std::string& path);
// Whether a night runs on the file at `path` now (TryMarkNight).
bool NightRunning(const std::string& path);

// The whole span written at offset of an open descriptor: a short write is error 101.
Failed WriteAllAt(int fd, std::int64_t offset, std::span<const std::uint8_t> bytes);

}  // namespace nv
