// Edits by script: nvdump's JSON, edited, applied to USER.NRV. What lands (only the fields that
// differ, bit for bit), what is refused (and then nothing is written), a night between the dump
// and the apply, the same apply twice and an apply killed half way and run again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "accounts/accountapply.h"
#include "accounts/accountrestore.h"
#include "record/accountfields.h"
#include "store/accountfile.h"
#include "record/accountrecord.h"
#include "store/disk.h"
#include "store/crashprotocol.h"
#include "store/journal.h"
#include "store/logfile.h"
#include "number/real6.h"
#include "exchange/fieldvalue.h"
#include "inspector/dumps.h"
#include "tests/failingdisk.h"
#include "tests/nightreference.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

using namespace account_field;

// The fields that differ between the laid accounts; Account() gives the others the same value in
// each. The balance is text because Real6FromText makes the stored number from it.
struct Laid {
    std::string name;
    std::int8_t state;
    const char* balance;
};

// The game's bytes in every place no field names, so that a write of more than a field shows.
AccountRecord Account(const Laid& laid, std::size_t number) {
    return AccountOf({.name = laid.name, .state = laid.state, .balance = laid.balance, .safeDeposit = "100",
                      .rate = "0.00157", .turns = 12, .game = static_cast<int>(number), .pastName = 0xEE});
}

// The place in this list is the record number that the tests use in their edits and expected
// messages. Brynja's third decimal is there for the rounding in a dump. \x94 is the code page 437
// byte for ö; the escape ends there because r is no hex digit.
const Laid kAccounts[] = {
    {"Aldric", 1, "45000"}, {"Brynja", 1, "1234.567"}, {"Retired Ghost", 0, "999"}, {"D\x94rte", 1, "-50"},
};

class AccountApply : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t n = 0; n < std::size(kAccounts); ++n) {
            const AccountRecord r = Account(kAccounts[n], n);
            laid_.append(r.bytes.begin(), r.bytes.end());
        }
        Lay(laid_);
    }
    // A new game: no night's receipt beside it.
    void Lay(const std::string& bytes) const {
        std::filesystem::remove(scratch_.Path() / "NIGHT.JNL");
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }
    Json Dump() const {
        std::ostringstream out, err;
        DumpAccounts(path_, DumpForm::json, out, err);
        return Json::parse(out.str());
    }
    struct Result {
        int status;
        std::string out, err;
        std::vector<std::string> audit;
    };
    Result Apply(const std::string& document, bool dryRun = false) const {
        AccountFile file;
        EXPECT_EQ(file.Open(path_, AccountFileUse::edit), AccountFileOpening::opened);
        std::istringstream in(document);
        std::ostringstream out, err;
        Result r;
        r.status = ApplyDocument(file, in, dryRun, out, err, [&r](const std::string& line) { r.audit.push_back(line); }).status;
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    Result Apply(const Json& document, bool dryRun = false) const { return Apply(document.dump(), dryRun); }
    Result Restore(const std::string& copy, const std::vector<std::int64_t>& records = {}, bool dryRun = false) const {
        AccountFile file;
        EXPECT_EQ(file.Open(path_, AccountFileUse::edit), AccountFileOpening::opened);
        std::ostringstream out, err;
        Result r;
        const auto audit = [&r](const std::string& line) { r.audit.push_back(line); };
        r.status = RestoreAccounts(file, {copy, records, dryRun}, out, err, audit).status;
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // Nights run on the file one after another, each one more night (--again).
    void RunNights(int nights) const {
        for (int night = 0; night < nights; ++night) {
            ASSERT_EQ(RunShell("cd '" + scratch_.Path().string() + "' && '" NV_NVMAINT "' --again </dev/null >/dev/null 2>&1").exitStatus, 0);
        }
    }
    std::string In(const std::string& name) const { return (scratch_.Path() / name).string(); }
    std::string Bytes() const { return FileBytes(path_); }

    // The laid bytes with a field of record n as the game would store the value.
    static void Put(std::string& bytes, std::size_t n, FieldSpan field, const std::string& value) {
        // Works on a copy of record n and puts it back whole; with records of 308 bytes, record 2
        // starts at byte 616. The name is told by its offset, the other fields by their size: a
        // six-byte real, a two-byte word, else a single byte. A new field of another kind needs
        // its own branch here.
        AccountRecord r;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(n * AccountRecord::kSize), r.bytes.size(), r.bytes.begin());
        if (field.offset == kAccountName.offset) {
            SetShortString(r.bytes, field, value);
        } else if (field.size == sizeof(Real6)) {
            SetReal6(r.bytes, field, Real6FromText(value).value);
        } else if (field.size == 2) {
            SetWord(r.bytes, field, static_cast<std::uint16_t>(std::stoi(value)));
        } else {
            // A negative state is stored as its two's complement byte: "-5" becomes 251.
            r.bytes[field.offset] = static_cast<std::uint8_t>(std::stoi(value));
        }
        std::copy(r.bytes.begin(), r.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(n * AccountRecord::kSize));
    }

    // Declared before path_, which is built from it: members are initialised in the order of their
    // declaration.
    ScratchDir scratch_{"nvapply"};
    const std::string path_ = (scratch_.Path() / "USER.NRV").string();
    std::string laid_;
};

// Nanoseconds, so that a second write within the same second still shows as a change; -1 when the
// file cannot be looked at.
std::int64_t ModifiedNs(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec : -1;
}

