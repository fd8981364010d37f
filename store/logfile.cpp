#include "store/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "store/disk.h"
#include "store/dosname.h"
#include "store/journal.h"
#include "program/ioerror.h"
#include "program/programend.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The log open for appending: the one there, else a new one with the account file's owner,
// group and mode. -1 with errno where neither can be.
int OpenLog(const std::string& logPath, const std::string& accountPath) {
    const int fd = TheDisk().Open(logPath, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd >= 0 || errno != ENOENT) return fd;
    struct stat st;
    if (::stat(accountPath.c_str(), &st) != 0) return -1;
    const int made = CreateLike(logPath, {.owner = st.st_uid, .group = st.st_gid, .mode = st.st_mode});
    if (made < 0) return -1;
    // Appended from now on, as one that was there: two programs' lines never overwrite each other.
    ::fcntl(made, F_SETFL, O_APPEND);
    TheDisk().FlushFolder(FolderOf(logPath));
    return made;
}

struct OpenLogFile {
    std::string path, shown, prefix;  // the path, as the sysop reads it, and each line's program
    int fd = -1;
    std::int64_t end = 0;  // where the next line goes (an appending file takes it at its end anyway)
    bool told = false;
    ~OpenLogFile() {
        if (fd >= 0) TheDisk().Close(fd);
    }
};

// One line at the log's end, in the file at once (a kill keeps it); the disk takes the run's
// lines together at its end, as an apply of every account has one a record.
bool AppendLine(OpenLogFile& log, const std::string& line) {
    const ssize_t written = TheDisk().WriteAt(log.fd, line.data(), line.size(), static_cast<off_t>(log.end));
    if (written != static_cast<ssize_t>(line.size())) return false;
    log.end += written;
    return true;
}

}  // namespace

std::string LogFileBeside(const std::string& accountPath) {
    return PathBeside(accountPath, kLogFileName);
}

LineSink LogFile(const char* tag, const std::string& accountPath) {
    auto log = std::make_shared<OpenLogFile>();
    log->path = LogFileBeside(accountPath);
    log->shown = ShownName(AbsolutePath(log->path));
    log->prefix = std::string(" ") + tag + "[" + std::to_string(::getpid()) + "]: ";
    return [tag, accountPath, log](const std::string& said) {
        const std::string& shown = log->shown;
        if (log->fd < 0) {
            log->fd = OpenLog(log->path, accountPath);
            struct stat st;
            if (log->fd >= 0 && TheDisk().Describe(log->fd, st) == 0) log->end = st.st_size;
            // The run's lines on the disk before it ends, whichever way it ends.
            if (log->fd >= 0) AfterLastWord([log] { [[maybe_unused]] const int flushed = TheDisk().FlushData(log->fd); });
        }
        const std::string line = JournalTime(std::time(nullptr)) + log->prefix + said + "\n";
        if (log->fd < 0 || !AppendLine(*log, line)) {
            NoteForSysop(std::string(tag) + ": no system log listens, and " + shown + " cannot be written (" +
                         ErrnoText(errno) + "); the line: " + said);
            return;
        }
        if (log->told) return;
        log->told = true;
        NoteForSysop(std::string(tag) + ": no system log listens: the log's lines went to " + shown + ".");
    };
}

LineSink LogBeside(const char* tag, const std::string& accountPath) {
    return SystemLog(tag, [tag, accountPath] { return LogFile(tag, accountPath); });
}

}  // namespace nv
