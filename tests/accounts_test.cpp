// The account editor on the in-memory screen with scripted keys: the list, its keys and search,
// an account's form and what a save writes; the file's refusals; and one run on a terminal
// with a nightly run in the middle of an edit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "accounts/accountlist.h"
#include "accounts/accountsrun.h"
#include "record/accountfields.h"
#include "store/accountfile.h"
#include "record/accountrecord.h"
#include "number/real6.h"
#include "exchange/fieldvalue.h"
#include "form/typedfield.h"
#include "tests/formtestsupport.h"
#include "tests/ptyharness.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;
using namespace account_field;

constexpr std::size_t kRecord = AccountRecord::kSize;

std::string Account(std::string_view name, std::int8_t state, std::int32_t balance) {
    const AccountRecord r = AccountOf({.name = name, .state = state, .balance = std::to_string(balance), .safeDeposit = "10",
                                             .rate = "0.00157", .turns = 12, .game = 3, .pastName = 0xEE});
    return {r.bytes.begin(), r.bytes.end()};
}

// The list as the default terminal shows it, 80 x 24.
class AccountsTest : public ::testing::Test, public FormConsole {
protected:
    AccountsTest() { ShowRows(Screen::kFewestRows); }
    void ShowRows(int rows) {
        display.rows = rows;
        screen.SetRows(rows);
    }
    void Lay(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        ASSERT_EQ(file_.Open(path_, AccountFileUse::edit), AccountFileOpening::opened);
    }
    std::string Bytes() const { return FileBytes(path_); }
    // The whole program's run on the keys, to Esc on the list or the end of the keys.
    void Run(std::initializer_list<int> codes) {
        keys.Add(codes);
        RunAccountsProgram(console, file_, [this](const std::string& line) { audit_.push_back(line); });
    }
    ScratchDir scratch_{"nvaccounts"};
    const std::string path_ = (scratch_.Path() / "USER.NRV").string();
    // Whether a box with this title was on the screen at any wait for a key.
    bool BoxSeen(std::string_view title) const {
        return std::any_of(keys.seen.begin(), keys.seen.end(),
                           [&](const Screen& seen) { return CellText(seen, 1, 80, 7).find(title) != std::string::npos; });
    }
    AccountFile file_;
    std::vector<std::string> audit_;  // the lines the saves sent to the system log
};

const std::string kThree = Account("Aldric", 1, 45000) + Account("Brynja", 0, -50) + Account("\x80" "a\x87imir", 3, 7);

// The widest values the form takes, each in full, and the rate with the form's eight decimals:
// the same cells as nvdump's table (nvdump_test) a blank apart.
std::string WidestAccount() {
    std::string bytes = Account("Theodora Montgomery-Blyth", -128, 0);
    const auto put = [&](FieldSpan field, const char* text) {
        std::array<std::uint8_t, kRecord> record;
        std::copy(bytes.begin(), bytes.end(), record.begin());
        SetReal6(record, field, Real6FromText(text).value);
        bytes.assign(record.begin(), record.end());
    };
    put(kBalance, "-999999999.99");
    put(kSafeDeposit, "999999999.99");
    put(kInterestRate, "0.12345679");
    bytes[kDailyTurns.offset] = bytes[kDailyTurns.offset + 1] = '\xFF';
    return bytes;
}

TEST_F(AccountsTest, TheListShowsNvdumpsColumnsInFullAndMarksDamage) {
    std::string damaged = Account("Ghost", 1, 1);
    damaged[0] = 40;  // a length past the field
    Lay(WidestAccount() + kThree.substr(kRecord) + damaged + "tail");
    AccountList list(file_);
    list.Draw(screen);
    EXPECT_NE(CellText(screen, 1, 80, 1).find(" Norvane Accounts: USER.NRV, 4 accounts "), std::string::npos);
    EXPECT_EQ(CellText(screen, 67, 79, 23), "record 0 of 4");
    EXPECT_NE(CellText(screen, 1, 80, 22).find(" and a part record of 4 bytes at the end "), std::string::npos);
    EXPECT_EQ(CellText(screen, 2, 79, 2), " Name                      State       Balance  Safe deposit       Rate Turns ");
    ExpectTexts(screen, {
        {3, 2, "Name", Attr(kYellow, kBlack)},
        {74, 2, "Turns", Attr(kYellow, kBlack)},
        {2, 3, " Theodora Montgomery-Blyth  -128 -999999999.99  999999999.99 0.12345679 65535 ",
         Attr(kYellow, kBlue)},  // the focus
        {2, 4, " Brynja                        0        -50.00         10.00 0.00157000    12 ",
         Attr(kLightCyan, kBlack)},
        {3, 5, "\x80" "a\x87imir", Attr(kLightCyan, kBlack)},
        {2, 6, " Ghost" + std::string(20, '\xEE') + "     1", Attr(kLightRed, kBlack)},  // damaged: its 25 cells
    }, "the list");
    for (int k = 0; k < 3; ++k) list.HandleKey(console, {kKeyDown});
    list.Draw(screen);
    EXPECT_EQ(CellText(screen, 2, 49, 23), "Record 3 damaged: name length 40 is more than 25");
}