// A dump applied as it is writes nothing at all, not even the modification time; amounts nvdump
// rounded (1234.567 shows as 1234.57) are never written back as the rounded number, names with
// control bytes and damaged names (a length past the field) come back as they are.
TEST_F(AccountApply, AnUnchangedDocumentWritesNothing) {
    AccountRecord controls = Account({"Esc\x1b[2J\x7f\x01", 1, "5"}, 4), damaged = Account({"Long", 1, "5"}, 5);
    // The first byte of the name field is its length. 40 is more than the 25 characters a name can
    // have, so this name claims bytes that belong to other fields.
    damaged.bytes[kAccountName.offset] = 40;
    std::string laid = laid_;
    laid.append(controls.bytes.begin(), controls.bytes.end());
    laid.append(damaged.bytes.begin(), damaged.bytes.end());
    Lay(laid);
    const std::int64_t before = ModifiedNs(path_);
    const Result r = Apply(Dump());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(), laid);
    EXPECT_EQ(ModifiedNs(path_), before);
    EXPECT_TRUE(r.audit.empty());
    // Six are the four laid accounts and the two added here. They count as left, not as "already
    // as asked", because the document asks for no change in them.
    EXPECT_NE(r.out.find(": 0 accounts changed, 0 already as asked, 6 left as they were.\n"), std::string::npos) << r.out;
}

// Edited documents: exactly the fields that differ, as the form would store them, and one audit
// line per changed account.
TEST_F(AccountApply, EditsLandInTheirFieldsOnly) {
    struct Change {
        std::size_t record;
        FieldSpan field;
        // The value as the file should hold it, which need not be how the document spells it:
        // ".25" in an edit is "0.25" here.
        std::string stored;
    };
    // Amounts come both as strings and as JSON numbers. The name of 25 characters has a blank at
    // each end, 27 in all, so it passes only if the blanks are dropped before the length is
    // judged.
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
        std::vector<Change> changes;
    } cases[] = {
        {"one amount, as typed",
         [](Json& d) { d["accounts"][0]["balance"] = "-250.50"; },
         {{0, kBalance, "-250.50"}}},
        {"a leading point, a number, a rate of eight decimals",
         [](Json& d) {
             d["accounts"][1]["safeDeposit"] = ".25";
             d["accounts"][2]["balance"] = 1999;
             d["accounts"][3]["interestRate"] = "0.12345679";
         },
         {{1, kSafeDeposit, "0.25"}, {2, kBalance, "1999"}, {3, kInterestRate, "0.12345679"}}},
        {"jq's sum, meant as 46000.01",
         [](Json& d) { d["accounts"][0]["balance"] = 45000.01 + 1000; },
         {{0, kBalance, "46000.01"}}},
        {"the turns of every account",
         [](Json& d) {
             // One edit in each of the four records, so four audit lines are expected.
             for (Json& a : d["accounts"]) a["dailyTurns"] = 0;
         },
         {{0, kDailyTurns, "0"}, {1, kDailyTurns, "0"}, {2, kDailyTurns, "0"}, {3, kDailyTurns, "0"}}},
        {"a name, blanks at its ends dropped, and a state",
         [](Json& d) {
             // Only the outer blanks go; those between the words are stored.
             d["accounts"][1]["name"] = "  Brynja the Bold ";
             d["accounts"][2]["state"] = -5;
         },
         {{1, kAccountName, "Brynja the Bold"}, {2, kAccountState, "-5"}}},
        {"a name of all 25 characters",
         [](Json& d) { d["accounts"][0]["name"] = " Theodora Montgomery-Blyth "; },
         {{0, kAccountName, "Theodora Montgomery-Blyth"}}},
        {"a name in code page 437, and only some accounts in the document",
         [](Json& d) {
             d["accounts"][3]["name"] = "Dörte Ironfoot";
             // Comes after the edit, since erasing the first entry moves Dörte from index 3 to
             // index 2. The change is still expected in record 3: an account is found by its
             // "record" member, not by its place in the list.
             d["accounts"].erase(0);
         },
         {{3, kAccountName, "D\x94rte Ironfoot"}}},
    };
    for (const auto& c : cases) {
        // The case before has changed the file. The dump has to follow this, as its versions must
        // match the bytes the apply will find.
        Lay(laid_);
        Json document = Dump();
        c.edit(document);
        const Result r = Apply(document);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        std::string expected = laid_;
        // A set, because audit lines are counted per account: two changed fields in one record
        // would still make one line.
        std::set<std::size_t> accounts;
        for (const Change& change : c.changes) {
            Put(expected, change.record, change.field, change.stored);
            accounts.insert(change.record);
        }
        // The whole file is compared, so a stray byte written in any record or field fails the
        // case, not just a wrong value in the edited one.
        EXPECT_EQ(Bytes(), expected) << c.name;
        EXPECT_EQ(r.audit.size(), accounts.size()) << c.name;
    }
}

