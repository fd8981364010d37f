/*
 * Turns a run's records into one checked block of bytes, puts it on the disk in steps that a cut
 * cannot blur, and reads it back in three formats. Writing gathers packed entries, and Make adds
 * the header and check and moves the state from W to R; marking later changes that one byte to D,
 * then S. Reading proves size and check before Take fills the members, and entries are decoded
 * when asked for. The place constants and the night's field table are shared by writer and reader,
 * so a change to either changes the format on the disk.
 */
#include "store/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <span>

#include "store/disk.h"
#include "store/dosname.h"
#include "record/recordfield.h"
#include "store/recordfile.h"
#include "program/errornumbers.h"
#include "program/ioerror.h"

namespace nv {

namespace {

constexpr char kMagic[8] = {'N', 'V', 'J', 'O', 'U', 'R', 'N', '2'};
// The journal of the kit's second version: the same with a header of 64 bytes (its places as
// this one's to the check), no clock of the boot and no copies.
constexpr char kSecondMagic[8] = {'N', 'V', 'J', 'O', 'U', 'R', 'N', 'L'};
// A night's journal of the kit's first version: its 24-byte entries the record number and the
// fields the night reads as it found them (balance, safe deposit, rate, daily turns).
constexpr char kFirstNightMagic[8] = {'N', 'V', 'N', 'I', 'G', 'H', 'T', '1'};
constexpr FieldSpan kFirstNightFields[] = {account_field::kBalance, account_field::kSafeDeposit,
                                           account_field::kInterestRate, account_field::kDailyTurns};
constexpr std::size_t kFirstNightEntrySize = 24;
// The header's places.
constexpr std::size_t kHeaderSize = 96, kStateAt = 8, kKindAt = 9, kBeganAt = 16, kDeviceAt = 24, kInodeAt = 32,
                      kSizeAt = 40, kCountAt = 48, kCheckAt = 56, kBootAt = 64, kSinceBootAt = 80, kSlotsAt = 88;
// The earlier header ends right after the check (56 + 8 = 64), so the places up to kCheckAt serve
// every version.
constexpr std::size_t kEarlierHeaderSize = 64, kSlotSize = 8, kMostSlots = 128;
// One byte, kept out of the check, so a journal moves on by a single small write with nothing else
// to recompute.
constexpr std::uint8_t kWriting = 'W', kReady = 'R', kDone = 'D', kSaid = 'S';

bool Marked(std::uint8_t state) { return state == kReady || state == kDone || state == kSaid; }

// The size is tested first, so a file shorter than the magic is no match and is not read past its
// end.
template <std::size_t N>
bool Begins(std::span<const std::uint8_t> bytes, const char (&magic)[N]) {
    return bytes.size() >= N && std::equal(std::begin(magic), std::end(magic), bytes.begin());
}
// 6 + 6 + 2 = 14, summed from the table so that the entry size follows the fields.
constexpr std::size_t kNightFieldBytes = [] {
    std::size_t bytes = 0;
    for (const FieldSpan& field : kNightChangedFields) bytes += field.size;
    return bytes;
}();

// 4 + 8 + 14 = 26 for a night, 4 + 2 * 308 = 620 for anything else; Read therefore tests the kind
// byte before it asks for a size.
std::size_t EntrySize(JournalKind kind) {
    return kind == JournalKind::night ? 4 + 8 + kNightFieldBytes : 4 + 2 * AccountRecord::kSize;
}

// Lowest byte first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00 00. Bits
// above the given width are dropped.
void PutNumber(std::uint8_t* at, std::uint64_t value, int bytes = 8) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
// Takes the highest byte first and shifts it up: 02 01 00 00 gives 0, 0, 0x01, then 0x0102. Signed
// values stored through a cast to unsigned come back by the reverse cast.
std::uint64_t NumberAt(const std::uint8_t* at, int bytes = 8) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The check of a journal's bytes: the header past its state, to the check, and all after it;
// enough to tell a journal that is not whole, or was changed by hand.
std::uint64_t CheckOf(std::span<const std::uint8_t> all) {
    // Covers bytes 9 to 55 and everything from 64 on. The state at 8 stays out so that marking R,
    // D or S leaves the check valid, and the check's own 8 bytes stay out because they are filled
    // last. The bytes must number at least 64.
    return BytesDigest(all.subspan(kKindAt, kCheckAt - kKindAt)) ^ WordsDigest(all.subspan(kCheckAt + 8));
}

// Each field a night changes, with its place in the entry's found bytes.
template <typename Visit>
void ForEachNightField(Visit visit) {
    // The places run 0, 6, 12 for balance, safe deposit and daily turns, which puts them at 12, 18
    // and 24 of a night's entry.
    std::size_t at = 0;
    for (const FieldSpan& field : kNightChangedFields) {
        visit(field, at);
        at += field.size;
    }
}

// The digest is of the whole record though only 14 bytes of it are stored; FoundFrom uses it to
// judge the bytes left out.
void PutNightEntry(std::uint8_t* at, std::uint32_t number, std::uint64_t digest, const AccountRecord& found) {
    PutNumber(at, number, 4);
    PutNumber(at + 4, digest);
    ForEachNightField([&](FieldSpan field, std::size_t place) {
        std::copy_n(found.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size, at + 12 + place);
    });
}

// An apply's digest is not stored: both whole records are, and EntryAt computes it again.
void PutEntry(std::uint8_t* at, const JournalEntry& e, JournalKind kind) {
    if (kind == JournalKind::night) return PutNightEntry(at, e.record, e.foundDigest, e.found);
    PutNumber(at, e.record, 4);
    std::copy(e.found.bytes.begin(), e.found.bytes.end(), at + 4);
    std::copy(e.edited.bytes.begin(), e.edited.bytes.end(), at + 4 + AccountRecord::kSize);
}

JournalEntry EntryAt(const std::uint8_t* at, JournalKind kind) {
    JournalEntry e;
    e.record = static_cast<std::uint32_t>(NumberAt(at, 4));
    if (kind == JournalKind::apply) {
        std::copy_n(at + 4, AccountRecord::kSize, e.found.bytes.begin());
        std::copy_n(at + 4 + AccountRecord::kSize, AccountRecord::kSize, e.edited.bytes.begin());
        e.foundDigest = WordsDigest(e.found.bytes);
        return e;
    }
    // For a night only the stored fields of `found` are filled here; the entry must pass through
    // FoundFrom before it is used as a whole record.
    e.foundDigest = NumberAt(at + 4);
    ForEachNightField([&](FieldSpan field, std::size_t place) {
        std::copy_n(at + 12 + place, field.size, e.found.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset));
    });
    return e;
}

// Whether the first version's night journal is whole.
bool FirstNightWhole(std::span<const std::uint8_t> bytes) {
    const std::uint64_t count = NumberAt(&bytes[kCountAt]);
    const std::uint64_t check = BytesDigest(bytes.subspan(kBeganAt, kCheckAt - kBeganAt)) ^ BytesDigest(bytes.subspan(kEarlierHeaderSize));
    // The count is bounded by the file's size before it is multiplied. A count of 2^61 times 24
    // would wrap to 0 and let a bare 64-byte header match the size; the bound, 64 / 24 = 2,
    // refuses it.
    return count <= bytes.size() / kFirstNightEntrySize && bytes.size() == kEarlierHeaderSize + count * kFirstNightEntrySize &&
           NumberAt(&bytes[kCheckAt]) == check;
}

// An entry of the first version's night journal read as this one's: with no digest.
JournalEntry FirstNightEntryAt(const std::uint8_t* at) {
    JournalEntry e;
    e.record = static_cast<std::uint32_t>(NumberAt(at, 4));
    // Sends FoundFrom to compare the interest rate, since foundDigest stays 0 here.
    e.digestKept = false;
    std::size_t place = 4;
    for (const FieldSpan& field : kFirstNightFields) {
        std::copy_n(at + place, field.size, e.found.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset));
        place += field.size;
    }
    return e;
}