// On a tall terminal the list takes every row (a page is its rows), the form keeps its 25 rows,
// and the list is back at the terminal's height after it.
TEST_F(AccountsTest, TheListTakesTheTerminalsHeightAndTheFormItsOwn) {
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += Account("Player " + std::to_string(i), 1, i);
    Lay(sixty);
    ShowRows(40);
    Run({kKeyPgDn, kKeyEnter, kKeyEsc, kKeyEsc});
    ASSERT_EQ(keys.seen.size(), 4u);
    const Screen& first = keys.seen[0];
    ASSERT_EQ(first.Rows(), 40);
    EXPECT_EQ(CellText(first, 3, 11, 37), "Player 34");  // 35 accounts from row 3
    EXPECT_EQ(first.At(1, 38).ch, 200);                  // the frame's bottom
    EXPECT_EQ(CellText(first, 66, 79, 39), "record 0 of 60");
    EXPECT_NE(CellText(first, 1, 80, 40).find("^O order"), std::string::npos);
    EXPECT_EQ(CellText(keys.seen[1], 65, 79, 39), "record 35 of 60");  // PgDn: a page of 35
    const Screen& form = keys.seen[2];
    EXPECT_EQ(form.Rows(), Screen::kHeight);
    EXPECT_NE(CellText(form, 1, 80, 1).find(" Account 35 "), std::string::npos);
    EXPECT_EQ(keys.seen[3].Rows(), 40);
}

TEST_F(AccountsTest, KeysAndClicksMoveTheFocus) {
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += Account("Player " + std::to_string(i), 1, i);
    Lay(thirty);
    const struct {
        std::vector<Key> keys;
        std::int64_t focus;
    } cases[] = {
        {{{kKeyDown}}, 1}, {{{kKeyUp}}, 0}, {{{kKeyEnd}}, 29}, {{{kKeyEnd}, {kKeyUp}}, 28},
        {{{kKeyPgDn}}, 19}, {{{kKeyPgDn}, {kKeyPgDn}}, 29}, {{{kKeyEnd}, {kKeyPgUp}}, 10},
        {{{kKeyEnd}, {kKeyHome}}, 0}, {{Click(30, 5)}, 2}, {{{kKeyEnd}, Click(30, 3)}, 11},
        {{Click(30, 1)}, 0},  // the frame: nothing
        {{{kKeyWheelDown}, {kKeyWheelDown}}, 6}, {{{kKeyEnd}, {kKeyWheelUp}}, 26},  // three rows a notch
        {{{7}, {'2'}, {'5'}, {kKeyEnter}}, 25},       // Ctrl+G and a record's number
        {{{7}, {'9'}, {'9'}, {'9'}, {kKeyEnter}}, 29},  // past the end: the last
        {{{7}, {'5'}, {kKeyEsc}}, 0},                 // Esc goes nowhere
        {{{'1'}, {14}}, 10},                          // a search, then Ctrl+N: the next name that holds it
        {{{'1'}, {14}, {14}}, 11},
    };
    for (const auto& c : cases) {
        AccountList list(file_);
        for (const Key& key : c.keys) {
            list.Draw(screen);
            EXPECT_EQ(list.HandleKey(console, key), ListAction::none);
        }
        EXPECT_EQ(list.Focus(), c.focus) << c.keys.size() << " keys, first " << c.keys[0].code;
    }
    AccountList list(file_);
    for (const int code : {7, int{'9'}, int{'9'}, int{kKeyEnter}}) list.HandleKey(console, {code});
    list.Draw(screen);
    EXPECT_EQ(CellText(screen, 2, 37, 23), "No record 99: the last is record 29.");
    list.HandleKey(console, {kKeyHome});
    list.Draw(screen);
    EXPECT_EQ(list.HandleKey(console, Click(30, 3)), ListAction::open);  // a click on the focus opens it
    EXPECT_EQ(list.HandleKey(console, {kKeyEnter}), ListAction::open);
    EXPECT_EQ(list.HandleKey(console, {kKeyEsc}), ListAction::leave);
}

// Typed characters find the next name that holds them, case ignored in code page 437 ("ÇA"
// finds "Çaçimir"); Backspace shortens the search; a search that finds nothing beeps.
// A click on a column's title sorts the list by it (amounts and numbers largest first, names
// from A), the same click again the other way round, and the title marks the sort; Ctrl+O steps
// through the columns and back to the file's order. Record numbers stay the file's.
// Enter opens the account the row shows, never another: a file cut or grown under the list is
// shown again first when the focused row changed with it, and opened at once when it did not.
TEST_F(AccountsTest, TheListOpensOnlyTheAccountShown) {
    std::string bytes;
    for (int i = 0; i < 25; ++i) bytes += Account("Player " + std::to_string(i), 1, i);
    Lay(bytes);
    AccountList list(file_);
    list.Draw(screen);
    list.HandleKey(console, {kKeyEnd});
    list.Draw(screen);
    fs::resize_file(path_, 10 * kRecord);
    EXPECT_EQ(list.HandleKey(console, {kKeyEnter}), ListAction::none);
    list.Draw(screen);
    EXPECT_EQ(list.Focus(), 9);
    EXPECT_EQ(CellText(screen, 2, 61, 23), "USER.NRV changed under the list: ENTER again opens this row.");
    EXPECT_EQ(list.HandleKey(console, {kKeyEnter}), ListAction::open);
    std::ofstream(path_, std::ios::binary | std::ios::app) << Account("Newcomer", 1, 5);
    EXPECT_EQ(list.HandleKey(console, {kKeyEnter}), ListAction::open);  // record 9 as it was shown
    EXPECT_EQ(list.Focus(), 9);
}

