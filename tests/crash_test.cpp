// Power cuts at every moment of a run, replayed from the run's own changes (crashdisk.h): a
// night, a finishing run, an apply and a configuration save, each recorded once on a small
// file, then every state a power cut can leave laid in a folder and followed by the run a
// sysop makes next. Every state must end in one night, one whole apply, one whole CONFIG.NRV,
// each night's copy the file its name says, and nothing left behind but the night's receipt.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "accounts/accountapply.h"
#include "store/accountfile.h"
#include "store/filereplace.h"
#include "store/journal.h"
#include "exchange/fieldvalue.h"
#include "inspector/dumps.h"
#include "maint/nightlyrun.h"
#include "program/programend.h"
#include "testing/nulldisplay.h"
#include "testing/scriptedkeys.h"
#include "tests/crashdisk.h"
#include "tests/nightreference.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

class CrashTest : public ::testing::Test {
protected:
    std::string UserPath() const { return (dir_ / "USER.NRV").string(); }

    // nvmaint in the folder, to its end (the acts after its last word included).
    int Night() const {
        ScriptedKeys keys;
        NullDisplay display;
        Screen screen;
        Console console(screen, keys, display);
        const int status = RunNightly(console, UserPath()).status;
        RunLastActs();
        return status;
    }

    int Apply(const std::string& document) const {
        AccountFile file;
        EXPECT_EQ(file.Open(UserPath(), AccountFileUse::edit), AccountFileOpening::opened);
        std::istringstream in(document);
        std::ostringstream out, err;
        return ApplyDocument(file, in, false, out, err, [](const std::string&) {}).status;
    }

    // Each state the recorded run can leave, laid in the folder and given to `check`, which
    // says what it finds wrong; the number of states tried.
    std::size_t EveryState(const RecordingDisk& disk, const std::function<std::string(const FolderFiles&)>& check) const {
        const std::vector<FolderFiles> states = CrashStates(disk);
        // The long step of the tests: a line as each run's replay begins, so that its progress shows.
        std::printf("%s: replaying the %zu states a power cut can leave\n",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(), states.size());
        std::fflush(stdout);
        const UnflushedDisk fast;
        std::size_t failures = 0;
        for (std::size_t i = 0; i < states.size(); ++i) {
            LayFolder(dir_, states[i]);
            const std::string wrong = check(states[i]);
            if (wrong.empty()) continue;
            ADD_FAILURE() << "state " << i << " of " << states.size() << ": " << wrong;
            if (++failures == 5) break;
        }
        return states.size();
    }

    // The folder as a night after a power cut must end: one night on USER.NRV, the night's
    // journal only as its receipt (done), no apply's, and the nights' copies exactly `copies`,
    // each the file its name says.
    std::string OneNight(const std::string& night, const FolderFiles& copies) const {
        FolderFiles now = FolderNow(dir_);
        Journal receipt(JournalKind::night);
        if (now.count("NIGHT.JNL") != 0 && receipt.Read((dir_ / "NIGHT.JNL").string()) != JournalFound::done) {
            return "NIGHT.JNL left unfinished";
        }
        if (now.count("APPLY.JNL") != 0) return "APPLY.JNL left";
        if (now.at("USER.NRV") != night) return "USER.NRV is not one night";
        for (const char* name : {"USER.NRV", "NIGHT.JNL"}) now.erase(name);
        if (now != copies) {
            std::string names;
            for (const auto& [name, bytes] : now) names += " " + name + (copies.count(name) == 0 ? "" : "(other bytes)");
            return "the copies are not the nights' files:" + names;
        }
        return "";
    }

    ScratchDir scratch_{"crash"};
    const fs::path dir_ = scratch_.Path();
};

// The sample's 24 accounts, and 120 of them in five copies each a little different.
std::vector<std::string> Files() {
    std::string varied;
    for (int copy = 0; copy < 5; ++copy) {
        std::string part = NightFixture();
        for (std::size_t r = 0; r < part.size(); r += 308) part[r + 292] = static_cast<char>(copy * 24 + r / 308);
        varied += part;
    }
    return {NightFixture(), varied};
}

// What a run of `run` records, on the folder laid with `files`.
template <typename Run>
std::unique_ptr<RecordingDisk> Recorded(const fs::path& dir, const FolderFiles& files, Run run) {
    LayFolder(dir, files);
    auto disk = std::make_unique<RecordingDisk>(dir);
    run();
    disk->Stop();
    return disk;
}

// Three copies of earlier nights, each its own bytes, and where a night must leave them: moved
// one up, with the file it found as USER.N01.
FolderFiles EarlierCopies() {
    return {{"USER.N01", std::string(308, '\x01')}, {"USER.N02", std::string(616, '\x02')}, {"USER.N03", std::string(308, '\x03')}};
}
FolderFiles CopiesAfter(const std::string& found) {
    FolderFiles after{{"USER.N01", found}};
    for (const auto& [name, bytes] : EarlierCopies()) after["USER.N0" + std::to_string(name.back() - '0' + 1)] = bytes;
    return after;
}

FolderFiles With(FolderFiles files, const std::string& user) {
    files["USER.NRV"] = user;
    return files;
}

