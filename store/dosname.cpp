/*
 * Finds a file whose name may differ in case, and takes paths apart and joins them as text.
 * FindDosName tries the exact name first and reads the folder only when that is missing. The path
 * helpers FolderOf, NameOf and PathBeside never touch the disk.
 */
#include "store/dosname.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "program/programend.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The current folder as an absolute path, for the sysop's notices.
std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string(".") : folder.string();
}

// Only a to z change, whatever the locale; other bytes, accented letters included, must match
// exactly.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameDosName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

std::vector<std::string> EntriesNamed(std::string_view name, const std::string& folderPath) {
    std::vector<std::string> found;
    DIR* folder = ::opendir(folderPath.c_str());
    if (folder == nullptr) return found;
    while (const dirent* entry = ::readdir(folder)) {
        if (SameDosName(entry->d_name, name)) found.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    // readdir promises no order, so sorting makes the choice repeatable. Capitals sort before
    // small letters: User.nrv comes ahead of user.nrv.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::string FindDosName(std::string_view name, std::string_view program, const std::string& folder) {
    const std::string exact(name);
    struct stat st;
    if (::lstat((folder + "/" + exact).c_str(), &st) == 0) return exact;
    const std::vector<std::string> found = EntriesNamed(name, folder);
    // A folder that could not be opened also ends here, as an empty list.
    if (found.empty()) return exact;
    if (found.size() > 1) {
        std::string others;
        for (std::size_t i = 1; i < found.size(); ++i) others += (i > 1 ? ", " : "") + ShownName(found[i]);
        const std::string where = folder == "." ? CurrentFolder() : folder;
        NoteForSysop(std::string(program) + ": several files stand for " + exact + " in " + ShownName(where) +
                     "; " + ShownName(found[0]) + " was used, not " + others + ".");
    }
    return found[0];
}


std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    // Neither call follows links or needs the file to exist: /g/x/../USER.NRV becomes /g/USER.NRV
    // purely as text.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // The root keeps its slash, since cutting /USER.NRV at position 0 would leave an empty folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathBeside(const std::string& path, std::string_view name) {
    const std::string folder = FolderOf(path);
    // Both USER.NRV and ./USER.NRV have the folder ".", so the result is the bare name, while
    // data/USER.NRV gives data/ and the name.
    return (folder == "." ? std::string() : folder + "/") + std::string(name);
}

}  // namespace nv
