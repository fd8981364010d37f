/*
 * Records the changes a run makes to the files of one folder and works out the folder contents a
 * power cut could leave at each moment. RecordingDisk performs each operation through Disk and, if
 * it succeeded, appends it to a list in which files are known by number rather than by name.
 * CrashStates feeds that list to a Model, which separates what was flushed from what still waits,
 * and collects the possible states before each change and after the last. FolderAfter uses the
 * same model for the folder as the running system sees it. LayFolder and FolderNow carry such
 * states to and from a real folder. The changes are replayed on the contents read at construction,
 * so the recorder must be made before the run starts.
 */
#include "tests/crashdisk.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "tests/testsupport.h"

namespace nv::test {

namespace fs = std::filesystem;

namespace {

// Writes are torn only at multiples of this file offset; within one sector, a write lands whole or
// not at all.
constexpr std::int64_t kSector = 512;

// Changes carry bare file names, so the model knows a single folder and the recorded run has to
// keep its files there.
std::string NameIn(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

RecordingDisk::RecordingDisk(const fs::path& folder) : folder_(fs::canonical(folder)) {
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (!entry.is_regular_file()) continue;
        struct stat st;
        if (::stat(entry.path().c_str(), &st) != 0) continue;
        // The inode leads from an open descriptor back to the file's number, also after a rename.
        // The number must be the one stored in start_ on the next line, which is also where it is
        // advanced.
        files_[st.st_ino] = nextFile_;
        start_[entry.path().filename().string()] = {nextFile_++, FileBytes(entry.path())};
    }
    // Comes last because the recorded changes are replayed on top of start_, which has to be
    // complete by then.
    inUse_.emplace(*this);
}

// Gives 0 for a descriptor that cannot be examined or whose inode was neither present at the start
// nor created during the recording.
int RecordingDisk::FileOf(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return 0;
    const auto found = files_.find(st.st_ino);
    return found == files_.end() ? 0 : found->second;
}

// A file just made gets a number of its own, even where the system gives it the inode of one
// removed before.
int RecordingDisk::Made(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return 0;
    // Replaces the entry of a removed file that had the same inode. Without this, the new file's
    // writes would be laid over the old file's bytes in the model.
    files_[st.st_ino] = nextFile_;
    return nextFile_++;
}

ssize_t RecordingDisk::WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) {
    const ssize_t n = Disk::WriteAt(fd, bytes, size, offset);
    if (n > 0) {
        // Only the n bytes that were really written are recorded, so a short write followed by a
        // second call for the rest becomes two changes.
        changes_.push_back({.kind = DiskChange::Kind::write, .file = FileOf(fd), .offset = offset,
                            .bytes = std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(n))});
    }
    return n;
}

int RecordingDisk::Cut(int fd, off_t size) {
    const int result = Disk::Cut(fd, size);
    // For a cut, offset holds the new size and bytes stays empty.
    if (result == 0) changes_.push_back({.kind = DiskChange::Kind::cut, .file = FileOf(fd), .offset = size});
    return result;
}

int RecordingDisk::FlushData(int fd) {
    const int result = Disk::FlushData(fd);
    // Recorded just like FlushFile: in the model, either flush makes both the file's bytes and its
    // length permanent.
    if (result == 0) changes_.push_back({.kind = DiskChange::Kind::flushFile, .file = FileOf(fd)});
    return result;
}

int RecordingDisk::FlushFile(int fd) {
    const int result = Disk::FlushFile(fd);
    if (result == 0) changes_.push_back({.kind = DiskChange::Kind::flushFile, .file = FileOf(fd)});
    return result;
}

int RecordingDisk::FlushFolder(const std::string& folder) {
    const int result = Disk::FlushFolder(folder);
    if (result == 0) changes_.push_back({.kind = DiskChange::Kind::flushFolder});
    return result;
}

