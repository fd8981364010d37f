// The configuration record, its defaults, loading and saving, on real files.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config/configfile.h"
#include "program/runtimeerror.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;
using namespace config_field;

// Two lowercase digits per byte, high nibble first, in the order the bytes are stored: 0x1e
// followed by 0x00 gives "1e00", so a little-endian word of 30 reads low byte first in the
// expectations.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string FieldHex(const ConfigRecord& record, FieldSpan field) {
    return Hex(std::span(record.bytes).subspan(field.offset, field.size));
}

// Each default is pinned as stored bytes, so a changed value and a changed encoding both fail
// here.
TEST(ConfigRecordTest, DefaultsByteByByte) {
    const ConfigRecord r = DefaultConfigRecord();
    EXPECT_EQ(GetShortString(r.bytes, kExePath), "C:\\SLBBS\\NV\\");
    EXPECT_EQ(GetShortString(r.bytes, kTextPath), "C:\\SLBBS\\NV\\TEXT\\");
    EXPECT_EQ(FieldHex(r, kRollDelay), "1e00");
    EXPECT_EQ(FieldHex(r, kLogSecurity), "6400");
    // Amounts are six-byte reals: an exponent byte first, biased by 129, then the mantissa with
    // its low byte first and its leading one left out. Here 0x90 is 144, so the scale is 2^15 =
    // 32768, and 0x2fc8 over 0x8000 adds 0.3733: 1.3733 times 32768 is 45000.
    EXPECT_EQ(FieldHex(r, kMaxBet), "90000000c82f");        // 45000
    EXPECT_EQ(GetShortString(r.bytes, kSysopName), "Kel Dorrin");
    EXPECT_EQ(GetShortString(r.bytes, kBbsName), "The Cinder");
    EXPECT_EQ(FieldHex(r, kColorDisplay) + FieldHex(r, kFullTitle), "0101");
    // 36 digits are 18 bytes, all zero.
    EXPECT_EQ(FieldHex(r, kReserved), std::string(36, '0'));
    EXPECT_EQ(FieldHex(r, kVirusScanCost), "8a000000007a");  // 1000
    EXPECT_EQ(FieldHex(r, kKillVirusCost), "870000000048");  // 100
    EXPECT_EQ(FieldHex(r, kStartInterest), "77374f75c84d");
    EXPECT_EQ(FieldHex(r, kStartNuyen), "8f0000005043");     // 25000
    EXPECT_EQ(FieldHex(r, kCompanyNuyen), "940000002474");   // 1000000
    EXPECT_EQ(FieldHex(r, kStartTurns), "0a00");
    EXPECT_EQ(FieldHex(r, kSecurityCost), "8a0000000016");   // 600
    EXPECT_EQ(FieldHex(r, kOffenseCost), "8b000000803b");    // 1500
    EXPECT_EQ(FieldHex(r, kVirusGuardCost), "8a0000000061"); // 900
    EXPECT_EQ(FieldHex(r, kAttackCost), "8a000000c00f");     // 575
    EXPECT_EQ(FieldHex(r, kScanProgramCost), "890000008013"); // 295
    EXPECT_EQ(FieldHex(r, kLottoJackpot), "990000809618");   // 20000000
    // Nothing else: the bytes after each string's characters are zero.
    EXPECT_EQ(r.bytes[1 + 12], 0);
    // The string at offset 170 has a length byte and ten characters, so index 181 is the first
    // byte past its text.
    EXPECT_EQ(r.bytes[170 + 1 + 10], 0);
}