// The flush of a journal's own bytes (fsync: its size too, for a new one).
Failed FlushJournal(int fd) {
    if (TheDisk().FlushFile(fd) == 0) return std::nullopt;
    return Failure{"the disk did not take the journal: " + ErrnoText(errno), kErrorDiskWrite};
}

// Success means both the write and the flush succeeded, so a caller may go on to a step that
// relies on the new state.
Failed SetState(int fd, std::uint8_t state) {
    if (Failed failed = WriteAllAt(fd, kStateAt, std::span<const std::uint8_t>(&state, 1))) return failed;
    return FlushJournal(fd);
}

// What a journal's bytes that are not R or D are: one never finished while it was written (W,
// a header that never reached the disk, a file shorter than its header that holds only the
// start of one), or damaged.
JournalFound NotReadyFound(std::span<const std::uint8_t> bytes) {
    // An empty file has no bytes to test, so it passes as all zeros and counts as cut short.
    const std::size_t head = std::min(bytes.size(), kHeaderSize);
    const bool zeros = std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head),
                                   [](std::uint8_t b) { return b == 0; });
    if (zeros) return JournalFound::cutShort;
    // Only as much of the magic as the file holds is compared: a file of the 5 bytes "NVJOU"
    // matches, is shorter than its header, and is cut short rather than damaged.
    const std::size_t magic = std::min(head, sizeof kMagic);
    const auto begun = [&](const char* of) { return std::equal(of, of + magic, bytes.begin()); };
    if (!begun(kMagic) && !begun(kSecondMagic)) return JournalFound::damaged;
    if (bytes.size() < (begun(kSecondMagic) ? kEarlierHeaderSize : kHeaderSize)) return JournalFound::cutShort;
    // The header is all there by now, so a state other than W is a letter no step writes.
    return bytes[kStateAt] == kWriting ? JournalFound::cutShort : JournalFound::damaged;
}

}  // namespace