int RecordingDisk::Create(const std::string& path, int flags, mode_t mode) {
    struct stat st;
    // Has to be asked before the call, since afterwards the file exists in either case. Opening a
    // file that was already there changes no name and is not recorded.
    const bool existed = ::stat(path.c_str(), &st) == 0;
    const int fd = Disk::Create(path, flags, mode);
    if (fd >= 0 && !existed) changes_.push_back({.kind = DiskChange::Kind::create, .file = Made(fd), .name = NameIn(path)});
    return fd;
}

int RecordingDisk::CreateTemporary(std::string& pathTemplate) {
    const int fd = Disk::CreateTemporary(pathTemplate);
    // The name is taken after the call, when pathTemplate holds the name really chosen.
    if (fd >= 0) changes_.push_back({.kind = DiskChange::Kind::create, .file = Made(fd), .name = NameIn(pathTemplate)});
    return fd;
}

int RecordingDisk::Rename(const std::string& from, const std::string& to) {
    const int result = Disk::Rename(from, to);
    // Carries no file number: the model moves whatever number the old name has at that point in
    // the replay.
    if (result == 0) changes_.push_back({.kind = DiskChange::Kind::rename, .name = NameIn(from), .to = NameIn(to)});
    return result;
}

int RecordingDisk::Remove(const std::string& path) {
    const int result = Disk::Remove(path);
    if (result == 0) changes_.push_back({.kind = DiskChange::Kind::remove, .name = NameIn(path)});
    return result;
}