// A document with anything wrong writes nothing, and each problem is a line: where and why.
TEST_F(AccountApply, ARefusedDocumentWritesNothing) {
    const auto edited = [this](const std::function<void(Json&)>& edit) {
        Json document = Dump();
        edit(document);
        return document.dump();
    };
    const struct {
        const char* name;
        std::string document;
        const char* said;
    } cases[] = {
        {"not JSON", "{\"accounts\": [", "the document: not JSON: "},
        {"not an object", "[]", "the document: not nvdump's shape"},
        {"accounts not a list", "{\"accounts\": {}}", "the document: not nvdump's shape"},
        {"a member nvdump never writes", edited([](Json& d) { d["accounts"][0]["balanse"] = "5"; }),
         "record 0: \"balanse\" is no member of nvdump's (its members there: record, name, state, balance, "
         "safeDeposit, interestRate, dailyTurns, version, damaged)"},
        {"no record number", edited([](Json& d) { d["accounts"][1].erase("record"); }),
         "account 2 of the list: no \"record\" number"},
        {"a record below 0", edited([](Json& d) { d["accounts"][1]["record"] = -1; }),
         "account 2 of the list: \"record\" is -1, not a record number (0, 1, 2...)"},
        {"an unknown record", edited([](Json& d) { d["accounts"][1]["record"] = 4; }),
         "record 4: not in USER.NRV, which holds 4 accounts"},
        {"a record twice", edited([](Json& d) { d["accounts"][1]["record"] = 0; }), "record 0: in the document twice"},
        {"no version", edited([](Json& d) { d["accounts"][2].erase("version"); }), "record 2: no \"version\""},
        {"a stale version", edited([](Json& d) {
             d["accounts"][2]["version"] = "0000000000000000";
             d["accounts"][2]["dailyTurns"] = 0;
         }),
         "record 2: changed since it was dumped"},
        {"a state out of range", edited([](Json& d) { d["accounts"][0]["state"] = 128; }),
         "record 0, state: out of range: -128 to 127"},
        {"an emptied whole number", edited([](Json& d) { d["accounts"][0]["dailyTurns"] = ""; }),
         "record 0, dailyTurns: not a number as the rule reads one: write it as 12 or 1,000, from 0 to 65535"},
        {"a rate past its rule", edited([](Json& d) { d["accounts"][0]["interestRate"] = "1.5"; }),
         "record 0, interestRate: out of range: 0 to 1"},
        {"an amount past the six-byte real", edited([](Json& d) { d["accounts"][0]["balance"] = std::string(44, '9'); }),
         "record 0, balance: past what the game's six-byte real holds"},
        {"a number past a double", "{\"accounts\": [{\"record\": 1e400}]}", "the document: not JSON: number overflow"},
        {"a sign where the range has none", edited([](Json& d) { d["accounts"][0]["interestRate"] = "-0"; }),
         "record 0, interestRate: out of range: 0 to 1"},
        {"a comma outside the thousands", edited([](Json& d) { d["accounts"][0]["balance"] = "1,5"; }),
         "record 0, balance: not a number as the rule reads one: write it as -250.50, .25 or 1,000.00"},
        {"a rate's words", edited([](Json& d) { d["accounts"][0]["interestRate"] = "0,5"; }),
         "record 0, interestRate: not a number as the rule reads one: write it as .25, from 0 to 1"},
        {"a name of blanks", edited([](Json& d) { d["accounts"][0]["name"] = "   "; }),
         "record 0, name: blanks only"},
        {"a name too long", edited([](Json& d) { d["accounts"][0]["name"] = std::string(26, 'x'); }),
         "record 0, name: longer than 25 characters"},
        {"a control character", edited([](Json& d) { d["accounts"][0]["name"] = "Al\x1b[2J"; }),
         "record 0, name: a control character"},
        {"a character code page 437 has not", edited([](Json& d) { d["accounts"][0]["name"] = "Al€"; }),
         "record 0, name: a character code page 437 has not (U+20AC)"},
        {"a name another account holds, in another case", edited([](Json& d) { d["accounts"][0]["name"] = "BRYNJA"; }),
         "record 0, name: record 1 has this name too"},
        {"two accounts given one new name", edited([](Json& d) {
             d["accounts"][0]["name"] = "Twin";
             d["accounts"][1]["name"] = "twin";
         }),
         "record 0, name: record 1 has this name too"},
        {"one bad account among good ones", edited([](Json& d) {
             d["accounts"][0]["balance"] = "5";
             d["accounts"][3]["balance"] = "five";
         }),
         "record 3, balance: not a number as the rule reads one"},
    };
    for (const auto& c : cases) {
        const Result r = Apply(c.document);
        EXPECT_EQ(r.status, kStatusRefused) << c.name;
        EXPECT_NE(r.err.find(std::string("nvaccounts: ") + c.said), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("nvaccounts: the document was refused: nothing was written.\n"), std::string::npos) << c.name;
        EXPECT_EQ(Bytes(), laid_) << c.name;
        EXPECT_TRUE(r.audit.empty()) << c.name;
    }
}

// The same apply twice: the second finds every account already as asked and writes nothing; a
// dry run lists each change and writes nothing.
TEST_F(AccountApply, TheSameApplyTwiceAndADryRun) {
    Json document = Dump();
    document["accounts"][0]["balance"] = "46000.00";
    document["accounts"][3]["name"] = "Dorte";
    const Result dry = Apply(document, true);
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out,
              "record 0 (Aldric): balance 45000 -> 46000\n"
              "record 3 (Dörte): name Dörte -> Dorte\n"
              "nvaccounts: a dry run, nothing was written: 2 accounts would change, 0 already as asked, 2 left as "
              "they were.\n");
    EXPECT_EQ(Bytes(), laid_);
    EXPECT_TRUE(dry.audit.empty());

    const Result first = Apply(document);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.audit.size(), 2u);
    EXPECT_NE(first.audit[0].find("apply: wrote record 0 (Aldric) of "), std::string::npos) << first.audit[0];
    EXPECT_NE(first.audit[0].find(": Balance 45000 -> 46000"), std::string::npos) << first.audit[0];
    const std::string applied = Bytes();
    const Result second = Apply(document);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find(": 0 accounts changed, 2 already as asked, 2 left as they were.\n"), std::string::npos)
        << second.out;
    EXPECT_EQ(Bytes(), applied);
    EXPECT_TRUE(second.audit.empty());
}