TEST(ConfigRecordTest, TheTableFillsTheRecordWithoutGaps) {
    // The list must stay in offset order, since each entry is checked against the end of the one
    // before it. A new field goes in at its own place.
    const FieldSpan fields[] = {kExePath, kTextPath, kRollDelay, kLogSecurity, kMaxBet,
                                kSysopName, kBbsName, kColorDisplay, kFullTitle, kReserved,
                                kVirusScanCost, kKillVirusCost, kStartInterest, kStartNuyen,
                                kCompanyNuyen, kStartTurns, kSecurityCost, kOffenseCost,
                                kVirusGuardCost, kAttackCost, kScanProgramCost, kLottoJackpot};
    std::size_t next = 0;
    for (const FieldSpan& f : fields) {
        // A gap makes the offset larger than the running end and an overlap makes it smaller, so
        // equality rules out both.
        EXPECT_EQ(f.offset, next);
        next = f.offset + f.size;
    }
    EXPECT_EQ(next, ConfigRecord::kSize);
}

// Gives each test a folder of its own with the path of a CONFIG.NRV in it that does not exist
// until the test puts or saves one. The members initialise in declaration order, and path_ is
// built from dir_, which comes from scratch_, so their order must stay.
class ConfigFileTest : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next call reads it. Opening it truncates, so a second Put replaces the content.
    void Put(const std::string& bytes, const std::string& path) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void Put(const std::string& bytes) const { Put(bytes, path_); }
    std::string Bytes(const std::string& path) const { return FileBytes(path); }
    std::string Bytes() const { return FileBytes(path_); }
    std::string RecordBytes(const ConfigRecord& r) const { return {r.bytes.begin(), r.bytes.end()}; }
    // Only CONFIG.NRV and what a test put there: no temporary file left.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // The iterator also returns names that begin with a dot, which is how a leftover temporary
        // would show up. Its order is unspecified, hence the sort.
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The effective user is the one the kernel checks for file access.
    static bool IsRoot() { return ::geteuid() == 0; }

    ScratchDir scratch_{"nvconfig-file"};
    const fs::path dir_ = scratch_.Path();
    const std::string path_ = (dir_ / "CONFIG.NRV").string();
};

TEST_F(ConfigFileTest, NoFileGivesTheDefaultsAndCreatesNothing) {
    EXPECT_EQ(RecordBytes(LoadConfig(path_).record), RecordBytes(DefaultConfigRecord()));
    EXPECT_TRUE(Names().empty());
}

TEST_F(ConfigFileTest, ShortFileEndsWithError100) {
    // An empty file that exists is an error, unlike a missing one, which gives the defaults; 319
    // is one byte short of a whole record.
    for (const std::size_t size : {0, 1, 319}) {
        Put(std::string(size, 'x'));
        EXPECT_EQ(ErrorOf(LoadConfig(path_).failed), kErrorDiskRead) << size;
    }
}

TEST_F(ConfigFileTest, LongerFileGivesItsFirst320BytesAndSavesAs320) {
    std::string bytes;
    // The cast keeps the low eight bits, so i = 37 gives 259 - 256 = 3. As 7 is odd, the first 256
    // bytes are all different, and the record is shown to carry every byte value unchanged.
    for (int i = 0; i < 400; ++i) bytes += static_cast<char>(i * 7);
    Put(bytes);
    ConfigRecord record = LoadConfig(path_).record;
    EXPECT_EQ(RecordBytes(record), bytes.substr(0, 320));
    EXPECT_EQ(ErrorOf(SaveConfig(record, path_)), 0);
    EXPECT_EQ(Bytes(), bytes.substr(0, 320));
}

TEST_F(ConfigFileTest, SaveCreatesExactly320BytesWithTheUsualPermissions) {
    const ConfigRecord record = DefaultConfigRecord();
    EXPECT_EQ(ErrorOf(SaveConfig(record, path_)), 0);
    EXPECT_EQ(Bytes(), RecordBytes(DefaultConfigRecord()));
    EXPECT_EQ(Names(), std::vector<std::string>{"CONFIG.NRV"});
    // umask can only be read by setting it, so it is put back at once, before another file is
    // made. With a mask of 022 the expected mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(path_).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

// What a save killed half way left beside the file (its temporary) goes with the next save;
// a file of another name that only looks alike stays.
TEST_F(ConfigFileTest, ASaveRemovesTheTemporariesOfASaveCutShort) {
    Put(std::string(320, 'x'));
    // Both names share the prefix and differ after it: six letters and digits here, four letters
    // in the one that must stay.
    Put("half", (dir_ / ".CONFIG.NRV.a1B2c3").string());
    Put("mine", (dir_ / ".CONFIG.NRV.keep").string());
    EXPECT_EQ(ErrorOf(SaveConfig(DefaultConfigRecord(), path_)), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{".CONFIG.NRV.keep", "CONFIG.NRV"}));
}

