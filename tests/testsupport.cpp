/*
 * Builds account records, scratch folders and small disks for the tests, and turns screen cells,
 * reals and files into strings they can compare. Code that would end the test process runs in a
 * forked child and commands run through a shell; both give a ChildResult, whose status is -1
 * without a normal exit. An argument list from AtRecordWrite can pass through TracedLine to become
 * a line for RunShell.
 */
#include "tests/testsupport.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstdio>
#include <cstdlib>

#include "record/accountfields.h"
#include "record/recordfield.h"
#include "store/logfile.h"

namespace nv::test {

AccountRecord AccountOf(const FixtureAccount& account) {
    using namespace account_field;
    AccountRecord r;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) {
        // A pattern that differs from byte to byte shows up stray writes: with game 3, byte 40 is
        // 283 cut to 27. A negative game leaves zeros.
        r.bytes[i] = account.game < 0 ? 0 : static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(account.game));
    }
    // Has to come before the name is set, as it fills from the record's first byte.
    if (account.pastName >= 0) std::fill_n(r.bytes.begin(), kAccountName.size, static_cast<std::uint8_t>(account.pastName));
    SetShortString(r.bytes, kAccountName, account.name);
    r.bytes[kAccountState.offset] = static_cast<std::uint8_t>(account.state);
    SetReal6(r.bytes, kBalance, Real6FromText(account.balance).value);
    SetReal6(r.bytes, kSafeDeposit, Real6FromText(account.safeDeposit).value);
    SetReal6(r.bytes, kInterestRate, Real6FromText(account.rate).value);
    SetWord(r.bytes, kDailyTurns, static_cast<std::uint16_t>(account.turns));
    return r;
}

std::string CellText(const Screen& screen, int x1, int x2, int y) {
    std::string text;
    for (int x = x1; x <= x2; ++x) text += static_cast<char>(screen.At(x, y).ch);
    return text;
}

// Pairs go in storage order, first pair to byte 0. Missing pairs leave zero bytes and an odd last
// digit is ignored.
Real6 Real6FromHex(std::string_view hex) {
    Real6 x{};
    for (std::size_t i = 0; i < x.bytes.size() && 2 * i + 1 < hex.size(); ++i) {
        x.bytes[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    }
    return x;
}

std::string HexOf(Real6 x) {
    std::string hex;
    char pair[3];
    for (const auto b : x.bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

ChildResult RunInChild(const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, {}};
    // Text still buffered at the fork would be written by both processes.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        std::fflush(stdout);
        // Skips the exit handlers inherited from the test process, hence the flush by hand.
        _exit(0);
    }
    // While the parent holds a write end, its read loop would never see the end of the output.
    close(fds[1]);
    ChildResult result{-1, {}};
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
    close(fds[0]);
    int status = 0;
    // Waited for only after the pipe is drained, since a child blocked on a full pipe could not
    // exit.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

// Makes strace tamper with the k-th matching call on the file, counted from 1; call write, inject
// error=ENOSPC and k 2 give inject=write:error=ENOSPC:when=2.
std::vector<std::string> AtRecordWrite(const std::string& program, const std::string& inject, int k,
                                       const std::string& call, const std::vector<std::string>& arguments,
                                       const std::string& file) {
    std::vector<std::string> argv = {"/usr/bin/strace", "-o", "/dev/null", "-P", file, "-e", "trace=" + call,
                                     "-e", "inject=" + call + ":" + inject + ":when=" + std::to_string(k), program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::string TracedLine(const std::vector<std::string>& argv) {
    // LeakSanitizer cannot work under ptrace, which strace uses.
    std::string line = "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0";
    for (const std::string& word : argv) line += " '" + word + "'";
    return line;
}

ChildResult RunShell(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, {}};
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The prefix ends in a space so that a command can follow directly; it is empty if the caller is
// not root.
std::string AsUnprivileged(bool needed) {
    if (!needed || ::geteuid() != 0) return {};
    const std::string id = std::to_string(kUnprivilegedId);
    return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
}

bool DropToUnprivileged() {
    if (::geteuid() != 0) return true;
    // The user id goes last: without root the groups could no longer be changed.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0;
}

ScratchDir::ScratchDir(std::string_view prefix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Two folders alive in one test need different prefixes, or the second wipes the first.
    path_ = std::filesystem::temp_directory_path() /
            (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "none"));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        // Runs before the iterator descends into the entry, so a folder a test had locked can be
        // entered.
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

SmallDisk::SmallDisk(std::size_t bytes) {
    path_ = (std::filesystem::temp_directory_path() / ("nv-small-disk-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(path_);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // Detaching works even with files still open there, and the mount point cannot be removed
    // while mounted.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::filesystem::remove_all(path_);
}

void SmallDisk::Fill() const {
    const int fd = ::open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Single bytes take up whatever room was too small for a block.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

std::string WithoutLogNote(std::string said) {
    constexpr std::string_view kNote = ": no system log listens: the log's lines went to ";
    // Erases the whole line around each note, its newline included, then searches afresh because
    // the positions have moved.
    for (std::size_t at = said.find(kNote); at != std::string::npos; at = said.find(kNote)) {
        const std::size_t start = said.rfind('\n', at), end = said.find('\n', at);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        said.erase(from, end == std::string::npos ? std::string::npos : end + 1 - from);
    }
    return said;
}

// Counts direct entries only, a subfolder as one.
long EntriesBesideLog(const std::filesystem::path& folder) {
    long entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.path().filename() != kLogFileName;
    return entries;
}

}  // namespace nv::test