// A night between the dump and the apply changed the accounts it served, or the game changed a
// byte of its own: the document is refused, and neither is ever written over. A night cut short refuses any apply until it is finished.
TEST_F(AccountApply, ANightBetweenDumpAndApplyIsNeverOverwritten) {
    Json document = Dump();
    document["accounts"][0]["dailyTurns"] = 5;
    const std::string run = "cd '" + scratch_.Path().string() + "' && '" NV_NVMAINT "' </dev/null >/dev/null 2>&1";
    ASSERT_EQ(RunShell(run).exitStatus, 0);
    const std::string night = Bytes();
    ASSERT_NE(night, laid_);
    const Result r = Apply(document);
    EXPECT_EQ(r.status, kStatusRefused);
    EXPECT_NE(r.err.find("nvaccounts: record 0: changed since it was dumped"), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(), night);

    // The game's own bytes count as much: the version is of all 308.
    Lay(laid_);
    document = Dump();
    document["accounts"][1]["dailyTurns"] = 5;
    std::string played = laid_;
    played[AccountRecord::kSize + 300] ^= 1;
    Lay(played);
    EXPECT_NE(Apply(document).err.find("nvaccounts: record 1: changed since it was dumped"), std::string::npos);
    EXPECT_EQ(Bytes(), played);

    Lay(laid_);
    const std::string cut = "cd '" + scratch_.Path().string() + "' && " +
                            TracedLine(AtRecordWrite(NV_NVMAINT, "signal=KILL", 2)) + " </dev/null >/dev/null 2>&1";
    RunShell(cut);
    const std::string cutShort = Bytes();
    const Result refused = Apply(Dump());
    EXPECT_EQ(refused.status, kStatusInUse);
    EXPECT_NE(refused.err.find("A night was cut short: run nvmaint to finish it. Nothing was applied."), std::string::npos)
        << refused.err;
    EXPECT_EQ(Bytes(), cutShort);
}

// A USER.NRV with no write permission bit is read-only whoever runs the apply: nothing written, a
// dry run still says what would change.
TEST_F(AccountApply, AReadOnlyFileIsNotWritten) {
    Json document = Dump();
    document["accounts"][0]["dailyTurns"] = 0;
    // Replaces the whole mode, leaving 0440. The dump was taken before, and the dry run below uses
    // the same document on the same file, so only the writing differs between the two applies.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const Result r = Apply(document);
    EXPECT_EQ(r.status, kStatusCannotRead);
    EXPECT_NE(r.err.find("nvaccounts: USER.NRV may not be written: it is read-only"), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(), laid_);
    EXPECT_NE(Apply(document, true).out.find("record 0 (Aldric): dailyTurns 12 -> 0\n"), std::string::npos);
}

// A folder that takes no new file (here: a disk that makes none): an apply is not begun, as one
// cut short could not be finished; nothing is written, and the status and the words say why.
TEST_F(AccountApply, NoJournalNoApply) {
    struct MakesNoFile : Disk {
        int Create(const std::string&, int, mode_t) override {
            errno = EACCES;
            return -1;
        }
        DiskInUse inUse{*this};
    };
    Json document = Dump();
    document["accounts"][0]["dailyTurns"] = 0;
    const MakesNoFile disk;
    const Result r = Apply(document);
    EXPECT_EQ(r.status, 73);
    EXPECT_NE(r.err.find("nvaccounts: no APPLY.JNL can be made in " + scratch_.Path().string() +
                         " (permission denied); nothing was written."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Bytes(), laid_);
    EXPECT_TRUE(r.audit.empty());
}

// JSON carries what the file holds: every amount and rate of a varied file, after nights that
// leave fractions of a cent, reads back to its six bytes; and a script's gift keeps them (a
// balance of 99.995 given 1000 by jq's arithmetic is stored as the six-byte real nearest
// 1099.995), where the table keeps the game's text form at two decimals.
TEST_F(AccountApply, JsonCarriesWhatTheFileHolds) {
    std::string file;
    for (int copy = 0; copy < 4; ++copy) file += NightFixture();
    for (int night = 0; night < 3; ++night) file = ReferenceNight(file).value();
    Lay(file);
    const Json document = Dump();
    std::size_t amounts = 0;
    for (const Json& account : document["accounts"]) {
        const auto n = account["record"].get<std::size_t>();
        const std::pair<FieldSpan, const char*> amountFields[] = {
            {kBalance, "balance"}, {kSafeDeposit, "safeDeposit"}, {kInterestRate, "interestRate"}};
        for (const auto& [field, name] : amountFields) {
            const std::string_view bytes(file.data() + n * AccountRecord::kSize + field.offset, field.size);
            if (bytes[0] == 0) continue;  // a zero whose other bytes are set: no text gives those
            const std::string text = account[name];
            // Read back as the nearest six-byte real to the decimal, as every door reads it.
            const std::optional<Real6> back = NearestReal6(text);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(back->bytes.data()), 6), bytes)
                << "record " << n << ": " << text;
            ++amounts;
        }
    }
    EXPECT_GT(amounts, 200u);

    Lay(NightFixture());
    Json gift = Dump();
    ASSERT_EQ(gift["accounts"][2]["balance"], "99.995");
    ASSERT_EQ(gift["accounts"][1]["interestRate"], "0.001574321");
    gift["accounts"][2]["balance"] = std::stod(gift["accounts"][2]["balance"].get<std::string>()) + 1000;
    EXPECT_EQ(Apply(gift).status, 0);
    const std::string after = Bytes();
    const Real6 stored = GetReal6(std::span(reinterpret_cast<const std::uint8_t*>(after.data()), after.size())
                                      .subspan(2 * AccountRecord::kSize, AccountRecord::kSize),
                                  kBalance);
    EXPECT_EQ(stored.bytes, NearestReal6("1099.995")->bytes);
    EXPECT_EQ(Dump()["accounts"][2]["balance"], "1099.995");
    std::ostringstream table, ignored;
    DumpAccounts(path_, DumpForm::table, table, ignored);
    EXPECT_NE(table.str().find("  1099.99  "), std::string::npos) << table.str();  // the game's own text form
}