TEST_F(ConfigFileTest, SaveKeepsPermissionBitsAndFollowsALink) {
    Put(std::string(320, '\0'), (dir_ / "real.nrv").string());
    fs::permissions(dir_ / "real.nrv", static_cast<fs::perms>(0640));
    // The target is relative, so it resolves from the link's own folder.
    fs::create_symlink("real.nrv", path_);
    ConfigRecord record = DefaultConfigRecord();
    EXPECT_EQ(ErrorOf(SaveConfig(record, path_)), 0);
    // A rename onto path_ itself would put a plain file where the link was; the save has to
    // replace the file the link points to.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(Bytes((dir_ / "real.nrv").string()), RecordBytes(DefaultConfigRecord()));
    EXPECT_EQ(fs::status(dir_ / "real.nrv").permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(Names(), (std::vector<std::string>{"CONFIG.NRV", "real.nrv"}));
}

// No write bit is read-only as the DOS attribute was, to root as to anybody.
TEST_F(ConfigFileTest, ReadOnlyFileGivesDefaultsAndASaveEndsWithError5) {
    const std::string old(320, 'k');
    Put(old);
    // The owner may still read the file, yet the load must give the defaults and not the 'k'
    // bytes.
    fs::permissions(path_, fs::perms::owner_read);
    ConfigRecord record = LoadConfig(path_).record;
    EXPECT_EQ(RecordBytes(record), RecordBytes(DefaultConfigRecord()));
    EXPECT_EQ(ErrorOf(SaveConfig(record, path_)), kErrorAccessDenied);
    // A rename needs write permission on the folder only, so it could replace this file; the save
    // has to heed the file's own mode.
    EXPECT_EQ(Bytes(), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"CONFIG.NRV"});
}

TEST_F(ConfigFileTest, ADirectoryNamedLikeTheFileGivesDefaultsAndError5) {
    fs::create_directory(path_);
    ConfigRecord record = LoadConfig(path_).record;
    EXPECT_EQ(RecordBytes(record), RecordBytes(DefaultConfigRecord()));
    EXPECT_EQ(ErrorOf(SaveConfig(record, path_)), kErrorAccessDenied);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(Names(), std::vector<std::string>{"CONFIG.NRV"});
}

