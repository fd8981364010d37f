// The player files the nights keep, a night to go back to: USER.N01 is USER.NRV as the last
// night found it, USER.N02 as the night before found it, and so on to USER.N07 (or as many as
// the sysop keeps), each with USER.NRV's owner, group and mode, beside it. nvdump reads them,
// and nvaccounts --restore puts one back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "data/journal.h"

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

// `bytes` (the file as tonight found it) kept as USER.N01, the older ones each moved one up and
// the one past `keep` removed (keep 0 keeps none). The copy is written under a temporary name,
// flushed, given USER.NRV's owner, group and mode, renamed and its folder flushed, so that a
// USER.N01 is always a whole file; the older ones move only when there is a USER.N01, so that
// a night stopped between the moves and the copy, run again, leaves no gap. It fails, with no
// temporary left, where the folder takes no new file or the disk is full.
Failed KeepNightCopy(const std::string& accountPath, std::span<const std::uint8_t> bytes, const JournalOwner& owner,
                     int keep);

}  // namespace nv