// All or nothing under the lock: a record that no longer holds what the document was checked
// against (changed between the check and the write) makes the save write none of the edits.
TEST_F(AccountApply, ARecordChangedBeforeTheWriteMakesTheSaveWriteNothing) {
    AccountFile file;
    ASSERT_EQ(file.Open(path_, AccountFileUse::edit), AccountFileOpening::opened);
    std::vector<AccountFile::RecordEdit> edits;
    for (std::int64_t n = 0; n < 3; ++n) {
        AccountFile::RecordEdit edit{n, {}, {}};
        ASSERT_FALSE(file.ReadRecord(n, edit.loaded));
        edit.edited = edit.loaded;
        edit.edited.bytes[kDailyTurns.offset] = 0;
        edits.push_back(edit);
    }
    std::string played = laid_;
    played[2 * AccountRecord::kSize + 300] ^= 1;  // the game, after the check
    Lay(played);
    const AccountFile::SaveResult saved = file.SaveRecords(edits, {});
    EXPECT_EQ(saved.outcome, SaveOutcome::changed);
    EXPECT_EQ(saved.changed, 2);
    EXPECT_EQ(Bytes(), played);
    EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "APPLY.JNL"));
}

// A write that fails half way (a full disk at the third record): the audit has a line for
// each record written and no other, and the journal lets the next apply finish the rest.
TEST_F(AccountApply, AFailingWriteIsAuditedForWhatWasWritten) {
    Json document = Dump();
    for (Json& account : document["accounts"]) account["dailyTurns"] = 0;
    // The third write on USER.NRV fails as a full disk does.
    class FullAtThird : public Disk {
    public:
        explicit FullAtThird(std::string user) : user_(std::move(user)) {}
        ssize_t WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) override {
            char path[64], target[4096];
            std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
            const ssize_t n = ::readlink(path, target, sizeof target - 1);
            if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == user_ && ++writes_ == 3) {
                errno = ENOSPC;
                return -1;
            }
            return Disk::WriteAt(fd, bytes, size, offset);
        }

    private:
        std::string user_;
        int writes_ = 0;
    };
    FullAtThird disk(std::filesystem::canonical(path_).string());
    std::string audit;
    RunEnd end;
    {
        const DiskInUse inUse(disk);
        AccountFile file;
        file.Open(path_, AccountFileUse::edit);
        std::istringstream in(document.dump());
        std::ostringstream out, err;
        end = ApplyDocument(file, in, false, out, err, [&audit](const std::string& line) { audit += line + "\n"; });
    }
    EXPECT_EQ(end.status, 101);  // the run-time error of a full disk
    EXPECT_TRUE(end.lastLine.starts_with("Runtime error 101 at ")) << end.lastLine;
    EXPECT_NE(audit.find("record 0"), std::string::npos) << audit;
    EXPECT_NE(audit.find("record 1"), std::string::npos) << audit;
    EXPECT_EQ(audit.find("record 2"), std::string::npos) << audit;
    EXPECT_EQ(audit.find("record 3"), std::string::npos) << audit;
    EXPECT_TRUE(std::filesystem::exists(scratch_.Path() / "APPLY.JNL"));
    const Result rest = Apply(document);
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_NE(rest.err.find("which was cut short: 2 accounts written now."), std::string::npos) << rest.err;
}

// An apply killed after its second record is finished by the next program that writes USER.NRV:
// run again, it writes the other two first, says so, and finds the whole document already as
// asked; or a night finishes it before its own pass, and the same apply then finds every
// account changed by that night. Either way each account has the edit once.
TEST_F(AccountApply, AKilledApplyIsFinishedByTheNextWriter) {
    Json document = Dump();
    for (Json& account : document["accounts"]) account["dailyTurns"] = 0;
    const std::string file = (scratch_.Path() / "turns.json").string();
    std::ofstream(file) << document.dump();
    const std::string dir = "cd '" + scratch_.Path().string() + "' && ";
    const std::string killed = TracedLine(AtRecordWrite(NV_NVACCOUNTS, "signal=KILL", 3, "pwrite64", {"--apply", file}));
    std::string expected = laid_;
    for (std::size_t n = 0; n < 4; ++n) Put(expected, n, kDailyTurns, "0");
    const std::string apply = dir + "'" NV_NVACCOUNTS "' --apply '" + file + "' 2>&1";

    EXPECT_EQ(RunShell(dir + killed + " >/dev/null 2>&1; echo $?").output, std::to_string(128 + SIGKILL) + "\n");
    ASSERT_EQ(Bytes().substr(0, 2 * AccountRecord::kSize), expected.substr(0, 2 * AccountRecord::kSize));
    ASSERT_EQ(Bytes().substr(2 * AccountRecord::kSize), laid_.substr(2 * AccountRecord::kSize));
    ASSERT_TRUE(std::filesystem::exists(scratch_.Path() / "APPLY.JNL"));
    // nvdump reads it: an apply's, cut short, a line for each field it changes.
    std::ostringstream journal, ignored;
    EXPECT_EQ(DumpJournal((scratch_.Path() / "APPLY.JNL").string(), DumpForm::table, journal, ignored), 0);
    EXPECT_NE(journal.str().find("The journal of an apply of nvaccounts begun "), std::string::npos) << journal.str();
    EXPECT_NE(journal.str().find(", cut short, made for the USER.NRV beside it; 4 accounts."), std::string::npos)
        << journal.str();
    EXPECT_NE(journal.str().find("\n    3  dailyTurns   "), std::string::npos) << journal.str();
    const ChildResult again = RunShell(apply);
    EXPECT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_NE(again.output.find("which was cut short: 2 accounts written now.\n"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find(": 0 accounts changed, 4 already as asked, 0 left as they were.\n"), std::string::npos)
        << again.output;
    EXPECT_EQ(Bytes(), expected);
    EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "APPLY.JNL"));

    Lay(laid_);
    EXPECT_EQ(RunShell(dir + killed + " >/dev/null 2>&1; echo $?").output, std::to_string(128 + SIGKILL) + "\n");
    const ChildResult night = RunShell(dir + "'" NV_NVMAINT "' </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(night.exitStatus, 0) << night.output;
    EXPECT_NE(night.output.find("nvmaint: finished the apply of nvaccounts begun "), std::string::npos) << night.output;
    EXPECT_EQ(Bytes(), ReferenceNight(expected).value());
    const ChildResult refused = RunShell(apply);
    EXPECT_EQ(refused.exitStatus, kStatusRefused) << refused.output;
    EXPECT_EQ(Bytes(), ReferenceNight(expected).value());
}

