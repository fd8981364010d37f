// Replacing a small file whole without ever losing the old one: the new contents go to a
// temporary file beside it, reach the disk, and are renamed over it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "store/journal.h"
#include "program/failure.h"

namespace nv {

// Makes `path` hold exactly `bytes`; a failure has the error number of the conventions.
// - A file that may not be written (no write bit in its mode, whoever runs the program; no
//   permission; no file but a folder, a FIFO, a device) stays as it was: 5 (or 150).
// - A symbolic link is followed: the file it points to is replaced, the link stays.
// - An existing file keeps its permission bits, its owner and its group: where a new file
//   cannot be given them (a member of the file's group, another user's file in a sticky
//   folder), or the folder takes no new file, the file itself is rewritten in place, cut to the
//   new length and flushed.
// - No temporary file is left behind, whatever happens.
Failed ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

// A new file at `path` (none may be there) holding `bytes`, made with the owner's owner, group
// and mode (CreateLike) and flushed; removed again where it could not be written whole.
Failed WriteFileLike(const std::string& path, std::span<const std::uint8_t> bytes, const JournalOwner& owner);

// Makes `path` hold exactly `bytes`, as a file of the game made like USER.NRV (the owner's owner,
// group and mode, whatever the old file had): written whole under a temporary name beside it,
// flushed, renamed over it and the folder flushed, so that a reader finds the old file or the
// new one, never a part. A symbolic link is followed. Where the folder takes no new file, or
// the disk is full, it fails with no temporary left and the old file as it was.
Failed ReplaceFileLike(const std::string& path, std::span<const std::uint8_t> bytes, const JournalOwner& owner);

}  // namespace nv