TEST_F(AccountsTest, TheListSortsByAColumn) {
    Lay(Account("Cai", 1, 9) + Account("aldric", 1, 45000) + Account("Bryn", 2, -7) + Account("Dora", 0, 450));
    AccountList list(file_);
    list.Draw(screen);
    const auto rows = [&] {
        list.Draw(screen);
        std::string names;
        for (int y = AccountList::kFirstRow; y < AccountList::kFirstRow + 4; ++y) names += CellText(screen, 3, 9, y) + "|";
        return names;
    };
    const int balanceX = 40;  // in the Balance column, columns 35 to 47
    list.HandleKey(console, Click(balanceX, 2));
    EXPECT_EQ(rows(), "aldric |Dora   |Cai    |Bryn   |");  // the richest first
    EXPECT_EQ(list.Focus(), 0);                             // still record 0 (Cai), its place moved
    EXPECT_EQ(screen.At(48, 2).ch, 25) << CellText(screen, 1, 80, 2);  // the mark after the title
    list.HandleKey(console, Click(balanceX, 2));
    EXPECT_EQ(rows(), "Bryn   |Cai    |Dora   |aldric |");
    list.HandleKey(console, {kKeyHome});
    EXPECT_EQ(list.Focus(), 2);  // Bryn, record 2
    EXPECT_EQ(list.HandleKey(console, {kKeyEnter}), ListAction::open);
    list.HandleKey(console, Click(5, 2));  // Name
    EXPECT_EQ(rows(), "aldric |Bryn   |Cai    |Dora   |");
    for (int k = 0; k < 6; ++k) list.HandleKey(console, {15});  // Ctrl+O through the other columns
    EXPECT_EQ(rows(), "Cai    |aldric |Bryn   |Dora   |");  // the file's order again
}

TEST_F(AccountsTest, TypedLettersFindANameInAnyCase) {
    Lay(kThree);
    const struct {
        std::string typed;
        std::int64_t focus;
        std::string status;
        bool beeped = false;
    } cases[] = {
        {"bry", 1, "Find: bry"},
        {"\x87" "A", 2, "Find: \x87" "A"},
        {"\x80" "A\x80", 2, "Find: \x80" "A\x80"},
        {"ric", 0, "Find: ric"},
        {"zz", 0, "Find: zz   (no name holds it)", true},
        {"brx\b", 1, "Find: br", true},
    };
    for (const auto& c : cases) {
        AccountList list(file_);
        const int beepsBefore = display.beeps;
        for (const char ch : c.typed) {
            list.Draw(screen);
            list.HandleKey(console, {ch == '\b' ? static_cast<int>(kKeyBackspace) : static_cast<unsigned char>(ch)});
        }
        list.Draw(screen);
        EXPECT_EQ(list.Focus(), c.focus) << c.typed;
        EXPECT_EQ(CellText(screen, 2, 1 + static_cast<int>(c.status.size()), 23), c.status) << c.typed;
        EXPECT_EQ(display.beeps > beepsBefore, c.beeped) << c.typed;
    }
}

// An edit lands in its fields of its record and nowhere else: a name stored as typed, its
// bytes past the new length as they were; F10 with no edit and Esc write nothing at all.
TEST_F(AccountsTest, AnEditLandsInItsFieldsOnly) {
    Lay(kThree);
    Run({kKeyEsc});
    Run({kKeyEnter, kKeyF10, kKeyEsc});
    Run({kKeyDown, kKeyEnter, AltKeyCode('n'), 'z', 'E', 'd', kKeyEsc, kKeyEsc});
    EXPECT_EQ(Bytes(), kThree);

    Run({kKeyDown, kKeyEnter, AltKeyCode('n'), 'Z', 'e', 'd', AltKeyCode('s'), '-', '5', AltKeyCode('t'), '6',
         '5', '5', '3', '5', AltKeyCode('b'), '1', '2', '.', '5', kKeyF10, kKeyEsc});
    std::string expected = kThree;
    const std::size_t at = kRecord;
    expected[at + 0] = 3;
    expected.replace(at + 1, 3, "Zed");
    expected[at + kAccountState.offset] = static_cast<char>(-5);
    AccountRecord one;
    SetReal6(one.bytes, kBalance, Real6FromText("12.5").value);
    expected.replace(at + kBalance.offset, 6, reinterpret_cast<const char*>(one.bytes.data() + kBalance.offset), 6);
    expected[at + kDailyTurns.offset] = static_cast<char>(0xFF);
    expected[at + kDailyTurns.offset + 1] = static_cast<char>(0xFF);
    EXPECT_EQ(Bytes(), expected);
    // One audit line for the save, none for the edits not saved.
    ASSERT_EQ(audit_.size(), 1u);
    EXPECT_TRUE(audit_[0].starts_with("form save: wrote record 1 (Brynja) of " + path_ + " by ")) << audit_[0];
    EXPECT_TRUE(audit_[0].ends_with(": Account Name Brynja -> Zed; State 0 -> -5; Balance -50 -> 12.5; "
                                    "Daily Turns 12 -> 65535"))
        << audit_[0];
}

