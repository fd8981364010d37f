// Replacing a small file whole without ever losing the old one: the new contents go to a
// temporary file beside it, reach the disk, and are renamed over it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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

}  // namespace nv
