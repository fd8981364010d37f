/*
 * Opens files, moves byte spans at given offsets and takes two kinds of lock, reporting through
 * Failure or a plain answer. A RecordFile holds one descriptor, -1 when closed, which opening
 * again replaces and the destructor closes. Read and Write share TransferAll, which goes on until
 * the span is done or a call fails or moves nothing. LockHeldElsewhere and NightRunning open the
 * path for themselves, so their questions leave a caller's own locks alone.
 */
#include "store/recordfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "store/disk.h"
#include "program/ioerror.h"
#include "program/runtimeerror.h"

namespace nv {

namespace {

// O_CLOEXEC keeps the descriptor, and the locks that go with it, out of programs this one
// executes; O_NOCTTY keeps a terminal at the path from becoming the controlling one.
int OpenWith(const std::string& path, int mode) { return TheDisk().Open(path, mode | O_CLOEXEC | O_NOCTTY); }

}  // namespace

const char* EntryKindOf(unsigned mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a file";
}

Failed RecordFile::OpenExisting(const std::string& path) {
    Close();
    // Not blocking: a FIFO is refused below rather than waited on.
    fd_ = OpenWith(path, O_RDWR | O_NONBLOCK);
    if (fd_ < 0) return FailureOfErrno(errno);
    struct stat st;
    // Judged on the open descriptor, so what was checked is what gets used. The mode is looked at
    // because root can open a 0444 file for writing.
    if (TheDisk().Describe(fd_, st) != 0 || !S_ISREG(st.st_mode) || ReadOnlyByMode(st.st_mode)) {
        Close();
        return FailureOfErrno(EACCES);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return std::nullopt;
}

Failed RecordFile::OpenToRead(const std::string& path) {
    Close();
    fd_ = OpenWith(path, O_RDONLY);
    if (fd_ < 0) return FailureOfErrno(errno);
    return std::nullopt;
}

bool RecordFile::TryLock(LockKind kind) {
    const int how = (kind == LockKind::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    return TheDisk().Lock(fd_, how) == 0 || errno != EWOULDBLOCK;
}

bool LockHeldElsewhere(const std::string& path) {
    RecordFile file;
    if (!Succeeded(file.OpenToRead(path))) return false;
    // A shared lock is refused only while another open file holds an exclusive one; other shared
    // locks leave the answer false.
    return !file.TryLock(LockKind::shared);  // the lock goes with the file's closing
}

namespace {

// The byte a night marks: past any file a record count can reach.
struct flock NightMark(short type) {
    struct flock mark{};
    mark.l_type = type;
    mark.l_whence = SEEK_SET;
    mark.l_start = std::numeric_limits<off_t>::max() - 1;
    mark.l_len = 1;
    return mark;
}

}  // namespace

bool RecordFile::TryMarkNight() {
    struct flock mark = NightMark(F_WRLCK);
    // An F_OFD lock belongs to the open file, not the process, so closing another descriptor of
    // the same file does not drop it. A write lock needs a file opened for writing, as
    // OpenExisting does.
    return TheDisk().LockRange(fd_, F_OFD_SETLK, mark) == 0 || (errno != EAGAIN && errno != EACCES);
}

bool NightRunning(const std::string& path) {
    RecordFile file;
    if (!Succeeded(file.OpenToRead(path))) return false;
    struct flock mark = NightMark(F_WRLCK);
    // F_OFD_GETLK takes nothing: it sets l_type to F_UNLCK when the lock could be had, and
    // otherwise describes the one in the way.
    return TheDisk().LockRange(file.fd_, F_OFD_GETLK, mark) == 0 && mark.l_type != F_UNLCK;
}

void RecordFile::Unlock() {
    if (fd_ >= 0) TheDisk().Lock(fd_, LOCK_UN);
}

bool RecordFile::Describe(struct stat& st) const { return fd_ >= 0 && TheDisk().Describe(fd_, st) == 0; }

std::int64_t RecordFile::Size() const {
    struct stat st;
    if (fd_ < 0 || TheDisk().Describe(fd_, st) != 0) return -1;
    return S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
}

namespace {

const Failure kNotOpen{"the file is not open", kErrorFileNotOpen};

// Repeats a partial pread or pwrite until all `size` bytes are done; `atEnd` is the failure of
// a call that moves no byte (end of file on a read, a full disk on a write).
template <typename Call>
Failed TransferAll(std::size_t size, std::int64_t offset, const Failure& atEnd, Call call) {
    std::size_t done = 0;
    while (done < size) {
        // A 128-byte span at offset 1280 of which 100 bytes were moved goes on with 28 bytes at
        // 1380.
        const ssize_t n =
            RetryInterrupted([&] { return call(done, static_cast<off_t>(offset + static_cast<std::int64_t>(done))); });
        if (n < 0) return FailureOfErrno(errno);
        if (n == 0) return atEnd;
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

}  // namespace

Failed RecordFile::Read(std::int64_t offset, std::span<std::uint8_t> bytes) const {
    if (fd_ < 0) return kNotOpen;
    return TransferAll(bytes.size(), offset, {"the file ends before the record does", kErrorDiskRead},
                       [&](std::size_t done, off_t at) { return TheDisk().ReadAt(fd_, bytes.data() + done, bytes.size() - done, at); });
}

Failed RecordFile::Write(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return kNotOpen;
    return WriteAllAt(fd_, offset, bytes);
}

Failed WriteAllAt(int fd, std::int64_t offset, std::span<const std::uint8_t> bytes) {
    return TransferAll(bytes.size(), offset, {"the disk took no more bytes", kErrorDiskWrite}, [&](std::size_t done, off_t at) {
        return TheDisk().WriteAt(fd, bytes.data() + done, bytes.size() - done, at);
    });
}

Failed RecordFile::Flush() {
    if (fd_ < 0) return kNotOpen;
    if (TheDisk().FlushData(fd_) == 0) return std::nullopt;
    return Failure{"the disk did not take what was written: " + ErrnoText(errno), kErrorDiskWrite};
}

void RecordFile::Close() {
    if (fd_ >= 0) TheDisk().Close(fd_);
    // A closed number can be given to the next file opened; -1 keeps a second Close from closing
    // that one.
    fd_ = -1;
}

}  // namespace nv
