/*
 * Reads an input from front to back through a plain descriptor, which may be an opened file or
 * standard input. Open settles what the input is and whether it counts as a stream, and must
 * succeed before Read is called. Both report a failure through CannotRead, with the path name that
 * Open stored first.
 */
#include "inspector/dumpinput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "program/ioerror.h"
#include "data/recordfile.h"
#include "program/shownname.h"

namespace nv {

namespace {

// Why an entry is neither a file nor a stream; empty when it is one of them.
std::string NotReadable(mode_t mode) {
    if (!S_ISDIR(mode) && !S_ISBLK(mode)) return {};
    return std::string("it is ") + EntryKindOf(mode) + (S_ISBLK(mode) ? ", neither a file nor a stream" : "");
}

}  // namespace

bool DumpInput::CannotRead(std::ostream& err, std::string_view why) const {
    err << "nvdump: cannot read " << shownPath_ << ": " << why << "\n";
    return false;
}

DumpInput::~DumpInput() {
    // Standard input was not opened here, so it is left open.
    if (ownFd_) ::close(fd_);
}

bool DumpInput::Open(const std::string& path, std::ostream& err) {
    shownPath_ = ShownName(path);
    if (path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) return CannotRead(err, ErrnoText(errno));
        // Set before the checks below, so the destructor also closes an entry they refuse.
        ownFd_ = true;
    }
    struct stat st;
    // Asks the open descriptor, not the path, so standard input redirected from a regular file is
    // no stream.
    if (::fstat(fd_, &st) != 0) return CannotRead(err, ErrnoText(errno));
    if (const std::string why = NotReadable(st.st_mode); !why.empty()) return CannotRead(err, why);
    stream_ = !S_ISREG(st.st_mode);
    return true;
}

std::int64_t DumpInput::Read(std::span<std::uint8_t> bytes, std::ostream& err) {
    std::size_t done = 0;
    // A pipe may hand over a record in pieces, say 100 bytes and then 208; the loop joins them, so
    // a short count means the end of the input.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            CannotRead(err, ErrnoText(errno));
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace nv