// An account whose amounts and rate do not survive a trip through their shown text (1234.567
// shows as 1234.57): F10 with no edit leaves it bit for bit, and each field edited in turn
// changes that field's bytes alone, to the stored form of what was typed.
TEST_F(AccountsTest, EachFieldSavedAloneOverValuesThatDoNotSurviveTheirText) {
    std::string account = Account("Aldric", 1, 0);
    const auto put = [&](FieldSpan field, const char* hex) {
        const Real6 x = Real6FromHex(hex);
        account.replace(field.offset, 6, reinterpret_cast<const char*>(x.bytes.data()), 6);
    };
    put(kBalance, "8b2fdd24521a");       // 1234.567
    put(kSafeDeposit, "8ce17a14481c");   // 2500.505
    put(kInterestRate, "77b46a72594e");  // 0.001574321
    const std::string file = account + kThree.substr(kRecord);
    const struct {
        const char* name;
        std::vector<int> keys;  // on the form of record 0, before F10
        FieldSpan field;
        std::string bytes;  // the field after the save
    } cases[] = {
        {"no edit", {}, kBalance, account.substr(kBalance.offset, 6)},
        {"the name", {AltKeyCode('n'), 'Z', 'e', 'd'}, {0, 4}, "\x03Zed"},
        {"the state", {AltKeyCode('s'), '5'}, kAccountState, "\x05"},
        {"the balance", {AltKeyCode('b'), '9', '8', '7', '.', '5'}, kBalance, std::string("\x8a\0\0\0\xe0\x76", 6)},
        {"the safe deposit", {AltKeyCode('d'), '1', '2', '.', '7', '5'}, kSafeDeposit, std::string("\x84\0\0\0\0\x4c", 6)},
        {"the rate", {AltKeyCode('r'), '0', '.', '0', '0', '7', '8', '1', '2', '5'}, kInterestRate,
         std::string("\x7a\0\0\0\0\0", 6)},
        {"the daily turns", {AltKeyCode('t'), '7'}, kDailyTurns, std::string("\x07\0", 2)},
        // Typed as a sysop types money: a sign or a point first starts the value afresh.
        {"a balance owed", {AltKeyCode('b'), '-', '2', '5', '0', '.', '5', '0'}, kBalance,
         std::string("\x88\0\0\0\x80\xfa", 6)},
        {"a quarter in the safe", {AltKeyCode('d'), '.', '2', '5'}, kSafeDeposit, std::string("\x7f\0\0\0\0\0", 6)},
        // The sign and all nine digits: the lowest amount the form takes, in its cells.
        {"the largest debt", {AltKeyCode('b'), '-', '9', '9', '9', '9', '9', '9', '9', '9', '9', '.', '9', '9'}, kBalance,
         [] {
             const Real6 debt = Real6FromText("-999999999.99").value;
             return std::string(debt.bytes.begin(), debt.bytes.end());
         }()},
    };
    for (const auto& c : cases) {
        Lay(file);
        keys.Add({kKeyEnter});
        for (const int key : c.keys) keys.Add({key});
        Run({kKeyF10, kKeyEsc});
        std::string expected = file;
        expected.replace(c.field.offset, c.bytes.size(), c.bytes);
        EXPECT_TRUE(Bytes() == expected) << c.name;
    }
}

