/*
 * Writes, reads back and retires a night's journal, whose state byte tells how far the night came.
 * Make lays out the whole image in memory, writes it in state W, flushes it and then turns that
 * byte to R; its descriptor stays open until MarkDoneAndRemove writes D and unlinks the file. Read
 * takes the same layout apart and hands out entries only from a journal in R whose length, check
 * and owner agree. EntryOf, PutInto and MoneyAndTurnsOf share one walk over the journaled fields,
 * so they agree on where each lies in an entry. A leftover journal has to be removed before Make,
 * which refuses a path already taken.
 */
#include "data/nightjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "data/dosname.h"
#include "data/recordfield.h"
#include "data/recordfile.h"
#include "program/ioerror.h"

namespace nv {

namespace {

constexpr char kMagic[8] = {'N', 'V', 'N', 'I', 'G', 'H', 'T', '1'};
// The state at byte 8 lies outside the checked range, bytes 16 to 55, so W, R and D can replace
// one another without a new check. With 20 journaled bytes an entry takes 24, and two entries make
// a file of 64 + 2 * 24 = 112 bytes.
constexpr std::size_t kHeaderSize = 64, kEntrySize = 4 + kJournaledBytes, kStateAt = 8, kCheckedFrom = 16, kCheckAt = 56;
constexpr std::uint8_t kWriting = 'W', kReady = 'R', kDone = 'D';

// Low byte first whatever the machine's own order: 0x0102 is stored as 02 01 and six zeros.
void PutNumber(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint64_t NumberAt(const std::uint8_t* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The check of a journal's bytes: the header from its times on, to the check, and the entries;
// enough to tell a journal that is not whole, or was changed by hand.
std::uint64_t CheckOf(const std::vector<std::uint8_t>& bytes) {
    // Needs at least the 64 header bytes, which Make allocates and Read tests for before either
    // calls this.
    const std::span<const std::uint8_t> all(bytes);
    const std::uint64_t header = BytesDigest(all.subspan(kCheckedFrom, kCheckAt - kCheckedFrom));
    return header ^ BytesDigest(all.subspan(kHeaderSize));
}

void PutEntry(std::uint8_t* at, const JournalEntry& e) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(e.record >> (8 * i));
    std::copy(e.fields.begin(), e.fields.end(), at + 4);
}
JournalEntry EntryAt(const std::uint8_t* at) {
    JournalEntry e;
    // The top byte is widened before its shift: as a plain int, a value of 0x80 or more moved up
    // 24 bits would run into the sign.
    e.record = static_cast<std::uint32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24);
    std::copy_n(at + 4, kJournaledBytes, e.fields.begin());
    return e;
}

// Each journaled field with its place in the entry and in the record, in the table's order.
template <typename Visit>
void ForEachField(Visit visit) {
    // Offsets are running sums of the sizes, here 0, 6, 12 and 18, so reordering the table changes
    // the file format.
    std::size_t at = 0;
    for (const FieldSpan& field : kJournaledFields) {
        visit(field, at);
        at += field.size;
    }
}

// The folder's entries on the disk: a new or a removed journal is seen there after a power cut.
void FlushFolderOf(const std::string& path) {
    const int folder = RetryInterrupted([&] { return ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // A folder that cannot be opened is passed over silently; callers get no word of it.
    if (folder < 0) return;
    RetryInterrupted([&] { return ::fsync(folder); });
    ::close(folder);
}

bool Flush(int fd) { return RetryInterrupted([&] { return ::fdatasync(fd); }) == 0; }

bool SetState(int fd, std::uint8_t state) {
    // One byte is overwritten in place and flushed before returning, so what the caller does next
    // comes after the state is on the disk.
    return WriteAllAt(fd, kStateAt, std::span<const std::uint8_t>(&state, 1)) == 0 && Flush(fd);
}

}  // namespace

void JournalEntry::PutInto(AccountRecord& r) const {
    ForEachField([&](FieldSpan field, std::size_t at) {
        std::copy_n(fields.begin() + static_cast<std::ptrdiff_t>(at), field.size, r.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset));
    });
}

bool JournalEntry::MoneyAndTurnsOf(const AccountRecord& r) const {
    bool same = true;
    ForEachField([&](FieldSpan field, std::size_t at) {
        if (field.offset == account_field::kInterestRate.offset) return;  // read by the night, never changed
        // Bytes are compared, not values: two different patterns for the same amount count as a
        // difference.
        same = same && std::equal(fields.begin() + static_cast<std::ptrdiff_t>(at),
                                  fields.begin() + static_cast<std::ptrdiff_t>(at + field.size),
                                  r.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset));
    });
    return same;
}

JournalEntry EntryOf(std::uint32_t number, const AccountRecord& r) {
    JournalEntry e;
    e.record = number;
    ForEachField([&](FieldSpan field, std::size_t at) {
        std::copy_n(r.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size, e.fields.begin() + static_cast<std::ptrdiff_t>(at));
    });
    return e;
}

std::string NightJournal::PathBeside(const std::string& accountPath) {
    const std::string folder = FolderOf(accountPath);
    // For a folder of "." the bare name is returned, without a leading "./".
    return (folder == "." ? std::string() : folder + "/") + kNightJournalName;
}

JournalFound NightJournal::Read(const std::string& path, const JournalOwner& owner) {
    RecordFile file;
    if (file.OpenToRead(path) != 0) return errno == ENOENT ? JournalFound::none : JournalFound::damaged;
    const std::int64_t size = file.Size();
    if (size < static_cast<std::int64_t>(kHeaderSize)) return JournalFound::cutShort;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (file.Read(0, bytes) != 0) return JournalFound::damaged;
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) return JournalFound::damaged;
    const std::uint8_t state = bytes[kStateAt];
    // W and D are answered before length and check are looked at, since a journal cut short may
    // well fail both and neither state needs its entries.
    if (state == kWriting) return JournalFound::cutShort;
    if (state == kDone) return JournalFound::done;
    const std::uint64_t count = NumberAt(&bytes[48]);
    // The length must match exactly: a count of 3 asks for 64 + 72 = 136 bytes, so a missing or an
    // extra byte is damage.
    if (state != kReady || bytes.size() != kHeaderSize + count * kEntrySize || NumberAt(&bytes[kCheckAt]) != CheckOf(bytes)) {
        return JournalFound::damaged;
    }
    if (NumberAt(&bytes[24]) != static_cast<std::uint64_t>(owner.device) ||
        NumberAt(&bytes[32]) != static_cast<std::uint64_t>(owner.inode)) {
        return JournalFound::foreign;
    }
    // Set only on this last path; with any other answer Began and Entries keep what they held
    // before.
    began_ = static_cast<std::int64_t>(NumberAt(&bytes[16]));
    entries_.clear();
    for (std::size_t at = kHeaderSize; at < bytes.size(); at += kEntrySize) entries_.push_back(EntryAt(&bytes[at]));
    return JournalFound::unfinished;
}

