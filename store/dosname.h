// The game's files as DOS finds them: a DOS name has no case, and copies from FAT media and
// archives often come in lower case.
#pragma once

#include <string>
#include <string_view>

namespace nv {

// The entry of the folder (the current one by default) that stands for `name`: the exact name
// when it is there, else the one whose name equals it case-insensitively (of several, the
// lowest in byte order, and the sysop is told which). The exact name when none does, so that a
// new file gets it. The name is given and returned without the folder.
std::string FindDosName(std::string_view name, std::string_view program, const std::string& folder = ".");

// A path as the sysop reads it in a notice: absolute, without "." and ".." steps.
std::string AbsolutePath(const std::string& path);
// The folder a path names its entry in ("." for a bare name, "/" at the root), and the entry.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// The file `name` in the folder of `path` (no folder written for the current one): a file beside it.
std::string PathBeside(const std::string& path, std::string_view name);

}  // namespace nv