// Three night entries take 96 + 3 * 26 = 174 bytes. The slots of the copies are not counted; Make
// adds them.
std::size_t JournalBytes(JournalKind kind, std::size_t entries) { return kHeaderSize + entries * EntrySize(kind); }

JournalEntry NightEntryOf(std::uint32_t number, const AccountRecord& record) {
    JournalEntry e;
    e.record = number;
    e.found = record;
    e.foundDigest = WordsDigest(record.bytes);
    return e;
}

JournalEntry ApplyEntryOf(std::uint32_t number, const AccountRecord& found, const AccountRecord& edited) {
    JournalEntry e;
    e.record = number;
    e.found = found;
    e.foundDigest = WordsDigest(found.bytes);
    e.edited = edited;
    return e;
}

// Exact because the bytes grow by whole entries of the list's own kind.
std::size_t JournalEntries::Count() const { return bytes_.size() / EntrySize(kind_); }

void JournalEntries::Reserve(std::size_t entries) { bytes_.reserve(entries * EntrySize(kind_)); }

void JournalEntries::Add(const JournalEntry& entry) {
    bytes_.resize(bytes_.size() + EntrySize(kind_));
    // The place is taken after the resize, which may have moved the bytes.
    PutEntry(&*(bytes_.end() - static_cast<std::ptrdiff_t>(EntrySize(kind_))), entry, kind_);
}

// Only for a list made with the night kind: it does not look at kind_, while Count divides by that
// kind's size.
void JournalEntries::AddNight(std::uint32_t number, const AccountRecord& found) {
    bytes_.resize(bytes_.size() + EntrySize(JournalKind::night));
    PutNightEntry(&*(bytes_.end() - static_cast<std::ptrdiff_t>(EntrySize(JournalKind::night))), number,
                  WordsDigest(found.bytes), found);
}