TEST_F(ConfigFileTest, AFolderThatTakesNoNewFileIsRewrittenInPlace) {
    // Longer than a record, so that a rewrite in place must also cut the file: without that, 80
    // old bytes would remain after the 320.
    const std::string old(400, 'k');
    Put(old);
    // The folder and the file of a user who is not root, who saves it: root could write into
    // the folder.
    if (IsRoot()) {
        ASSERT_EQ(::chown(path_.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
        ASSERT_EQ(::chown(dir_.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    // Without the folder's write bit no temporary can be created in it, while the file inside can
    // still be opened and written.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    ConfigRecord record = LoadConfig(path_).record;
    // Giving up root cannot be undone, so it happens in a child and the parent keeps its rights
    // for the checks. The exit status carries the save's error code, with 99 for a failed drop,
    // and _Exit ends the child without running the test program's exit handlers.
    const ChildResult r = RunInChild([&] {
        if (!DropToUnprivileged()) std::_Exit(99);
        std::_Exit(ErrorOf(SaveConfig(record, path_)));
    });
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_EQ(Bytes(), old.substr(0, 320));
    EXPECT_EQ(Names(), std::vector<std::string>{"CONFIG.NRV"});
}

// Who saves, and where: the file keeps its owner, its group and its mode after every save,
// through a rename where a new file can be given them, else rewritten in place.
TEST_F(ConfigFileTest, ASaveKeepsOwnerGroupAndMode) {
    if (!IsRoot()) GTEST_SKIP() << "needs root: the files of other users are made as root";
    constexpr uid_t kSysop = 4243, kSaver = 65534;
    constexpr gid_t kGames = 4242;
    // A saver of 0 stays root, which can give a new file back to its owner. The group member may
    // create files in the folder but cannot hand one to root, and the sticky folder forbids
    // renaming over another user's file, so those two need the rewrite in place.
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode, folderMode;
        uid_t saver;
    } cases[] = {
        {"root saves another user's file", kSysop, 0640, 0755, 0},
        {"the owner saves its own file", kSaver, 0644, 0777, kSaver},
        {"a member of the file's group", 0, 0664, 0775, kSaver},
        {"another user's file in a sticky folder", kSysop, 0666, 01777, kSaver},
    };
    for (const auto& c : cases) {
        // Each case starts from a new file, so no owner or mode carries over from the case before.
        fs::remove(path_);
        Put(std::string(320, 'k'));
        ASSERT_EQ(::chown(path_.c_str(), c.owner, kGames), 0);
        ASSERT_EQ(::chmod(path_.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(dir_.c_str(), 0, kGames), 0);
        ASSERT_EQ(::chmod(dir_.c_str(), c.folderMode), 0);
        ConfigRecord record = DefaultConfigRecord();
        const ChildResult r = RunInChild([&] {
            // The groups must change before the user: after setuid to an ordinary user the process
            // may no longer set them. setgroups also drops the supplementary groups inherited from
            // root.
            if (c.saver != 0 && (::setgroups(1, &kGames) != 0 || ::setgid(kGames) != 0 || ::setuid(c.saver) != 0)) {
                std::_Exit(99);
            }
            std::_Exit(ErrorOf(SaveConfig(record, path_)));
        });
        EXPECT_EQ(r.exitStatus, 0) << c.name << ": " << r.output;
        struct stat st;
        ASSERT_EQ(::stat(path_.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner) << c.name;
        EXPECT_EQ(st.st_gid, kGames) << c.name;
        // The mask removes the file type and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(Bytes(), RecordBytes(DefaultConfigRecord())) << c.name;
        EXPECT_EQ(Names(), std::vector<std::string>{"CONFIG.NRV"}) << c.name;
    }
    ::chmod(dir_.c_str(), 0700);
}

TEST(ConfigFullDiskTest, AFullDiskEndsWith101AndKeepsTheOldFileWhole) {
    SmallDisk disk(64 * 1024);
    NV_REQUIRE_SMALL_DISK(disk);
    const std::string path = disk.Path() + "/CONFIG.NRV";
    const std::string old(320, 'k');
    std::ofstream(path, std::ios::binary) << old;
    // The old file must be written before the disk is filled, as there would be no room for it
    // afterwards.
    disk.Fill();
    ConfigRecord record = LoadConfig(path).record;
    EXPECT_EQ(ErrorOf(SaveConfig(record, path)), kErrorDiskWrite);
    // A save that truncated the old file before finding the disk full would fail here.
    EXPECT_EQ(FileBytes(path), old);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CONFIG.NRV", "filler"}));
}

TEST_F(ConfigFileTest, DamagedStringLengthsReadOnlyTheirField) {
    std::string bytes(320, 'z');
    // The length byte claims 200 characters where the field holds 30. The load accepts it and the
    // read stops at the capacity; as the neighbouring bytes are 'z' too, reading on would give a
    // longer string.
    bytes[kSysopName.offset] = static_cast<char>(200);  // capacity 30
    bytes[kExePath.offset] = static_cast<char>(255);    // capacity 79
    Put(bytes);
    const ConfigRecord record = LoadConfig(path_).record;
    EXPECT_EQ(GetShortString(record.bytes, kSysopName), std::string(30, 'z'));
    EXPECT_EQ(GetShortString(record.bytes, kExePath), std::string(79, 'z'));
}

}  // namespace
}  // namespace nv::test
