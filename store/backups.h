// The player files the nights keep, a night to go back to: USER.N01 is USER.NRV as the last
// night found it, USER.N02 as the night before found it, and so on to USER.N07 (or as many as
// the sysop keeps), each with USER.NRV's owner, group and mode, beside it. nvdump reads them,
// and nvaccounts --restore puts one back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/journal.h"

namespace nv {

inline constexpr int kKeptNights = 7;
inline constexpr int kMostKeptNights = 99;  // the names have two digits

// "USER.N03" beside the account file: the file as the n-th night back found it.
std::string BackupPath(const std::string& accountPath, int n);

// The night a copy's name says, in any case: 3 for USER.N03; nothing for any other name.
std::optional<int> BackupNumberOf(const std::string& path);

// "USER.R01" beside the account file: the file as the last restore found it, kept before the
// restore wrote, so that a restore of it undoes that restore.
std::string RestoreUndoPath(const std::string& accountPath);

// `bytes` kept whole at `path` (over what is there): written under a temporary name, flushed,
// given the owner's owner, group and mode, renamed and its folder flushed, so that the name
// always holds a whole file. It fails, with no temporary left, where the folder takes no new
// file or the disk is full.
Failed KeepCopy(const std::string& path, std::span<const std::uint8_t> bytes, const JournalOwner& owner);

// Tonight's copy, in two steps around the night's journal (journal.h, rule 1), so that a night
// stopped anywhere and run again leaves each USER.N0k the file its name says, never renamed twice
// nor lost:
// 1. PlanNightCopies, before the journal: `bytes` (the file as tonight found it) written under a
//    temporary name beside the account file, flushed, with USER.NRV's owner, group and mode; the
//    rotation that puts it in place (which of USER.N01 .. USER.N0(keep) are there) for the
//    journal to carry. Nothing where keep is 0. It fails, with no temporary left, where the
//    folder takes no new file or the disk is full.
// 2. RotateNightCopies, once the journal is on the disk, and again by a run that finishes the
//    night: each copy moved one up, from the oldest kept, then the new one renamed to USER.N01,
//    those past what the night keeps removed, the folder flushed. The moves a stop left undone
//    are told from which copies are there: each move leaves its own one gap, so that the copies
//    found after any prefix of the moves say how far it got. Copies changed by hand meanwhile
//    are left as they are and tonight's is dropped (false). It gives the numbers of the copies
//    it removed in `removed`.
Failed PlanNightCopies(const std::string& accountPath, std::span<const std::uint8_t> bytes, const JournalOwner& owner,
                       int keep, CopyRotation& rotation);
bool RotateNightCopies(const std::string& accountPath, const CopyRotation& rotation, std::vector<int>& removed);
// A planned copy whose night was not begun (no journal could be made): its temporary removed.
void AbandonNightCopies(const std::string& accountPath);

// When the copy of the n-th night back was taken (its modification time); nothing when there is
// none.
std::optional<std::int64_t> CopyTaken(const std::string& accountPath, int n);

}  // namespace nv