// `found` is written even when the answer is false, so the caller must test the result before
// using it.
bool FoundFrom(const JournalEntry& entry, JournalKind kind, const AccountRecord& now, AccountRecord& found) {
    if (kind == JournalKind::apply) {
        found = entry.found;
        return true;
    }
    // The night's fields are put back over the present record before the digest is taken. The
    // result is therefore the same whether the night had already written this record or not, and
    // only a change elsewhere in the record makes it differ.
    found = now;
    ForEachNightField([&](FieldSpan field, std::size_t) {
        const auto from = entry.found.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset);
        std::copy_n(from, field.size, found.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset));
    });
    if (!entry.digestKept) return SameFieldBytes(entry.found.bytes, now.bytes, account_field::kInterestRate);
    return WordsDigest(found.bytes) == entry.foundDigest;
}

std::string Journal::PathBeside(const std::string& accountPath, JournalKind kind) {
    // The namespace must be named: inside the class the plain name finds this method, which takes
    // a kind and not a file name.
    return nv::PathBeside(accountPath, NameOf(kind));
}

const char* Journal::NameOf(JournalKind kind) {
    return kind == JournalKind::night ? kNightJournalName : kApplyJournalName;
}

JournalFound Journal::Read(const std::string& path, bool anyKind) {
    RecordFile file;
    if (const Failed failed = file.OpenToRead(path)) {
        // Only a missing file means no journal; one that is there but cannot be opened must not
        // pass for none.
        return failed->error == kErrorFileNotFound ? JournalFound::none : JournalFound::damaged;
    }
    const std::int64_t size = file.Size();
    if (size < 0) return JournalFound::damaged;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!Succeeded(file.Read(0, bytes))) return JournalFound::damaged;
    // The first version is settled before the others because its entries and its check have their
    // own form. The 64 bytes asked for here make its header's places readable below.
    const bool first = bytes.size() >= kEarlierHeaderSize && Begins(bytes, kFirstNightMagic);
    if (first && (anyKind || kind_ == JournalKind::night) && Marked(bytes[kStateAt])) {
        if (!FirstNightWhole(bytes)) return JournalFound::damaged;
        return Take(path, bytes, JournalKind::night, kEarlierHeaderSize);
    }
    if (first && bytes[kStateAt] == kWriting) return JournalFound::cutShort;
    const bool earlier = Begins(bytes, kSecondMagic);
    const std::size_t header = earlier ? kEarlierHeaderSize : kHeaderSize;
    // The length comes first, so the state byte is read only where a full header exists.
    if (bytes.size() < header || !(earlier || Begins(bytes, kMagic)) || !Marked(bytes[kStateAt])) {
        return NotReadyFound(bytes);
    }
    // The enum has a fixed underlying type, so any byte can be cast to it and tested afterwards.
    const auto kind = static_cast<JournalKind>(bytes[kKindAt]);
    if (kind != JournalKind::night && kind != JournalKind::apply) return JournalFound::damaged;
    if (!anyKind && kind != kind_) return JournalFound::damaged;
    const std::uint64_t count = NumberAt(&bytes[kCountAt]);
    const std::uint64_t slots = earlier ? 0 : NumberAt(&bytes[kSlotsAt]);
    const std::size_t entrySize = EntrySize(kind);
    // Both bounds come before the sum they protect from overflow, and the digest over the whole
    // file comes last. A night with 2 slots and 3 entries must be exactly 96 + 16 + 78 = 190
    // bytes.
    if (slots > kMostSlots || count > bytes.size() / entrySize ||
        bytes.size() != header + slots * kSlotSize + count * entrySize || NumberAt(&bytes[kCheckAt]) != CheckOf(bytes)) {
        return JournalFound::damaged;
    }
    return Take(path, bytes, kind, header + slots * kSlotSize);
}

// Zero after Make or ForgetEntries, which leave no entry bytes.
std::size_t Journal::EntryCount() const {
    return entryBytes_.size() / (firstVersion_ ? kFirstNightEntrySize : EntrySize(kind_));
}

