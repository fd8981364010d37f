// Helpers shared by the tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "number/real6.h"
#include "program/failure.h"
#include "record/accountrecord.h"

namespace nv::test {

// An account for a fixture: the fields named (amounts as texts), every other byte the game's,
// byte i being i * 7 + `game` (so that a write of more than a field shows; zeros where `game` is
// -1), and `pastName` in what lies past the name's length (the game's pattern where it is -1).
struct FixtureAccount {
    std::string_view name;
    int state = 1;
    std::string balance = "0", safeDeposit = "0", rate = "0";
    int turns = 0;
    int game = -1;
    int pastName = -1;
};
AccountRecord AccountOf(const FixtureAccount& account);

// The characters of row y of a screen, columns x1 to x2, as its cells hold them (code page 437).
std::string CellText(const Screen& screen, int x1, int x2, int y);

// "7dcdcccccc4c" <-> the six bytes, byte 0 first.
Real6 Real6FromHex(std::string_view hex);
std::string HexOf(Real6 x);
// A failure's error number, 0 for none: what a program would end with.
inline int ErrorOf(const Failed& failed) { return failed ? failed->error : 0; }

// Runs body in a child process with its standard output captured; the child ends with status 0
// if body returns.
struct ChildResult {
    int exitStatus;  // -1 when the child did not exit normally
    std::string output;
};
ChildResult RunInChild(const std::function<void()>& body);

// The uid and gid the tests run as where a case needs a user who is not root (nobody).
inline constexpr unsigned kUnprivilegedId = 65534;
// Run as root, the prefix of a shell line that runs the rest as that user (the folders on the
// way must let it in); run as anybody else, nothing: they are that user already.
std::string AsUnprivileged(bool needed = true);
// In a forked child: becomes that user if it is root; false when that failed.
bool DropToUnprivileged();

// `program` (with `arguments`) under strace, with `inject` at its k-th `call` on `file` (USER.NRV
// unless said: a journal's calls are then not counted): a signal or a failure that lands at a
// known point of a pass, however fast or loaded the machine is.
std::vector<std::string> AtRecordWrite(const std::string& program, const std::string& inject, int k,
                                       const std::string& call = "pwrite64",
                                       const std::vector<std::string>& arguments = {},
                                       const std::string& file = "USER.NRV");
// The words of `argv` as a shell line, each quoted, with the leak checker of a sanitizer build
// off (it cannot work under strace), and its runtime let come after a library preloaded before
// the line (libfaketime).
std::string TracedLine(const std::vector<std::string>& argv);

// A shell command's exit status and what it wrote (standard error only if it redirects it).
ChildResult RunShell(const std::string& command);

// What a program said without the line that tells where its log's lines went where no system
// log listens (a machine without one, as many containers are): the same on either machine.
std::string WithoutLogNote(std::string said);
// The entries of a folder but the log file a run without a system log makes there.
long EntriesBesideLog(const std::filesystem::path& folder);

// A fresh folder for one test, named after it; it goes, whatever its permissions, with the test.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole of a file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

// A small tmpfs of its own, to run a disk full for real. Mounting takes root: a test that needs
// one says so with NV_REQUIRE_SMALL_DISK, which skips it for any other user and fails it where
// root could not mount.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Path() const { return path_; }
    // Writes a filler file until no byte more fits.
    void Fill() const;

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace nv::test

#define NV_REQUIRE_SMALL_DISK(disk)                                              \
    if (!(disk).Mounted()) {                                                     \
        ASSERT_NE(::geteuid(), 0u) << "root could not mount a small disk";       \
        GTEST_SKIP() << "needs root, to mount a small disk";                     \
    }