// A night: in every state, the next run leaves one night, and the copies rotated once. A state
// with no journal and the file changed cannot be: the journal stays as the night's receipt.
TEST_F(CrashTest, ANightIsOneNightInEveryState) {
    for (const std::string& original : Files()) {
        const std::string night = ReferenceNight(original).value();
        const auto disk = Recorded(dir_, With(EarlierCopies(), original), [&] { ASSERT_EQ(Night(), 0); });
        ASSERT_EQ(OneNight(night, CopiesAfter(original)), "");
        const std::size_t states = EveryState(*disk, [&](const FolderFiles&) {
            if (Night() != 0) return std::string("the next run failed");
            return OneNight(night, CopiesAfter(original));
        });
        EXPECT_GT(states, 60u);  // neighbours are written together: fewer writes, fewer states
    }
}

// A finishing run, itself cut by a power cut at every moment: the run after it still leaves
// one night. It starts from the night's state with every second record of the first half on
// the disk and the record after them torn.
TEST_F(CrashTest, AFinishingRunIsOneNightInEveryState) {
    const std::string original = Files()[1], night = ReferenceNight(original).value();
    const auto first = Recorded(dir_, With(EarlierCopies(), original), [&] { ASSERT_EQ(Night(), 0); });
    // The changes up to the write that holds the 30th record written (a run of neighbours is
    // one write; the night's copy, the whole file, is none), torn at its first sector's end.
    std::size_t records = 0, at = 0;
    for (; at < first->Changes().size() && records < 30; ++at) {
        const DiskChange& change = first->Changes()[at];
        const bool ofRecords = change.bytes.size() % 308 == 0 && change.bytes.size() < original.size();
        if (change.kind == DiskChange::Kind::write && ofRecords) records += change.bytes.size() / 308;
    }
    FolderFiles cut = FolderAfter(*first, at - 1);
    const DiskChange& torn = first->Changes()[at - 1];
    const auto sectorEnd = static_cast<std::size_t>((torn.offset / 512 + 1) * 512 - torn.offset);
    cut["USER.NRV"].replace(static_cast<std::size_t>(torn.offset), sectorEnd, torn.bytes, 0, sectorEnd);
    ASSERT_NE(cut.count("NIGHT.JNL"), 0u);

    const auto finishing = Recorded(dir_, cut, [&] { ASSERT_EQ(Night(), 0); });
    ASSERT_EQ(OneNight(night, CopiesAfter(original)), "");
    EveryState(*finishing, [&](const FolderFiles&) {
        if (Night() != 0) return std::string("the next run failed");
        return OneNight(night, CopiesAfter(original));
    });
}

// An apply of a document that changes every account: in every state, the same apply run
// again, or the night, finishes it whole, each account edited once.
TEST_F(CrashTest, AnApplyIsWholeInEveryState) {
    const std::string original = NightFixture();
    LayFolder(dir_, {{"USER.NRV", original}});
    std::ostringstream dump, ignored;
    ASSERT_EQ(DumpAccounts(UserPath(), DumpForm::json, dump, ignored), 0);
    Json document = Json::parse(dump.str());
    for (Json& account : document["accounts"]) account["dailyTurns"] = 7;
    document["accounts"][2]["name"] = "Casimir the Renamed";
    const std::string text = document.dump();
    const auto disk = Recorded(dir_, {{"USER.NRV", original}}, [&] { ASSERT_EQ(Apply(text), 0); });
    const std::string applied = FolderNow(dir_).at("USER.NRV");
    ASSERT_NE(applied, original);
    for (const bool byNight : {false, true}) {
        EveryState(*disk, [&](const FolderFiles& state) {
            if (byNight) {
                // Begun: its journal ready on the disk, or every record written and the journal gone.
                Journal journal(JournalKind::apply);
                const bool begun = journal.Read((dir_ / "APPLY.JNL").string()) == JournalFound::unfinished ||
                                   state.at("USER.NRV") != original;
                if (Night() != 0) return std::string("the night failed");
                const std::string found = begun ? applied : original;
                return OneNight(ReferenceNight(found).value(), {{"USER.N01", found}});
            }
            if (Apply(text) != 0) return std::string("the apply run again failed");
            return OneNight(applied, {});
        });
    }
}

// A configuration save: CONFIG.NRV is in every state the old file or the new, whole; the next
// save leaves the new one and nothing beside it.
TEST_F(CrashTest, AConfigurationSaveIsWholeInEveryState) {
    const std::string old(320, '\x11'), saved(320, '\x22');
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
    const std::string path = (dir_ / "CONFIG.NRV").string();
    const auto disk = Recorded(dir_, {{"CONFIG.NRV", old}}, [&] { ASSERT_EQ(ErrorOf(ReplaceFileContents(path, bytes)), 0); });
    const std::size_t states = EveryState(*disk, [&](const FolderFiles& state) {
        const std::string now = state.count("CONFIG.NRV") != 0 ? state.at("CONFIG.NRV") : "(none)";
        if (now != old && now != saved) return "CONFIG.NRV is neither file: " + std::to_string(now.size()) + " bytes";
        if (ReplaceFileContents(path, bytes)) return std::string("the next save failed");
        return FolderNow(dir_) == FolderFiles{{"CONFIG.NRV", saved}} ? "" : std::string("more than CONFIG.NRV left");
    });
    EXPECT_GT(states, 3u);
}

}  // namespace
}  // namespace nv::test