bool NightJournal::Make(const std::string& path, const JournalOwner& owner, std::int64_t began,
                        std::vector<JournalEntry> entries) {
    std::vector<std::uint8_t> bytes(kHeaderSize + entries.size() * kEntrySize);
    std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
    bytes[kStateAt] = kWriting;
    PutNumber(&bytes[16], static_cast<std::uint64_t>(began));
    PutNumber(&bytes[24], static_cast<std::uint64_t>(owner.device));
    PutNumber(&bytes[32], static_cast<std::uint64_t>(owner.inode));
    PutNumber(&bytes[48], entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) PutEntry(&bytes[kHeaderSize + i * kEntrySize], entries[i]);
    // Taken last, once every checked field and entry is in place.
    PutNumber(&bytes[kCheckAt], CheckOf(bytes));

    // Only read and write bits are carried over: 0755 becomes 0644.
    const mode_t mode = owner.mode & 0666;
    // O_EXCL makes an existing file an error, and the return below comes before any unlink, so a
    // journal already there is left untouched.
    const int fd = RetryInterrupted([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
    if (fd < 0) return false;
    // USER.NRV's owner and group where they can be given (root can; a member of the group can
    // give the group), and its mode whatever the umask.
    [[maybe_unused]] const bool given = ::fchown(fd, owner.owner, owner.group) == 0 ||
                                        ::fchown(fd, static_cast<uid_t>(-1), owner.group) == 0;
    ::fchmod(fd, mode);
    // The order matters: the contents are flushed before R is written, so R on the disk vouches
    // for a complete journal.
    if (WriteAllAt(fd, 0, bytes) != 0 || !Flush(fd) || !SetState(fd, kReady)) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    FlushFolderOf(path);
    fd_ = fd;
    path_ = path;
    began_ = began;
    entries_ = std::move(entries);
    return true;
}

void NightJournal::MarkDoneAndRemove() {
    if (fd_ < 0) return;
    SetState(fd_, kDone);
    ::close(fd_);
    // Made is false from here on, and neither a second call nor the destructor closes the
    // descriptor again.
    fd_ = -1;
    RemoveJournal(path_);
}

NightJournal::~NightJournal() {
    // Only the descriptor is closed. The file stays, so a night left before MarkDoneAndRemove
    // still has its journal for the next run.
    if (fd_ >= 0) ::close(fd_);
}

void RemoveJournal(const std::string& path) {
    if (::unlink(path.c_str()) == 0) FlushFolderOf(path);
}

std::string JournalTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32];
    if (::localtime_r(&t, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        // A time that cannot be converted or formatted comes back as the plain count of seconds.
        return std::to_string(seconds);
    }
    return text;
}

}  // namespace nv