// A night to go back to: after four nights, a restore of USER.N03 gives back the accounts as the
// second night found them, byte for byte, with an audit line for each account it put back and
// one for the restore; a dry run lists and writes nothing; a night cut short refuses it.
TEST_F(AccountApply, ARestorePutsANightsCopyBack) {
    const std::string dir = "cd '" + scratch_.Path().string() + "' && ";
    RunNights(4);
    const std::string copy = In("USER.N03"), kept = FileBytes(copy);
    ASSERT_EQ(kept.size(), laid_.size());
    const std::string before = Bytes();
    const Result dry = Restore(copy, {}, true);
    EXPECT_EQ(dry.status, 0);
    EXPECT_NE(dry.out.find("a dry run, nothing was written: 3 accounts would change"), std::string::npos) << dry.out;
    EXPECT_EQ(Bytes(), before);
    // A copy that cannot be read to its end (its second read fails) puts nothing back, not the
    // part before the failure.
    {
        const FailingReadDisk failing(copy, KthRead(2));
        const Result unread = Restore(copy);
        EXPECT_EQ(unread.status, kStatusCannotRead) << unread.err;
        EXPECT_NE(unread.err.find("input/output error; nothing was restored."), std::string::npos) << unread.err;
    }
    EXPECT_EQ(Bytes(), before);
    const Result done = Restore(copy);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(Bytes(), kept);
    ASSERT_EQ(done.audit.size(), 4u);  // the three accounts in service, and the restore
    EXPECT_TRUE(done.audit[0].starts_with("restore: wrote record 0 (Aldric) of " + path_)) << done.audit[0];
    EXPECT_TRUE(done.audit.back().starts_with("restore: put back 3 accounts of " + path_ + " from " + copy +
                                              ", USER.NRV as the night of "))
        << done.audit.back();
    EXPECT_NE(done.out.find("found it, 3 nights back.\n"), std::string::npos) << done.out;

    // Tonight's night is paid by its receipt, though the restore put back an earlier file: one
    // more is asked for knowingly.
    const std::string cut =
        dir + TracedLine(AtRecordWrite(NV_NVMAINT, "signal=KILL", 2, "pwrite64", {"--again"})) + " </dev/null >/dev/null 2>&1";
    RunShell(cut);
    const std::string cutShort = Bytes();
    const Result refused = Restore(copy);
    EXPECT_EQ(refused.status, kStatusInUse);
    EXPECT_NE(refused.err.find("A night was cut short: run nvmaint to finish it. Nothing was restored."), std::string::npos)
        << refused.err;
    EXPECT_EQ(Bytes(), cutShort);
}