// A save is on the disk before the lock goes and the form says it is saved: the record written,
// then flushed, and only then the lock let go (the first unlock after the write), seen from the
// system calls with the files they touch.
TEST_F(AccountsTest, ASaveIsFlushedBeforeItsLockGoes) {
    Lay(kThree);
    const std::string trace = (scratch_.Path() / "trace.txt").string();
    PtySession s({"/usr/bin/strace", "-y", "-o", trace, "-e", "trace=pwrite64,fdatasync,fsync,flock", NV_NVACCOUNTS},
                 scratch_.Path().string(), {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(s.WaitForText("Norvane Accounts"));
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("Account 0"));
    s.Send("\x1b" "b99\x1b[21~");
    ASSERT_TRUE(s.WaitForText("Account 0 saved."));
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
    const std::string calls = FileBytes(trace);
    const auto write = calls.find("USER.NRV>, \"");
    const auto flush = calls.find("fdatasync(", write), unlock = calls.find("LOCK_UN", write);
    ASSERT_NE(write, std::string::npos) << calls;
    ASSERT_NE(flush, std::string::npos) << calls;
    ASSERT_NE(unlock, std::string::npos) << calls;
    EXPECT_LT(flush, unlock) << calls;
}

// What a text means, through both doors: typed into the account form (and left) and given by
// --apply in JSON, each row gives the same value or the same refusal, save where the table says
// they differ. A character no number holds never leaves another number behind ("1,5" is not
// 15, "1e3" not 13). Names go by the same rule; a name another account has is asked about on
// the form (NamesAreCheckedBeforeASave) and refused by a script, which cannot answer
// (AccountApply.ARefusedDocumentWritesNothing).
TEST_F(AccountsTest, ATextMeansOneValueThroughTheFormAndTheApply) {
    constexpr std::size_t kName = 0, kBalance = 2, kRate = 4, kTurns = 5;
    const struct {
        std::size_t field;
        const char* text;
        const char* form;   // the value stored, at the field's decimals; nullptr: refused
        const char* apply;  // the same from --apply, where it differs
    } cases[] = {
        {kBalance, "-250.50", "-250.50", nullptr},
        {kBalance, ".25", "0.25", nullptr},
        {kBalance, "1,000.00", "1000.00", nullptr},
        {kBalance, "1,234,567.5", "1234567.50", nullptr},
        {kBalance, "1,5", nullptr, nullptr},
        {kBalance, "1e3", nullptr, nullptr},
        {kBalance, "12,34.00", nullptr, nullptr},
        {kBalance, " 42 ", "42.00", nullptr},
        {kBalance, "-", nullptr, nullptr},
        {kBalance, "+5", "5.00", nullptr},  // a sign either way, as a sysop may write it
        {kBalance, "+-5", nullptr, nullptr},
        {kBalance, "", nullptr, nullptr},
        {kBalance, "999999999", "999999999.00", nullptr},
        {kBalance, "-999999999.99", "-999999999.99", nullptr},
        {kBalance, "9999999999", nullptr, "9999999999"},  // past the cells: the game holds it, a script may give it
        {kBalance, "-12345678901.25", nullptr, "-12345678901.25"},
        {kRate, "1.5", nullptr, nullptr},  // the rate's range is its rule
        {kBalance, "1.005", nullptr, "1.005"},  // a third decimal: a script's JSON carries more than the form's
        {kRate, "-0.1", nullptr, nullptr},
        {kRate, "0.00157", "0.00157000", nullptr},
        {kTurns, " 42 ", "42", nullptr},
        {kTurns, "1,000", "1000", nullptr},
        {kTurns, "1,5", nullptr, nullptr},
        {kTurns, "+7", "7", nullptr},
        {kTurns, "65536", nullptr, nullptr},
        {kName, "   ", nullptr, nullptr},
        {kName, "  Aldric  ", "Aldric", nullptr},
    };
    for (const auto& c : cases) {
        const FieldDescription& field = kAccountFields[c.field];
        const std::string row = std::string(field.name) + " \"" + c.text + "\"";
        AccountRecord loaded;
        SetShortString(loaded.bytes, kAccountName, "Loaded");

        // The apply's door: the JSON value, a string, by the rule of a script.
        AccountRecord applied = loaded;
        const bool applyTook = Succeeded(StoreJsonValue(applied.bytes, field, Json(c.text)));
        const char* apply = c.apply != nullptr ? c.apply : c.form;
        EXPECT_EQ(applyTook, apply != nullptr) << row;
        if (applyTook && apply != nullptr && c.apply != nullptr) {
            EXPECT_EQ(GetReal6(applied.bytes, field.bytes).bytes, NearestReal6(apply)->bytes) << row;
        } else if (applyTook && apply != nullptr) {
            EXPECT_EQ(FieldText(applied.bytes, field), apply) << row;
        }

        // The form's door: the text typed over the value, then the field left.
        if (field.kind == FieldKind::text) {
            AccountRecord typed = loaded;
            const bool formTook = Succeeded(StoreTypedValue(typed.bytes, field, c.text));
            EXPECT_EQ(formTook, c.form != nullptr) << row << " (typed)";
            if (formTook) {
                EXPECT_EQ(FieldText(typed.bytes, field), c.form) << row << " (typed)";
            }
            continue;
        }
        TypedField item(CurrentFormLook(), kAccountFormRules, field, loaded.bytes);
        item.Enter(console);
        item.HandleKey(console, {kKeyHome, 0, 0});
        for (int i = 0; i < 20; ++i) item.HandleKey(console, {kKeyDel, 0, 0});
        for (const char ch : std::string_view(c.text)) item.HandleKey(console, {static_cast<unsigned char>(ch), 0, 0});
        // A character no number of the field is written with ("e", a blank) is refused as it is
        // typed: the rest is judged when the field is left.
        const bool keyRefused = item.Text() != c.text;
        keys.Add({kKeyEnter});  // closes the box, if it comes
        const bool formTook = item.Leave(console);
        if (!keyRefused) {
            EXPECT_EQ(formTook, c.form != nullptr) << row << " (form)";
        }
        if (!formTook) {
            EXPECT_TRUE(BoxSeen(" Invalid Input! ") || keys.seen.empty()) << row;
        }
        if (c.form == nullptr) continue;
        ASSERT_TRUE(formTook) << row << " (form)";
        AccountRecord typed = loaded;
        item.Store(typed.bytes);
        EXPECT_EQ(FieldText(typed.bytes, field), c.form) << row << " (form)";
        if (c.apply == nullptr) {
            EXPECT_EQ(typed.bytes, applied.bytes) << row << ": the two doors differ";
        }
    }
}

// A night running now (nvmaint waiting at its pause) is never called cut short: the list says
// it runs, nvdump says so, and every door, real or a dry run, an apply of a document dumped
// before the night and a restore, waits for the lock as a save does, then says a night is
// running (75) before any version is judged, writing nothing.
TEST_F(AccountsTest, ARunningNightIsNotCutShort) {
    Lay(kThree);
    const std::string dir = "cd '" + scratch_.Path().string() + "' && ";
    ASSERT_EQ(RunShell(dir + "'" NV_NVDUMP "' --json USER.NRV > doc.json").exitStatus, 0);
    PtySession night({NV_NVMAINT}, scratch_.Path().string());
    night.Send("x");
    ASSERT_TRUE(night.WaitForText("Resetting Daily Turns to 0"));
    const std::string during = Bytes();
    AccountList list(file_);
    list.Draw(screen);
    EXPECT_EQ(CellText(screen, 2, 24, 23), "A night is running now.");
    const std::string doors[] = {"--apply doc.json", "--apply doc.json -n", "--restore USER.N01", "--restore USER.N01 -n"};
    std::string all;  // the doors at once: each waits as long as a save
    for (std::size_t i = 0; i < std::size(doors); ++i) {
        all += "{ '" NV_NVACCOUNTS "' " + doors[i] + " >door" + std::to_string(i) + " 2>&1; echo $? >>door" +
               std::to_string(i) + "; } & ";
    }
    ASSERT_EQ(RunShell(dir + "{ " + all + "wait; }").exitStatus, 0);
    for (std::size_t i = 0; i < std::size(doors); ++i) {
        const std::string said = FileBytes(scratch_.Path() / ("door" + std::to_string(i)));
        EXPECT_TRUE(said.ends_with("\n75\n")) << doors[i] << ": " << said;
        EXPECT_NE(said.find("waiting for USER.NRV: a night holds it"), std::string::npos) << doors[i] << ": " << said;
        EXPECT_NE(said.find("a night is running now (it holds USER.NRV): run the "), std::string::npos) << said;
        EXPECT_NE(said.find(" again once it is done; nothing was "), std::string::npos) << said;
        EXPECT_EQ(said.find("cut short"), std::string::npos) << doors[i] << ": " << said;
    }
    EXPECT_EQ(Bytes(), during);
    night.Send("\x03");
    EXPECT_EQ(night.WaitExit(), 255);
    list.Draw(screen);
    EXPECT_EQ(CellText(screen, 2, 49, 23), "A night was cut short: run nvmaint to finish it.");
}

// A night cut short: the list says so, and a save asks first (N goes back to the form, Y saves,
// and the finishing run will leave that account and name it).
TEST_F(AccountsTest, AnUnfinishedNightIsToldAndASaveAsksFirst) {
    Lay(kThree);
    const std::string kill = "cd '" + scratch_.Path().string() + "' && " +
                             TracedLine(AtRecordWrite(NV_NVMAINT, "signal=KILL", 2)) + " </dev/null >/dev/null 2>&1";
    ASSERT_NE(std::system(kill.c_str()), 0);  // record 0 has its night, record 2 has not
    const std::string cutShort = Bytes();
    AccountList list(file_);
    list.Draw(screen);
    EXPECT_EQ(CellText(screen, 2, 49, 23), "A night was cut short: run nvmaint to finish it.");

    Run({kKeyDown, kKeyDown, kKeyEnter, AltKeyCode('t'), '7', kKeyF10, 'n', kKeyEsc, 'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen(" Unfinished Night "));
    EXPECT_EQ(Bytes(), cutShort);
    keys.seen.clear();
    Run({kKeyDown, kKeyDown, kKeyEnter, AltKeyCode('t'), '7', kKeyF10, 'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen(" Unfinished Night "));
    std::string saved = cutShort;
    saved[2 * kRecord + kDailyTurns.offset] = 7;
    saved[2 * kRecord + kDailyTurns.offset + 1] = 0;
    EXPECT_EQ(Bytes(), saved);
}

// No edit is lost by a key: Esc on a form with changes asks (N goes back to the form, Y leaves),
// Esc on the list with a search typed clears the search first; and a save into a file that was
// replaced under the editor (mv over USER.NRV) writes nothing, neither file, and says so.
TEST_F(AccountsTest, NoEditIsLostByAKeyAndAReplacedFileIsRefused) {
    Lay(kThree);
    Run({kKeyEnter, AltKeyCode('t'), '7', kKeyEsc, 'n', kKeyEsc, 'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen(" Leave? "));
    EXPECT_EQ(Bytes(), kThree);
    // A text the field refuses is an edit too: Esc asks, and No goes back to that field.
    keys.seen.clear();
    Run({kKeyEnter, AltKeyCode('b'), '1', '0', '0', '.', '5', '5', '5', kKeyTab, kKeyEnter, kKeyEsc, 'n', '7', kKeyEsc,
         'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen(" Leave? "));
    EXPECT_EQ(CellText(keys.seen[keys.seen.size() - 3], kAccountFields[2].x, kAccountFields[2].x + 1, kAccountFields[2].y),
              std::string("7") + static_cast<char>(250));
    EXPECT_EQ(Bytes(), kThree);

    AccountList list(file_);
    list.Draw(screen);
    EXPECT_EQ(list.HandleKey(console, {'b'}), ListAction::none);
    EXPECT_EQ(list.HandleKey(console, {kKeyEsc}), ListAction::none);  // the search goes
    list.Draw(screen);
    EXPECT_EQ(CellText(screen, 2, 6, 23), "     ");
    EXPECT_EQ(list.HandleKey(console, {kKeyEsc}), ListAction::leave);

    const std::string replacement = Account("Newcomer", 1, 5) + kThree.substr(kRecord);
    std::ofstream(path_ + ".new", std::ios::binary) << replacement;
    fs::rename(path_ + ".new", path_);
    keys.seen.clear();
    Run({kKeyEnter, AltKeyCode('t'), '7', kKeyF10, kKeyEnter, kKeyEsc, 'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen(" Not Saved "));
    EXPECT_EQ(Bytes(), replacement);
}

// Names are checked before a save: blanks only are refused, blanks at the ends go, a name that
// another account has (in any case) asks first.
TEST_F(AccountsTest, NamesAreCheckedBeforeASave) {
    Lay(kThree);
    Run({kKeyDown, kKeyEnter, AltKeyCode('n'), ' ', ' ', kKeyF10, kKeyEnter, kKeyEsc, 'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen(" Not Saved "));
    EXPECT_EQ(Bytes(), kThree);

    keys.seen.clear();
    Run({kKeyDown, kKeyEnter, AltKeyCode('n'), 'A', 'L', 'D', 'R', 'I', 'C', kKeyF10, 'n', kKeyEsc, 'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen(" Name Taken "));
    EXPECT_EQ(Bytes(), kThree);

    Run({kKeyDown, kKeyEnter, AltKeyCode('n'), ' ', 'Z', 'e', 'd', ' ', kKeyF10, kKeyEsc});
    EXPECT_EQ(Bytes().substr(kRecord, 4), "\x03Zed");
}

// Every cell of the list and of the form has its colours set, black where the screen is black:
// none is left in the terminal's own colours (a light terminal would show it as a hole), on
// each type of terminal the programs support, at 80 x 24 and 80 x 25, and around the screen on
// a larger one.
TEST_F(AccountsTest, EveryCellIsPaintedOnEveryTerminal) {
    Lay(kThree);
    for (const char* term : {"xterm-256color", "screen", "tmux-256color", "linux", "putty"}) {
        for (const auto& [rows, columns] : {std::pair{24, 80}, {25, 80}, {30, 120}}) {
            PtySession s({NV_NVACCOUNTS}, scratch_.Path().string(), {std::string("TERM=") + term}, rows, columns);
            const std::string size = std::string(term) + " " + std::to_string(columns) + " x " + std::to_string(rows);
            ASSERT_TRUE(s.WaitForText("Norvane Accounts")) << size;
            s.Settle();
            EXPECT_EQ(s.Unpainted(), "") << size << ", the list";
            s.Send("\r");
            ASSERT_TRUE(s.WaitForText("Account 0")) << size;
            s.Settle();
            EXPECT_EQ(s.Unpainted(), "") << size << ", the form";
            s.Send("\x1b");
            ASSERT_TRUE(s.WaitForText("Norvane Accounts")) << size;
            s.Send("\x1b");
            EXPECT_EQ(s.WaitExit(), 0) << size;
        }
    }
}

// On a terminal larger than 80 x 25 the list stands in its middle and takes its whole height,
// a click lands on the account under it, the form is centred with its 80 x 25, and a window
// made smaller lays the list out again.
TEST_F(AccountsTest, ATallTerminalShowsTheListInFullAndTheFormInItsMiddle) {
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += Account("Player " + std::to_string(i), 1, i);
    Lay(fifty);
    PtySession s({NV_NVACCOUNTS}, scratch_.Path().string(), {}, 40, 120);
    ASSERT_TRUE(s.WaitForText("record 0 of 50"));
    s.Settle();
    EXPECT_EQ(s.Row(1).find("\u2554"), 20u) << s.Row(1);  // the frame from column 21
    EXPECT_NE(s.Row(37).find("Player 34"), std::string::npos) << s.Row(37);
    EXPECT_NE(s.Row(38).find("\u255a"), std::string::npos) << s.Row(38);
    EXPECT_NE(s.Row(40).find("ESC"), std::string::npos) << s.Row(40);
    s.Send("\x1b[<0;30;13M\x1b[<0;30;13m");  // Player 10's row
    ASSERT_TRUE(s.WaitForText("record 10 of 50"));
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("Account 10"));
    s.Settle();
    EXPECT_NE(s.Row(8).find(" Account 10 "), std::string::npos) << s.Row(8);  // rows 8 to 32
    EXPECT_EQ(s.Row(7), "");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForText("record 10 of 50"));
    s.Resize(30, 100);
    s.Settle();
    EXPECT_NE(s.Row(28).find("\u255a"), std::string::npos) << s.Row(28);
    EXPECT_NE(s.Row(29).find("record 10 of 50"), std::string::npos) << s.Row(29);
    EXPECT_EQ(s.Unpainted(), "");
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
}

// The row below the list is laid out from its parts: a message too long for the room before
// "record N of M" is cut, with a mark, a blank before the counter.
TEST_F(AccountsTest, TheStatusRowKeepsItsCounterApart) {
    Lay(kThree);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read);
    AccountFile readOnly;
    ASSERT_EQ(readOnly.Open(path_, AccountFileUse::edit), AccountFileOpening::opened);
    AccountList list(readOnly);
    list.Draw(screen);
    const std::string row = CellText(screen, 1, 80, 23);
    EXPECT_TRUE(row.ends_with(" record 0 of 3 ")) << row;
    EXPECT_TRUE(row.starts_with(" Not to be saved: it is read-only ")) << row;  // its aside is what gives way
}

// A value out of its range keeps the focus behind the invalid-input box, and nothing is saved.
TEST_F(AccountsTest, AStateOutOfRangeIsRefused) {
    Lay(kThree);
    Run({kKeyEnter, AltKeyCode('s'), '2', '0', '0', kKeyF10, kKeyEnter, kKeyEsc, kKeyEsc});
    EXPECT_TRUE(BoxSeen("Invalid Input!"));
    EXPECT_EQ(Bytes(), kThree);
}

// A balance the game let grow past the form's range is the file's, not the sysop's: the form
// passes over it and saves the other fields, the balance bit for bit; typed, it is refused.
TEST_F(AccountsTest, ABalancePastTheRangeIsKeptUntilItIsTyped) {
    std::string rich = Account("Aldric", 1, 0);
    const Real6 fiveBillion = Real6FromText("5000000000").value;
    std::copy(fiveBillion.bytes.begin(), fiveBillion.bytes.end(), rich.begin() + kBalance.offset);
    Lay(rich);
    Run({kKeyEnter, kKeyTab, kKeyTab, kKeyTab, AltKeyCode('t'), '5', kKeyF10, kKeyEsc});
    EXPECT_FALSE(BoxSeen("Invalid Input!"));
    std::string expected = rich;
    expected.replace(kDailyTurns.offset, 2, std::string("\x05\0", 2));
    EXPECT_EQ(Bytes(), expected);
    keys.seen.clear();
    Run({kKeyEnter, AltKeyCode('b'), '5', '0', '0', '0', '0', '0', '0', '0', '0', '0', kKeyTab, kKeyEnter, kKeyEsc, 'y', kKeyEsc});
    EXPECT_TRUE(BoxSeen("Invalid Input!"));
    EXPECT_EQ(Bytes(), expected);
}

// The file's refusals: a record that changed since its form opened, a file a night holds,
// a file without a write bit. Nothing is written in any of them.
TEST_F(AccountsTest, ASaveNeverOverwritesAChangeOrAProtectedFile) {
    Lay(kThree);
    AccountRecord loaded, edited;
    ASSERT_FALSE(file_.ReadRecord(0, loaded));
    edited = loaded;
    edited.bytes[kAccountState.offset] = 9;

    const std::string night = Account("Aldric", 1, 45070) + kThree.substr(kRecord);
    std::ofstream(path_, std::ios::binary | std::ios::in | std::ios::out) << night.substr(0, kRecord);
    EXPECT_EQ(file_.SaveRecord(0, loaded, edited, {}).outcome, SaveOutcome::changed);
    EXPECT_EQ(Bytes(), night);

    ASSERT_FALSE(file_.ReadRecord(0, loaded));
    const int holder = ::open(path_.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    int told = 0;
    EXPECT_EQ(file_.SaveRecord(0, loaded, edited, {.wait = std::chrono::milliseconds(100), .waiting = [&told] { ++told; }}).outcome, SaveOutcome::inUse);
    EXPECT_EQ(told, 1);  // the wait is said, once
    ::close(holder);
    EXPECT_EQ(Bytes(), night);
    EXPECT_EQ(file_.SaveRecord(0, loaded, edited, {.wait = std::chrono::milliseconds(100)}).outcome, SaveOutcome::saved);
    EXPECT_EQ(static_cast<unsigned char>(Bytes()[kAccountState.offset]), 9u);

    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read);
    AccountFile readOnly;
    ASSERT_EQ(readOnly.Open(path_, AccountFileUse::edit), AccountFileOpening::opened);
    EXPECT_EQ(readOnly.ReadOnlyWhy(), "it is read-only (its mode has no write permission bit)");
    const std::string before = Bytes();
    EXPECT_EQ(readOnly.SaveRecord(0, edited, loaded, {}).outcome, SaveOutcome::readOnly);
    EXPECT_EQ(Bytes(), before);
}

// On a terminal of 80 x 24: a nightly run while an account's form is open, then F10. The
// night is never undone: the box says what changed, and Y loads the account as the night left it.
TEST_F(AccountsTest, ANightRunWhileAFormIsOpenIsNeverUndone) {
    Lay(kThree);
    PtySession s({NV_NVACCOUNTS}, scratch_.Path().string(), {}, 24, 80);
    ASSERT_TRUE(s.WaitForText("Norvane Accounts"));
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("Account 0"));
    s.Send("\x1b" "b99");
    ASSERT_TRUE(s.WaitForText("99"));
    ASSERT_EQ(RunShell("cd '" + scratch_.Path().string() + "' && '" NV_NVMAINT "' >/dev/null 2>&1; echo $?").output, "0\n");
    const std::string night = Bytes();
    ASSERT_NE(night, kThree);
    s.Send("\x1b[21~");
    ASSERT_TRUE(s.WaitForText("changed on the disk"));  // the box names what changed: Balance, Daily Turns...
    EXPECT_TRUE(s.ScreenHas("Balance"));
    s.Send("y");                             // the account as it is now
    ASSERT_TRUE(s.WaitForText("45070.65"));  // record 0 as the night left it, on its form
    s.Send("\x1b");                          // no edits now: the form goes at once
    ASSERT_TRUE(s.WaitForText("Norvane Accounts"));
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow()));
    EXPECT_EQ(Bytes(), night);
}

// The end signals on an open form: the terminal given back, 128 + the signal, nothing written.
TEST_F(AccountsTest, EndSignalsOnAFormWriteNothing) {
    Lay(kThree);
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        PtySession s({NV_NVACCOUNTS}, scratch_.Path().string());
        ASSERT_TRUE(s.WaitForText("Norvane Accounts"));
        s.Send("\r\x1b" "b77");
        ASSERT_TRUE(s.WaitForText("77"));
        ::kill(s.Pid(), signal);
        EXPECT_EQ(s.WaitExit(), 128 + signal) << signal;
        EXPECT_TRUE(SameModes(s.ModesAtStart(), s.ModesNow())) << signal;
        EXPECT_EQ(Bytes(), kThree) << signal;
        EXPECT_NE(s.Output().find("nvaccounts: ended with the form of account 0 open; its edit was not saved."),
                  std::string::npos) << signal;
    }
}

// An edit is never lost without a word: Esc at the notice of a terminal too small is the form's
// Esc, which asks (the question seen once the terminal is large again), and a terminal that
// hangs up is told on standard error.
TEST_F(AccountsTest, AnEditIsNeverLostWithoutAWord) {
    Lay(kThree);
    PtySession s({NV_NVACCOUNTS}, scratch_.Path().string(), {}, 24, 80);
    ASSERT_TRUE(s.WaitForText("Norvane Accounts"));
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("Account 0"));
    s.Send("\x1b" "b99");
    ASSERT_TRUE(s.WaitForText("99"));
    s.Settle(200);  // "99" may stand elsewhere before the field has the keys
    s.Resize(20, 60);
    ASSERT_TRUE(s.WaitForText("Please make the terminal"));
    s.Settle(200);  // the notice's second row may come in a later write
    EXPECT_EQ(s.Row(1), "Please make the terminal at least 80 x 24, or press Esc to");  // broken between words
    EXPECT_EQ(s.Row(2), "leave.");
    s.Settle(100);
    s.Send("\x1b");
    s.Settle(200);
    s.Resize(24, 80);
    ASSERT_TRUE(s.WaitForText("Leave the form without saving?"));
    s.Send("n");  // back to the form, on the field that had the focus
    s.Settle(300);
    EXPECT_FALSE(s.ScreenHas("Leave the form"));
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForText("Leave the form without saving?"));
    s.Send("y\x1b");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(Bytes(), kThree);

    const std::string err = (scratch_.Path() / "err.txt").string();
    PtySession lost({"/bin/sh", "-c", "exec '" NV_NVACCOUNTS "' 2>'" + err + "'"}, scratch_.Path().string());
    ASSERT_TRUE(lost.WaitForText("Norvane Accounts"));
    lost.Send("\r\x1b" "b77");
    ASSERT_TRUE(lost.WaitForText("77"));
    lost.Settle(200);
    lost.HangUp();
    EXPECT_EQ(lost.WaitExit(), 128 + SIGHUP);
    EXPECT_EQ(FileBytes(err), "nvaccounts: ended with the form of account 0 open; its edit was not saved.\n");
    EXPECT_EQ(Bytes(), kThree);
}

// Without a terminal, or without a file to edit: one line on standard error, nothing touched.
TEST_F(AccountsTest, WithoutATerminalOrAFileItSaysSo) {
    Lay(kThree);
    const std::string in = "cd '" + scratch_.Path().string() + "' && '" NV_NVACCOUNTS "' </dev/null 2>&1; echo $?";
    EXPECT_EQ(RunShell(in).output, "nvaccounts: this is a full-screen program; run it on a terminal.\n1\n");
    EXPECT_EQ(Bytes(), kThree);
    fs::remove(path_);
    PtySession s({NV_NVACCOUNTS}, scratch_.Path().string());
    EXPECT_EQ(s.WaitExit(), 2);
    EXPECT_NE(s.Output().find("nvaccounts: no USER.NRV in " + scratch_.Path().string() + "; nothing to edit."),
              std::string::npos) << s.Output();
}

}  // namespace
}  // namespace nv::test
