// Replacing a small file whole without ever losing the old one: the new contents go to a
// temporary file beside it, reach the disk, and are renamed over it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace nv {

// Makes `path` hold exactly `bytes`; 0 on success, else the error number of the conventions.
// - A file that may not be written (read-only, a directory) stays as it was: 5 (or 150).
// - A symbolic link is followed: the file it points to is replaced, the link stays.
// - An existing file keeps its permission bits, and its owner and group where allowed.
// - A folder that takes no new file while the file itself is writable: the file is rewritten
//   in place and cut to the new length.
// - No temporary file is left behind, whatever happens.
int ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace nv