namespace {

// Lays the part of a write between from and to, both counted from the start of the write and not
// of the file. For a write at offset 500, the part from 12 to 524 fills file bytes 512 up to 1024.
// A cut ignores both and sets the length.
void Apply(std::string& bytes, const DiskChange& change, std::int64_t from, std::int64_t to) {
    if (change.kind == DiskChange::Kind::cut) {
        bytes.resize(static_cast<std::size_t>(change.offset));
        return;
    }
    const auto end = static_cast<std::size_t>(change.offset + to);
    // Bytes between the old end and the written part become zeros, as when a later piece reaches
    // the disk and the one before it does not.
    if (bytes.size() < end) bytes.resize(end, '\0');
    bytes.replace(static_cast<std::size_t>(change.offset + from), static_cast<std::size_t>(to - from), change.bytes,
                  static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

void ApplyWhole(std::string& bytes, const DiskChange& change) {
    Apply(bytes, change, 0, static_cast<std::int64_t>(change.bytes.size()));
}

// A write's pieces within its sectors, as offsets into the write.
std::vector<std::int64_t> SectorBounds(const DiskChange& change) {
    // A write of 600 bytes at offset 500 gives 0, 12, 524, 600: 12 bytes to the first sector's
    // end, a full sector, and the rest. A write that stays inside one sector gives only 0 and its
    // size, so it has no place to tear.
    std::vector<std::int64_t> bounds{0};
    const auto size = static_cast<std::int64_t>(change.bytes.size());
    for (std::int64_t at = (change.offset / kSector + 1) * kSector - change.offset; at < size; at += kSector) {
        bounds.push_back(at);
    }
    bounds.push_back(size);
    return bounds;
}

// The run's files as the disk holds them: what was flushed, and what waits for a flush.
struct Model {
    std::map<std::string, int> names;           // the folder as flushed
    // The waiting lists here and below point into the recorder's own list of changes, which must
    // neither grow nor go away while the model is in use.
    std::vector<const DiskChange*> folderWaits;  // made, renamed, removed since
    std::map<int, std::string> data;             // each file as flushed
    std::map<int, std::vector<const DiskChange*>> dataWaits;

    void Take(const DiskChange& change) {
        switch (change.kind) {
            case DiskChange::Kind::write:
            case DiskChange::Kind::cut: dataWaits[change.file].push_back(&change); break;
            case DiskChange::Kind::flushFile:
                // Waiting writes are laid in the order they were made, since a later one may cover
                // an earlier one. A file created in the run has no entry in data yet and starts
                // empty.
                for (const DiskChange* wait : dataWaits[change.file]) ApplyWhole(data[change.file], *wait);
                dataWaits.erase(change.file);
                break;
            case DiskChange::Kind::flushFolder:
                // The names must be computed before the waiting list is cleared, because NamesWith
                // reads that list.
                names = NamesWith(folderWaits.size());
                folderWaits.clear();
                break;
            case DiskChange::Kind::create:
            case DiskChange::Kind::rename:
            case DiskChange::Kind::remove: folderWaits.push_back(&change); break;
        }
    }

    // The folder with its first `count` waiting changes made.
    std::map<std::string, int> NamesWith(std::size_t count) const {
        std::map<std::string, int> now = names;
        for (std::size_t i = 0; i < count; ++i) {
            const DiskChange& change = *folderWaits[i];
            if (change.kind == DiskChange::Kind::create) now[change.name] = change.file;
            if (change.kind == DiskChange::Kind::remove) now.erase(change.name);
            // The check keeps the lookup below from adding a missing name with file number 0. A
            // rename onto an existing name leaves the replaced file's bytes in data, but no name
            // leads to them any more.
            if (change.kind == DiskChange::Kind::rename && now.count(change.name) != 0) {
                now[change.to] = now[change.name];
                now.erase(change.name);
            }
        }
        return now;
    }

    // Each state of one file's waiting writes that a power cut can leave (rule 1).
    std::vector<std::string> FileStates(int file) const {
        const std::string flushed = data.count(file) != 0 ? data.at(file) : std::string();
        const auto waits = dataWaits.find(file);
        if (waits == dataWaits.end()) return {flushed};
        const std::vector<const DiskChange*>& w = waits->second;
        std::vector<std::string> states;
        // Lays the first k waiting changes except the one at index skip; a skip of w.size() leaves
        // none out.
        const auto upTo = [&](std::size_t k, std::size_t skip) {
            std::string bytes = flushed;
            for (std::size_t i = 0; i < k; ++i) {
                if (i != skip) ApplyWhole(bytes, *w[i]);
            }
            return bytes;
        };
        // The first state, with k at 0, is the flushed file alone, and States relies on finding it
        // at the front.
        for (std::size_t k = 0; k <= w.size(); ++k) states.push_back(upTo(k, w.size()));
        // Writes not yet flushed can reach the disk out of order, so each one in turn is the only
        // one missing. With waits A, B and C this gives BC, AC and AB. A single wait is left out
        // here, as skipping it gives the flushed file again.
        for (std::size_t skip = 0; w.size() > 1 && skip < w.size(); ++skip) states.push_back(upTo(w.size(), skip));
        for (std::size_t k = 0; k < w.size(); ++k) {
            if (w[k]->kind != DiskChange::Kind::write) continue;
            const std::vector<std::int64_t> bounds = SectorBounds(*w[k]);
            // Takes only the inner bounds, so both pieces hold something. Each bound gives two
            // states, one with the bytes before it on the disk and one with the bytes after it,
            // both on top of all earlier waits. Bounds 0, 12, 524, 600 give four.
            for (std::size_t q = 1; q + 1 < bounds.size(); ++q) {
                std::string head = upTo(k, w.size()), tail = head;
                Apply(head, *w[k], 0, bounds[q]);
                Apply(tail, *w[k], bounds[q], bounds.back());
                states.push_back(head);
                states.push_back(tail);
            }
        }
        return states;
    }

    FolderFiles Files(const std::map<std::string, int>& byName, const std::map<int, std::string>& contents) const {
        FolderFiles files;
        for (const auto& [name, file] : byName) {
            const auto given = contents.find(file);
            // Given contents come first, then the flushed bytes. A file with neither is shown
            // empty: its name reached the disk but nothing written to it did.
            files[name] = given != contents.end() ? given->second : data.count(file) != 0 ? data.at(file) : std::string();
        }
        return files;
    }

    // The states a power cut now leaves: each prefix of the folder's waiting changes, with each
    // state of one file's waiting writes while every other file's are all there or none.
    void States(std::vector<FolderFiles>& out, std::set<std::size_t>& seen) const {
        const auto add = [&](FolderFiles files) {
            std::size_t hash = 0;
            // The map runs in name order, so equal folders hash alike, and the zero byte keeps the
            // name apart from the contents. The set is shared by all moments of a run, so a state
            // met again later is not added twice.
            for (const auto& [name, bytes] : files) hash = hash * 31 + std::hash<std::string>{}(name + '\0' + bytes);
            if (seen.insert(hash).second) out.push_back(std::move(files));
        };
        std::map<int, std::string> none, all;
        for (const auto& [file, waits] : dataWaits) {
            none[file] = FileStates(file).front();
            std::string bytes = none[file];
            for (const DiskChange* wait : waits) ApplyWhole(bytes, *wait);
            all[file] = bytes;
        }
        // Names and contents reach the disk independently, so each prefix of the folder's changes
        // is combined with the contents whether or not those were flushed. A file created, written
        // and renamed without a flush thus also appears empty under its final name.
        for (std::size_t k = 0; k <= folderWaits.size(); ++k) {
            const std::map<std::string, int> byName = NamesWith(k);
            add(Files(byName, none));
            add(Files(byName, all));
            for (const auto& [file, waits] : dataWaits) {
                for (const std::string& state : FileStates(file)) {
                    // The other files are taken only as all flushed or all written. Two files with
                    // ten states each give at most 40 combinations this way rather than the full
                    // 100, and the gap widens with every further file.
                    for (const auto* others : {&none, &all}) {
                        std::map<int, std::string> contents = *others;
                        contents[file] = state;
                        add(Files(byName, contents));
                    }
                }
            }
        }
    }
};

// The files found at the start count as flushed, in both name and contents.
Model StartOf(const RecordingDisk& disk) {
    Model model;
    for (const auto& [name, file] : disk.Start()) {
        model.names[name] = file.first;
        model.data[file.first] = file.second;
    }
    return model;
}

}  // namespace

std::vector<FolderFiles> CrashStates(const RecordingDisk& disk) {
    Model model = StartOf(disk);
    std::vector<FolderFiles> states;
    std::set<std::size_t> seen;
    for (const DiskChange& change : disk.Changes()) {
        // The states are taken before the change is applied, because a flush ends the uncertainty
        // of the writes it covers.
        model.States(states, seen);
        model.Take(change);
    }
    // Changes still unflushed when the run ends can be lost as well, so the moment after the last
    // change counts too.
    model.States(states, seen);
    return states;
}

// Applies the first count changes with every waiting one in place, flushed or not, as a program
// reading the folder at that moment would find it. A count beyond the end of the list means all
// changes.
FolderFiles FolderAfter(const RecordingDisk& disk, std::size_t count) {
    Model model = StartOf(disk);
    for (std::size_t i = 0; i < count && i < disk.Changes().size(); ++i) model.Take(disk.Changes()[i]);
    std::map<int, std::string> contents;
    for (const auto& [file, waits] : model.dataWaits) {
        std::string bytes = model.data.count(file) != 0 ? model.data.at(file) : std::string();
        for (const DiskChange* wait : waits) ApplyWhole(bytes, *wait);
        contents[file] = bytes;
    }
    return model.Files(model.NamesWith(model.folderWaits.size()), contents);
}

// A file that stays is rewritten in place: USER.NRV keeps its inode, which its journals name,
// as it does through a power cut.
void LayFolder(const fs::path& folder, const FolderFiles& files) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Removes whatever an earlier state or run left that this state does not name, subfolders
        // included.
        if (files.count(entry.path().filename().string()) == 0) fs::remove_all(entry.path());
    }
    for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

// Returns the same form that CrashStates produces, names without the folder and whole contents, so
// the two can be compared directly.
FolderFiles FolderNow(const fs::path& folder) {
    FolderFiles files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = FileBytes(entry.path());
    return files;
}

}  // namespace nv::test
