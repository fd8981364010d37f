// The journals' format on its own: what a run makes is what the next run reads back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "store/crashprotocol.h"
#include "store/journal.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

// Each entry of either kind comes back whole: its record number past what two or three bytes
// hold (a player file of 65,536 accounts and more), and the record as found and as edited.
TEST(Journal, EntriesAreReadBackWhole) {
    const std::uint32_t records[] = {0, 65535, 65536, 16777216, 4294967295u};
    AccountRecord found, edited;
    for (std::size_t i = 0; i < found.bytes.size(); ++i) {
        found.bytes[i] = static_cast<std::uint8_t>(i * 7);
        edited.bytes[i] = static_cast<std::uint8_t>(i * 11);
    }
    const ScratchDir scratch("journal");
    const JournalOwner owner{.owner = ::geteuid(), .group = ::getegid()};
    for (const JournalKind kind : {JournalKind::night, JournalKind::apply}) {
        const std::string path = Journal::PathBeside((scratch.Path() / "USER.NRV").string(), kind);
        std::vector<JournalEntry> entries;
        for (const std::uint32_t n : records) {
            entries.push_back(kind == JournalKind::night ? NightEntryOf(n, found) : ApplyEntryOf(n, found, edited));
        }
        {
            Journal made(kind);
            ASSERT_FALSE(BeginJournaledWrite(made, path, owner, 308, {.wall = 1}, entries));
        }
        Journal read(kind);
        ASSERT_EQ(read.Read(path), JournalFound::unfinished);
        const std::vector<JournalEntry> readEntries = read.Entries();
        ASSERT_EQ(readEntries.size(), std::size(records));
        for (std::size_t i = 0; i < std::size(records); ++i) {
            const JournalEntry& e = readEntries[i];
            EXPECT_EQ(e.record, records[i]) << Journal::NameOf(kind);
            AccountRecord asFound;
            EXPECT_TRUE(FoundFrom(e, kind, found, asFound) && asFound.bytes == found.bytes) << Journal::NameOf(kind);
            if (kind == JournalKind::apply) {
                EXPECT_TRUE(e.edited.bytes == edited.bytes) << records[i];
            }
        }
        RemoveJournal(path);
    }
}

}  // namespace
}  // namespace nv::test
