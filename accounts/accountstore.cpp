/*
 * Reads and replaces fixed-size account records by number, record n starting at byte n times the
 * record size. Open settles once whether saving is possible. Save relies on that, then locks,
 * compares the record on disk with the one its caller loaded, and writes only when they match.
 */
#include "accounts/accountstore.h"

#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "program/ioerror.h"
#include "program/runtimeerror.h"

namespace nv {

namespace {

constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(AccountRecord::kSize);
constexpr auto kLockRetry = std::chrono::milliseconds(50);

// Why a file that opens for reading may not be written, in the sysop's words.
std::string WhyReadOnly(const std::string& path, int openError) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && ReadOnlyByMode(st.st_mode)) {
        return "it is read-only (its mode has no write permission bit)";
    }
    if (openError == EROFS) return "it is on a read-only file system";
    return "it may not be written: " + ErrnoText(openError);
}

}  // namespace

bool AccountStore::Open(const std::string& path, std::string& why) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        why = ErrnoText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a file";
        return false;
    }
    if (file_.OpenExisting(path) == 0) return true;
    // Kept at once: the second open may overwrite errno, and the reason wanted is why writing was
    // refused.
    const int openError = errno;
    if (file_.OpenToRead(path) != 0) {
        why = ErrnoText(errno);
        return false;
    }
    readOnlyWhy_ = WhyReadOnly(path, openError);
    return true;
}

// The division drops a trailing partial record, and a negative size counts as an empty file.
std::int64_t AccountStore::Count() const { return std::max<std::int64_t>(file_.Size(), 0) / kRecordSize; }

bool AccountStore::Read(std::int64_t n, AccountRecord& record) const {
    return n >= 0 && file_.Read(n * kRecordSize, record.bytes) == 0;
}

SaveOutcome AccountStore::Save(std::int64_t n, const AccountRecord& loaded, const AccountRecord& edited,
                               std::chrono::milliseconds wait) {
    if (ReadOnly()) return SaveOutcome::readOnly;
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    // The lock is tried before the clock is checked, so a wait of zero still gets one attempt.
    while (!file_.TryLock(LockKind::exclusive)) {
        if (std::chrono::steady_clock::now() >= giveUp) return SaveOutcome::inUse;
        std::this_thread::sleep_for(kLockRetry);
    }
    // Read again under the lock: a night that ran, or the game, has the last word.
    AccountRecord now;
    // A record that can no longer be read, as after the file shrank, counts as changed too.
    if (!Read(n, now) || now.bytes != loaded.bytes) {
        file_.Unlock();
        return SaveOutcome::changed;
    }
    int error = file_.Write(n * kRecordSize, edited.bytes);
    if (error == 0) error = file_.Flush();
    // Unlocked before the error is raised, because raising it ends the program.
    file_.Unlock();
    if (error != 0) RaiseRuntimeError(error);
    return SaveOutcome::saved;
}

}  // namespace nv