// Only a player file is restored: whatever its size, records or names say it could not be one
// is refused with the reason (3), nothing written and nothing kept; what the game may hold in
// a field (a state below 0, a rate past the form's, a balance past its cells, control bytes in
// a name of 25) is no reason.
TEST_F(AccountApply, ARestoreTakesOnlyAPlayerFile) {
    std::string odd = laid_.substr(0, AccountRecord::kSize);
    Put(odd, 0, kAccountName, std::string(24, 'x') + "\x1b");
    Put(odd, 0, kAccountState, "-7");
    Put(odd, 0, kInterestRate, "5");
    Put(odd, 0, kBalance, "123456789012345");
    std::string random(4 * AccountRecord::kSize, '\0');
    std::uint32_t seed = 7;
    for (char& c : random) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    random[2 * AccountRecord::kSize] = 26;  // some name must be too long: the one named below
    for (std::size_t n = 0; n < 2; ++n) random[n * AccountRecord::kSize] = 3;
    const struct {
        const char* name;
        std::string bytes;
        const char* said;  // nullptr: taken
    } cases[] = {
        {"a text", "hello, world", "its 12 bytes are no whole number of 308-byte records"},
        {"a settings file", std::string(320, '\x0c'), "its 320 bytes are no whole number of 308-byte records"},
        {"an empty file", "", "it is empty"},
        {"more accounts than the file", laid_ + laid_.substr(0, AccountRecord::kSize), "it holds 5 accounts and USER.NRV 4"},
        {"random bytes", random, "record 2 has a name of 26 bytes, and a name of the game's holds at most 25"},
        {"values the game may hold", odd, nullptr},
    };
    for (const auto& c : cases) {
        std::ofstream(In("COPY.BIN"), std::ios::binary | std::ios::trunc) << c.bytes;
        const Result r = Restore(In("COPY.BIN"));
        if (c.said == nullptr) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            EXPECT_EQ(Bytes().substr(0, AccountRecord::kSize), odd) << c.name;
            continue;
        }
        EXPECT_EQ(r.status, kStatusRefused) << c.name;
        EXPECT_NE(r.err.find(" is no copy of a player file: " + std::string(c.said)), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("; nothing was restored.\n"), std::string::npos) << c.name;
        EXPECT_EQ(Bytes(), laid_) << c.name;
        EXPECT_FALSE(std::filesystem::exists(In("USER.R01"))) << c.name;
    }
    // A night's copy of a file with a part record at its end keeps it: that part, and no other.
    Lay(laid_ + "tail");
    std::ofstream(In("COPY.BIN"), std::ios::binary | std::ios::trunc) << laid_ + "tale";
    EXPECT_EQ(Restore(In("COPY.BIN")).status, kStatusRefused);
    std::ofstream(In("COPY.BIN"), std::ios::binary | std::ios::trunc) << odd + laid_.substr(AccountRecord::kSize) + "tail";
    EXPECT_EQ(Restore(In("COPY.BIN")).status, 0);
    EXPECT_EQ(Bytes(), odd + laid_.substr(AccountRecord::kSize) + "tail");
}

// Every restore can be undone: the file as it stood is kept as USER.R01 (its owner, group and
// mode), and a restore of USER.R01 gives it back byte for byte, keeping in its turn what it
// replaced.
TEST_F(AccountApply, ARestoreIsUndoneByRestoringWhatItKept) {
    RunNights(2);
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    const std::string served = Bytes();
    const Result restored = Restore(In("USER.N02"));
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(Bytes(), laid_);
    EXPECT_NE(restored.out.find("USER.NRV as it stood is kept as " + In("USER.R01")), std::string::npos) << restored.out;
    EXPECT_EQ(FileBytes(In("USER.R01")), served);
    struct stat kept, user;
    ASSERT_EQ(::stat(In("USER.R01").c_str(), &kept), 0);
    ASSERT_EQ(::stat(path_.c_str(), &user), 0);
    EXPECT_EQ(kept.st_mode, user.st_mode);
    EXPECT_EQ(kept.st_uid, user.st_uid);
    EXPECT_EQ(kept.st_gid, user.st_gid);
    const Result undone = Restore(In("USER.R01"));
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_NE(undone.out.find("from " + In("USER.R01") + ", USER.NRV as the restore of "), std::string::npos) << undone.out;
    EXPECT_EQ(Bytes(), served);
    EXPECT_EQ(FileBytes(In("USER.R01")), laid_);
}

// Chosen accounts put back: only the records asked, each byte for byte as the copy holds it and
// audited, under the same journal; a dry run lists only them; a record the copy has not is
// refused.
TEST_F(AccountApply, ChosenRecordsArePutBack) {
    RunNights(3);
    const std::string copy = In("USER.N03"), night = Bytes();
    const Result dry = Restore(copy, {1}, true);
    EXPECT_EQ(dry.status, 0);
    EXPECT_TRUE(dry.out.find("record 1 (Brynja): balance ") != std::string::npos &&
                dry.out.find("record 0 ") == std::string::npos && dry.out.find("record 3 ") == std::string::npos)
        << dry.out;
    EXPECT_EQ(Bytes(), night);
    const Result done = Restore(copy, {1});
    ASSERT_EQ(done.status, 0) << done.err;
    std::string expected = night;
    expected.replace(AccountRecord::kSize, AccountRecord::kSize, laid_.substr(AccountRecord::kSize, AccountRecord::kSize));
    EXPECT_EQ(Bytes(), expected);
    ASSERT_EQ(done.audit.size(), 2u);
    EXPECT_TRUE(done.audit[0].starts_with("restore: wrote record 1 (Brynja)")) << done.audit[0];
    EXPECT_TRUE(done.audit[1].starts_with("restore: put back 1 account of ")) << done.audit[1];
    const Result refused = Restore(copy, {9});
    EXPECT_EQ(refused.status, kStatusRefused);
    EXPECT_NE(refused.err.find("record 9 is not in the copy (its records are 0 to 3); nothing was restored."), std::string::npos)
        << refused.err;
    EXPECT_EQ(Bytes(), expected);
}