std::vector<JournalEntry> Journal::Entries() const {
    std::vector<JournalEntry> entries;
    entries.reserve(EntryCount());
    const std::size_t size = firstVersion_ ? kFirstNightEntrySize : EntrySize(kind_);
    // Steps by whole entries without a remainder, as Read accepted only an exact size.
    for (std::size_t at = 0; at < entryBytes_.size(); at += size) {
        entries.push_back(firstVersion_ ? FirstNightEntryAt(&entryBytes_[at]) : EntryAt(&entryBytes_[at], kind_));
    }
    return entries;
}

// A whole journal, read: its header's facts (the same places in every version, the clock of
// the boot and the copies only in this one's) and its entries.
JournalFound Journal::Take(const std::string& path, std::span<const std::uint8_t> bytes, JournalKind kind,
                           std::size_t firstEntry) {
    // Reached only once the bytes are proven whole, so a Read that answers none, cutShort or
    // damaged leaves the members as they were. The kind becomes the file's, which may differ from
    // the constructor's when any kind is allowed.
    kind_ = kind;
    // Cleared first, as an earlier version's header sets only the wall clock and would otherwise
    // keep the boot and copies of a previous read.
    began_ = {};
    copies_ = {};
    began_.wall = static_cast<std::int64_t>(NumberAt(&bytes[kBeganAt]));
    if (Begins(bytes, kMagic)) {
        std::copy_n(&bytes[kBootAt], began_.boot.size(), began_.boot.begin());
        began_.sinceBoot = static_cast<std::int64_t>(NumberAt(&bytes[kSinceBootAt]));
        const std::uint64_t slots = NumberAt(&bytes[kSlotsAt]);
        // Fits an int because Read refused more than kMostSlots.
        copies_.keep = static_cast<int>(slots);
        for (std::uint64_t k = 0; k < slots; ++k) copies_.found.push_back(NumberAt(&bytes[kHeaderSize + k * kSlotSize]) != 0);
    }
    device_ = static_cast<dev_t>(NumberAt(&bytes[kDeviceAt]));
    inode_ = static_cast<ino_t>(NumberAt(&bytes[kInodeAt]));
    fileSize_ = static_cast<std::int64_t>(NumberAt(&bytes[kSizeAt]));
    entryBytes_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(firstEntry), bytes.end());
    firstVersion_ = Begins(bytes, kFirstNightMagic);
    path_ = path;
    said_ = bytes[kStateAt] == kSaid;
    return bytes[kStateAt] == kReady ? JournalFound::unfinished : JournalFound::done;
}

// Both are needed: an inode number is unique only within its device. A copy of the account file,
// or a new file renamed over it, does not match.
bool Journal::Belongs(const JournalOwner& owner) const { return device_ == owner.device && inode_ == owner.inode; }

