/*
 * Names the numbered copies beside the account file and moves them up as nights pass. A night
 * calls PlanNightCopies, which writes the temporary and notes which copies are there, then
 * RotateNightCopies, which can be called again with the same rotation after a stop. Nothing else
 * is remembered between the two: progress is worked out by comparing the folder with what each
 * number of finished moves would leave.
 */
#include "store/backups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "store/disk.h"
#include "store/dosname.h"
#include "store/filereplace.h"
#include "store/recordfile.h"
#include "record/shortstring.h"

namespace nv {

std::string BackupPath(const std::string& accountPath, int n) {
    char name[24];  // room for any int, though the nights' numbers have two digits
    std::snprintf(name, sizeof name, "USER.N%02d", n);
    return PathBeside(accountPath, name);
}

namespace {

// lstat counts a link as there even when it leads nowhere, which fits the moves: rename and unlink
// act on the link itself too.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string TemporaryCopyPath(const std::string& accountPath) { return FolderOf(accountPath) + "/.USER.N01.new"; }

// Which copies are there (USER.N01 .. USER.N0(keep)), and the temporary last.
std::vector<bool> CopiesThere(const std::string& accountPath, int keep) {
    std::vector<bool> there;
    for (int n = 1; n <= keep; ++n) there.push_back(Exists(BackupPath(accountPath, n)));
    there.push_back(Exists(TemporaryCopyPath(accountPath)));
    return there;
}

// The rotation's moves in order: each copy that was there, from the oldest kept down, moved one
// up (its number), then the temporary to USER.N01 (0).
std::vector<int> MovesOf(const CopyRotation& rotation) {
    std::vector<int> moves;
    // Starts at keep - 1 because the copy numbered keep has nowhere to go: one moved up from below
    // replaces it. Going downwards moves each copy away before the one below takes its name. With
    // keep 3 and USER.N01 and USER.N02 there, the moves are 2, 1, 0.
    for (int n = rotation.keep - 1; n >= 1; --n) {
        if (rotation.found[static_cast<std::size_t>(n - 1)]) moves.push_back(n);
    }
    moves.push_back(0);
    return moves;
}

// Which copies are there once the first `done` moves are made.
std::vector<bool> ThereAfter(const CopyRotation& rotation, const std::vector<int>& moves, std::size_t done) {
    std::vector<bool> there = rotation.found;
    there.push_back(true);  // the temporary
    for (std::size_t i = 0; i < done; ++i) {
        // Copy n sits at index n - 1 and the temporary at index keep. With keep 3 and found 1 1 0,
        // the states after 0, 1, 2 and 3 moves are 1101, 1011, 0111 and 1110, no two alike.
        const auto from = static_cast<std::size_t>(moves[i] == 0 ? rotation.keep : moves[i] - 1);
        there[from] = false;
        there[static_cast<std::size_t>(moves[i])] = true;  // USER.N0(n+1), or USER.N01 for the temporary
    }
    return there;
}

}  // namespace

std::optional<int> BackupNumberOf(const std::string& path) {
    const std::string name = UpperStr(NameOf(path));
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The length is tested first so that name[6] and name[7] exist. USER.N00 passes too and gives
    // 0.
    if (name.size() != 8 || !name.starts_with("USER.N") || !digit(name[6]) || !digit(name[7])) return std::nullopt;
    return (name[6] - '0') * 10 + (name[7] - '0');
}

std::string RestoreUndoPath(const std::string& accountPath) {
    return PathBeside(accountPath, "USER.R01");
}

Failed KeepCopy(const std::string& path, std::span<const std::uint8_t> bytes, const JournalOwner& owner) {
    const std::string temporary = FolderOf(path) + "/." + NameOf(path) + ".new";
    TheDisk().Remove(temporary);  // one a run stopped while it wrote it left
    if (Failed failed = WriteFileLike(temporary, bytes, owner)) return failed;
    Failed failed;
    if (TheDisk().Rename(temporary, path) != 0) {
        // errno is read before the Remove below, which could overwrite it.
        failed = FailureOfErrno(errno);
        TheDisk().Remove(temporary);
    }
    TheDisk().FlushFolder(FolderOf(path));
    return failed;
}

Failed PlanNightCopies(const std::string& accountPath, std::span<const std::uint8_t> bytes, const JournalOwner& owner,
                       int keep, CopyRotation& rotation) {
    rotation = {};
    if (keep <= 0) return std::nullopt;
    const std::string temporary = TemporaryCopyPath(accountPath);
    TheDisk().Remove(temporary);  // one a night stopped before its journal left
    if (Failed failed = WriteFileLike(temporary, bytes, owner)) return failed;
    // Set only once the temporary is written, so a failure above returns the rotation as it was
    // cleared.
    rotation.keep = keep;
    std::vector<bool> there = CopiesThere(accountPath, keep);
    // The temporary's entry is dropped because ThereAfter adds it back itself.
    there.pop_back();
    rotation.found = std::move(there);
    return std::nullopt;
}

bool RotateNightCopies(const std::string& accountPath, const CopyRotation& rotation, std::vector<int>& removed) {
    removed.clear();
    if (rotation.keep <= 0) return true;
    const std::vector<int> moves = MovesOf(rotation);
    const std::vector<bool> there = CopiesThere(accountPath, rotation.keep);
    // Looks for the smallest number of moves that explains the folder. moves.size() is a valid
    // answer: every move was made, so a repeated call renames nothing and goes straight to the
    // removals.
    std::size_t done = 0;
    while (done <= moves.size() && ThereAfter(rotation, moves, done) != there) ++done;
    if (done > moves.size()) {
        TheDisk().Remove(TemporaryCopyPath(accountPath));
        TheDisk().FlushFolder(FolderOf(accountPath));
        return false;
    }
    for (std::size_t i = done; i < moves.size(); ++i) {
        const int n = moves[i];
        if (n == 0) {
            TheDisk().Rename(TemporaryCopyPath(accountPath), BackupPath(accountPath, 1));
        } else {
            TheDisk().Rename(BackupPath(accountPath, n), BackupPath(accountPath, n + 1));
        }
    }
    // Runs to the highest two-digit number, not just one past keep, so that lowering keep from 7
    // to 3 clears USER.N04 to USER.N07 in one night.
    for (int n = rotation.keep + 1; n <= kMostKeptNights; ++n) {
        if (Exists(BackupPath(accountPath, n)) && TheDisk().Remove(BackupPath(accountPath, n)) == 0) removed.push_back(n);
    }
    TheDisk().FlushFolder(FolderOf(accountPath));
    return true;
}

void AbandonNightCopies(const std::string& accountPath) { TheDisk().Remove(TemporaryCopyPath(accountPath)); }

std::optional<std::int64_t> CopyTaken(const std::string& accountPath, int n) {
    struct stat st;
    // A rename leaves the modification time alone, so a copy keeps its time as it moves up.
    if (::stat(BackupPath(accountPath, n).c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

}  // namespace nv