// A journal no program applies (damaged, or made for another USER.NRV) ends the apply and the
// restore, real or a dry run, with 65 and nvmaint's own words; nvdump says the same without
// sending the sysop to itself, and ends 65 too.
TEST_F(AccountApply, ARefusedJournalEndsEveryDoorWith65) {
    RunNights(1);
    {
        AccountRecord found;
        std::copy_n(laid_.begin(), found.bytes.size(), found.bytes.begin());
        Journal journal(JournalKind::apply);
        ASSERT_FALSE(BeginJournaledWrite(journal, In("APPLY.JNL"), {}, 0, {}, {ApplyEntryOf(0, found, found)}));
    }
    std::fstream(In("APPLY.JNL"), std::ios::binary | std::ios::in | std::ios::out).seekp(70).put('\x55');  // by hand
    const std::string words = In("APPLY.JNL") + " is damaged; nothing done. Look at it with 'nvdump " + In("APPLY.JNL") +
                              "', and remove it once no apply is to be finished.";
    for (const bool dryRun : {false, true}) {
        const Result applied = Apply(Dump(), dryRun), restored = Restore(In("USER.N01"), {}, dryRun);
        for (const Result* r : {&applied, &restored}) {
            EXPECT_EQ(r->status, kStatusJournalRefused) << r->err;
            EXPECT_NE(r->err.find("nvaccounts: " + words), std::string::npos) << r->err;
        }
    }
    const std::string dir = "cd '" + scratch_.Path().string() + "' && ";
    const ChildResult night = RunShell(dir + "'" NV_NVMAINT "' </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(night.exitStatus, kStatusJournalRefused);
    EXPECT_NE(night.output.find("nvmaint: " + words), std::string::npos) << night.output;
    std::ostringstream out, err;
    EXPECT_EQ(DumpAccounts(path_, DumpForm::table, out, err), kStatusJournalRefused);
    EXPECT_NE(out.str().find(In("APPLY.JNL") + " is damaged: no program writes USER.NRV while it is there"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("nvdump"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("1970"), std::string::npos) << out.str();
}

// The audit is never lost: where no system log listens its lines go to AUDIT.LOG beside
// USER.NRV, with its owner, group and mode, each appended with its time and program; the run
// says once, as it ends, where they went.
TEST_F(AccountApply, AuditLinesGoBesideTheFileWhereNoSystemLogListens) {
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    LogFile("nvaccounts", path_)("apply: one");
    const LineSink night = LogFile("nvmaint", path_);
    night("the night two");
    night("the night three");
    const std::string log = FileBytes(In("AUDIT.LOG"));
    std::istringstream lines(log);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    ASSERT_EQ(said.size(), 3u) << log;
    const std::string pid = "[" + std::to_string(::getpid()) + "]: ";
    EXPECT_TRUE(said[0].ends_with(" nvaccounts" + pid + "apply: one")) << said[0];
    EXPECT_TRUE(said[2].ends_with(" nvmaint" + pid + "the night three")) << said[2];
    struct stat kept, user;
    ASSERT_EQ(::stat(In("AUDIT.LOG").c_str(), &kept), 0);
    ASSERT_EQ(::stat(path_.c_str(), &user), 0);
    EXPECT_EQ(kept.st_mode, user.st_mode);
    EXPECT_EQ(kept.st_uid, user.st_uid);
    EXPECT_EQ(kept.st_gid, user.st_gid);
    if (SystemLogListens()) GTEST_SKIP() << "a system log listens here: the program's lines go to it";
    Json document = Dump();
    document["accounts"][0]["dailyTurns"] = 0;
    std::ofstream(In("doc.json")) << document.dump();
    const ChildResult r = RunShell("cd '" + scratch_.Path().string() + "' && '" NV_NVACCOUNTS "' --apply doc.json 2>&1");
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    const std::string note = "nvaccounts: no system log listens: the log's lines went to " + In("AUDIT.LOG") + ".\n";
    EXPECT_NE(r.output.find(note), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(note), r.output.rfind(note)) << r.output;
    EXPECT_NE(FileBytes(In("AUDIT.LOG")).find("]: apply: wrote record 0 (Aldric) of " + path_ + " by "), std::string::npos);
}

// The README's pipelines, run as written on a sample of 300 accounts like a real file's: the
// gift lands for every served account however rich (amounts past the form's nine digits
// included), exactly as jq added it, and the turns of record 7 go back to 0.
TEST_F(AccountApply, TheReadmePipelinesRunAsWritten) {
    const ChildResult sample = RunShell("cd '" + scratch_.Path().string() + "' && '" NV_NVSAMPLE "' --accounts 300");
    ASSERT_EQ(sample.exitStatus, 0) << sample.output;
    const std::string readme = FileBytes(NV_README);
    const std::string section = readme.substr(readme.find("## Edits by script"));
    std::vector<std::string> commands{""};
    std::istringstream lines(section.substr(0, section.find("\n## ", 3)));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("    ")) continue;
        commands.back() += line.substr(4) + "\n";
        if (!line.ends_with("|")) commands.emplace_back();
    }
    commands.pop_back();
    ASSERT_EQ(commands.size(), 4u);
    const Json before = Dump();
    std::size_t past = 0;
    for (const Json& account : before["accounts"]) past += std::stod(account["balance"].get<std::string>()) > 999999999.99;
    EXPECT_GT(past, 0u);  // the sample has players the form's cells cannot show
    const std::string path = "PATH='" + std::filesystem::path(NV_NVDUMP).parent_path().string() + ":" +
                             std::filesystem::path(NV_NVACCOUNTS).parent_path().string() + "':\"$PATH\"";
    for (const std::string& command : commands) {
        const ChildResult r = RunShell("cd '" + scratch_.Path().string() + "' && export " + path + " && { " + command + "} 2>&1");
        EXPECT_EQ(r.exitStatus, 0) << command << r.output;
    }
    const Json after = Dump();
    for (std::size_t n = 0; n < before["accounts"].size(); ++n) {
        const Json& was = before["accounts"][n];
        const double balance = std::stod(was["balance"].get<std::string>()) + (was["state"].get<int>() > 0 ? 1000 : 0);
        EXPECT_EQ(after["accounts"][n]["balance"], FieldValue([&] {
            AccountRecord r;
            SetReal6(r.bytes, kBalance, *NearestReal6(Json(balance).dump()));
            return r;
        }().bytes, kAccountFields[2]).json) << n;
    }
    EXPECT_EQ(after["accounts"][7]["dailyTurns"], 0);
}

}  // namespace
}  // namespace nv::test