int CreateLike(const std::string& path, const JournalOwner& owner) {
    // Keeps the read and write bits alone: 0100755 becomes 0644.
    const mode_t mode = owner.mode & 0666;
    const int fd = TheDisk().Create(path, O_WRONLY | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    // The owner and group where they can be given (root can; a member of the group can give the
    // group), and the mode whatever the umask.
    [[maybe_unused]] const bool given = ::fchown(fd, owner.owner, owner.group) == 0 ||
                                        ::fchown(fd, static_cast<uid_t>(-1), owner.group) == 0;
    ::fchmod(fd, mode);
    return fd;
}

Failed Journal::Make(const std::string& path, const JournalOwner& owner, std::int64_t fileSize, const NightClock& began,
                     const JournalEntries& entries, CopyRotation copies) {
    kind_ = entries.Kind();
    const std::size_t slots = copies.found.size();
    const std::size_t firstEntry = kHeaderSize + slots * kSlotSize;
    // Starts as zeros, so the header's unused bytes have a fixed value under the check.
    std::vector<std::uint8_t> bytes(JournalBytes(kind_, entries.Count()) + slots * kSlotSize);
    std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
    bytes[kStateAt] = kWriting;
    bytes[kKindAt] = static_cast<std::uint8_t>(kind_);
    PutNumber(&bytes[kBeganAt], static_cast<std::uint64_t>(began.wall));
    PutNumber(&bytes[kDeviceAt], static_cast<std::uint64_t>(owner.device));
    PutNumber(&bytes[kInodeAt], static_cast<std::uint64_t>(owner.inode));
    PutNumber(&bytes[kSizeAt], static_cast<std::uint64_t>(fileSize));
    PutNumber(&bytes[kCountAt], entries.Count());
    std::copy(began.boot.begin(), began.boot.end(), &bytes[kBootAt]);
    PutNumber(&bytes[kSinceBootAt], static_cast<std::uint64_t>(began.sinceBoot));
    PutNumber(&bytes[kSlotsAt], slots);
    for (std::size_t k = 0; k < slots; ++k) {
        PutNumber(&bytes[kHeaderSize + k * kSlotSize], copies.found[k] ? 1 : 0);
    }
    std::copy(entries.Bytes().begin(), entries.Bytes().end(), bytes.begin() + static_cast<std::ptrdiff_t>(firstEntry));
    // Must follow every other field and the entries, since it digests them all; only the state may
    // change afterwards.
    PutNumber(&bytes[kCheckAt], CheckOf(bytes));

    const int fd = CreateLike(path, owner);
    if (fd < 0) return FailureOfErrno(errno);
    // The whole journal is flushed while it still says W, and only then is R written. If both went
    // in one flush, R could reach the disk before the entries, and a cut would leave a journal
    // that claims to be ready but fails its check.
    Failed failed = WriteAllAt(fd, 0, bytes);
    if (!failed) failed = FlushJournal(fd);
    if (!failed) failed = SetState(fd, kReady);
    // The path and the facts of the run are set only further down, so after a failure Known still
    // answers as before the call.
    if (failed) {
        TheDisk().Close(fd);
        RemoveJournal(path);
        return failed;
    }
    // A folder that cannot be opened to be flushed (no read bit) still keeps the entry: the
    // journal is used all the same rather than writing without one.
    TheDisk().FlushFolder(FolderOf(path));
    // Kept open so that the first mark needs no new open.
    fd_ = fd;
    path_ = path;
    began_ = began;
    said_ = false;
    copies_ = std::move(copies);
    fileSize_ = fileSize;
    device_ = owner.device;
    inode_ = owner.inode;
    entryBytes_.clear();
    firstVersion_ = false;
    return std::nullopt;
}

Failed Journal::MarkDone() { return Mark(kDone, true); }

void Journal::MarkSaid() {
    // A failed mark is not reported; said_ then stays false, in step with the file.
    if (Succeeded(Mark(kSaid, false))) said_ = true;
}

Failed Journal::Mark(std::uint8_t state, bool flushed) {
    // There is no descriptor for a journal that was read, nor after an earlier mark, which closed
    // it; a journal made here thus takes D through its first descriptor and S through its path.
    if (fd_ < 0) fd_ = TheDisk().Open(path_, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return FailureOfErrno(errno);
    Failed failed = flushed ? SetState(fd_, state) : WriteAllAt(fd_, kStateAt, std::span<const std::uint8_t>(&state, 1));
    TheDisk().Close(fd_);
    fd_ = -1;
    return failed;
}

// Closes without marking: a journal made but not marked done stays on the disk as R, and the next
// Read finds it unfinished.
Journal::~Journal() {
    if (fd_ >= 0) TheDisk().Close(fd_);
}

void RemoveJournal(const std::string& path) {
    // Without the folder's flush a power cut could bring the removed name back. A removal that
    // fails is not reported.
    if (TheDisk().Remove(path) == 0) TheDisk().FlushFolder(FolderOf(path));
}

// Local time; where it cannot be worked out or formatted, the plain number of seconds is given
// instead.
std::string JournalTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32];
    if (::localtime_r(&t, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return std::to_string(seconds);
    }
    return text;
}

}  // namespace nv
