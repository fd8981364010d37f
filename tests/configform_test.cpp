// The configuration form and the program's run on the in-memory screen with scripted keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/configform.h"
#include "config/configrun.h"
#include "tests/formtestsupport.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;
using namespace config_field;

// Where each item's label or first cell stands, in tab order.
struct Place {
    // Columns count from the left edge and both label ends are inclusive. A labelEnd of 0 marks a
    // check box, which has no separate label, so its focus is read at fieldX.
    int labelStart, labelEnd, fieldX, y;
};
// Entry i is item i + 1: Roll Delay is entry 10 and item 11, and the last two entries are the
// check boxes, items 20 and 21. A change in the form's tab order must be made here too, since the
// item numbers expected below come from this order.
constexpr Place kPlaces[] = {
    {6, 18, 20, 3},   {5, 18, 20, 4},   {8, 18, 20, 5},   {8, 18, 20, 6},   {11, 18, 20, 7},
    {4, 18, 20, 9},   {4, 18, 20, 10},  {4, 18, 20, 11},  {4, 18, 20, 12},  {4, 18, 20, 13},
    {54, 63, 65, 3},  {47, 63, 65, 4},  {49, 63, 65, 5},  {49, 63, 65, 6},  {47, 63, 65, 7},
    {50, 63, 65, 8},  {51, 63, 65, 9},  {50, 63, 65, 10}, {49, 63, 65, 11}, {0, 0, 10, 19},
    {0, 0, 40, 19},
};

class ConfigFormTest : public ::testing::Test, public FormConsole {
protected:
    // Lays the blank help row that Help() reads, then builds the form. The record is kept as well,
    // because Stored() needs the bytes the form was built on.
    void Build(const ConfigRecord& record = DefaultConfigRecord()) {
        FillRect(screen, 2, 22, 79, 22, ' ', Attr(kLightCyan, kBlack));
        form_ = BuildConfigForm(record);
        loaded_ = record;
    }
    // Queues the keys and runs the form until a key ends it or the script is used up. keys.seen[i]
    // is then the screen as it stood after i keys, so index 0 is the form before the first key.
    FormAction Run(std::initializer_list<int> codes) {
        keys.Add(codes);
        return RunConfigForm(console, form_);
    }
    // The item whose label (or check box) is in the focused colours.
    int Focused() const {
        // Stays -1 when nothing has the focused colours. The loop goes through all 21 items even
        // after a match, so that a second focused item fails the test instead of being missed.
        int found = -1;
        for (int i = 0; i < 21; ++i) {
            const Place& p = kPlaces[i];
            const int x = p.labelEnd != 0 ? p.labelEnd : p.fieldX;
            // It reads the fixture's current screen, so a test that asks about an earlier moment
            // first copies a keys.seen entry into screen.
            const std::uint8_t attr = screen.At(x, p.y).attr;
            if (attr == Attr(kWhite, kMagenta) || attr == Attr(kWhite, kRed)) {
                EXPECT_EQ(found, -1) << "two items look focused";
                found = i + 1;
            }
        }
        return found;
    }
    // Columns 10 to 70 make 61 cells, so an empty help row compares equal to 61 spaces.
    std::string Help() const { return CellText(screen, 10, 70, 22); }
    // The record the form was built on, with the items' values stored.
    ConfigRecord Stored() {
        // Starts from the loaded record, so a byte that no item stores keeps its loaded value and
        // a comparison can cover the whole record.
        ConfigRecord record = loaded_;
        StoreConfigValues(form_, record);
        return record;
    }
    ConfigForm form_;
    ConfigRecord loaded_;
};

TEST_F(ConfigFormTest, StartsOnItemOneWithEveryLabelInPlace) {
    Build();
    Run({});
    EXPECT_EQ(Focused(), 1);
    EXPECT_TRUE(Help().starts_with("Full Path Name to Executable Program Files   "));
    // Column 20, row 3 is the first cell of item 1's field.
    EXPECT_EQ(keys.seen.front().CursorX(), 20);
    EXPECT_EQ(keys.seen.front().CursorY(), 3);
    const Screen& s = keys.seen.front();
    // Stops at 19 because the two check boxes have no label columns to test. The blanks on both
    // sides of a label prove that its start and end columns are exact.
    for (int i = 0; i < 19; ++i) {
        const Place& p = kPlaces[i];
        EXPECT_NE(s.At(p.labelStart, p.y).ch, ' ') << i + 1;
        EXPECT_EQ(s.At(p.labelStart - 1, p.y).ch, ' ') << i + 1;
        EXPECT_EQ(s.At(p.labelEnd + 1, p.y).ch, ' ') << i + 1;
        EXPECT_EQ(s.At(p.fieldX, p.y).attr, i == 0 ? Attr(kYellow, kBlue) : Attr(kBlack, kLightGrey)) << i + 1;
    }
    EXPECT_EQ(CellText(s, 47, 63, 7), "Starting Interest");
    EXPECT_EQ(s.At(56, 7).attr, Attr(kLightRed, kBlack));  // I
    EXPECT_EQ(CellText(s, 65, 77, 7), "   0.00157000");
    EXPECT_EQ(CellText(s, 40, 69, 19), "[X] Display Full Title Screen ");
}

// From item 1, Shift+Tab wraps to 21 and Enter on that check box wraps on to 1, where a second
// Enter stays put because item 1 is a text field. The last Enter likewise stays on 2.
TEST_F(ConfigFormTest, TabAndShiftTabWrapAndEnterMovesOnlyFromCheckBoxes) {
    Build();
    Run({kKeyShiftTab, kKeyEnter, kKeyEnter, kKeyShiftTab, kKeyShiftTab, kKeyEnter, kKeyTab,
         kKeyTab, kKeyEnter});
    std::vector<int> focus;
    // Starts at 1 to skip the screen before the first key, which leaves one entry for each of the
    // nine keys.
    for (std::size_t i = 1; i < keys.seen.size(); ++i) {
        screen = keys.seen[i];
        focus.push_back(Focused());
    }
    EXPECT_EQ(focus, (std::vector<int>{21, 1, 1, 21, 20, 21, 1, 2, 2}));
}

// Alt+D reaches the first check box twice, given once in each letter case, and the box still shows
// its X at seen[3]. Only the space after that clears it, which is why the stored byte ends as 0.
TEST_F(ConfigFormTest, HotKeysFocusWithoutToggling) {
    Build();
    EXPECT_EQ(Run({AltKeyCode('d'), AltKeyCode('6'), AltKeyCode('D'), ' ', kKeyF10}), FormAction::finish);
    EXPECT_EQ(Stored().bytes[kColorDisplay.offset], 0);
    EXPECT_EQ(CellText(screen, 10, 12, 19), "[ ]");
    screen = keys.seen[2];
    EXPECT_EQ(Focused(), 19);
    EXPECT_EQ(Help().substr(0, 46), "Enter the Current Value of the Lotto 6 JackPot");
    screen = keys.seen[3];
    EXPECT_EQ(CellText(screen, 10, 12, 19), "[X]");
}

// The first key typed into a field just entered replaces its contents. The 5 and End use that up,
// and Alt+R on the field already in focus brings it back, so the 7 replaces the 5 instead of
// joining it.
TEST_F(ConfigFormTest, OwnHotKeyReentersAndRearmsTheFirstKey) {
    Build();
    Run({AltKeyCode('r'), '5', kKeyEnd, AltKeyCode('r'), '7', kKeyEsc});
    EXPECT_EQ(CellText(screen, 65, 67, 3), "7\xfa\xfa");
}

// 250 is refused when the field is left, not while it is typed. F10, Tab and Alt+E each bring up
// the message box, and the Enter after each one closes it.
TEST_F(ConfigFormTest, OutOfRangeHoldsTheFocusAgainstEveryWayOutButEsc) {
    Build();
    const FormAction end = Run({AltKeyCode('r'), '2', '5', '0', kKeyF10, kKeyEnter, kKeyTab,
                                kKeyEnter, AltKeyCode('e'), kKeyEnter, kKeyEsc});
    EXPECT_EQ(end, FormAction::escape);
    // A box waits for exactly one key here, so it appears in one recorded screen and the count
    // equals the number of refused exits.
    int boxes = 0;
    for (const Screen& s : keys.seen) {
        if (CellText(s, 32, 47, 7) == " Invalid Input! ") ++boxes;
    }
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(Focused(), 11);
    EXPECT_EQ(CellText(screen, 65, 67, 3), "250");
}

TEST_F(ConfigFormTest, ClicksFocusItemsAndToggleCheckBoxes) {
    Build();
    keys.Add(Click(60, 3));   // Roll Delay's label
    keys.Add(Click(45, 19));  // the second check box: focus, then toggle
    keys.Add(Click(2, 2));    // nowhere
    keys.Add({kKeyF10});
    EXPECT_EQ(RunConfigForm(console, form_), FormAction::finish);
    // The screen after the first click alone, before the click on the check box moves the focus
    // on.
    screen = keys.seen[1];
    EXPECT_EQ(Focused(), 11);
    EXPECT_EQ(Stored().bytes[kFullTitle.offset], 0);
    EXPECT_EQ(display.delayed, 175);
}

// Items that never had the focus must not be rewritten from their displayed text: the check box
// byte 5 must not become 1, and the interest must not be rounded to its eight shown decimals. The
// reals are therefore compared byte by byte.
TEST_F(ConfigFormTest, NeverEnteredFieldsComeBackAsLoaded) {
    ConfigRecord record = DefaultConfigRecord();
    SetWord(record.bytes, kRollDelay, 0);
    SetWord(record.bytes, kStartTurns, 0xFFFF);  // -1
    record.bytes[kFullTitle.offset] = 5;
    SetShortString(record.bytes, kBbsName, std::string(30, 'n'));
    Build(record);
    EXPECT_EQ(Run({kKeyF10}), FormAction::finish);
    const ConfigRecord v = Stored();
    EXPECT_EQ(GetWord(v.bytes, kRollDelay), 0);
    EXPECT_EQ(GetWord(v.bytes, kStartTurns), 0xFFFF);
    EXPECT_EQ(v.bytes[kFullTitle.offset], 5);
    EXPECT_EQ(GetShortString(v.bytes, kBbsName), std::string(30, 'N'));  // a name is stored in capitals
    EXPECT_EQ(HexOf(GetReal6(v.bytes, kStartInterest)), "77374f75c84d");
    EXPECT_EQ(HexOf(GetReal6(v.bytes, kMaxBet)), HexOf(Real6FromInt(45000)));
    EXPECT_EQ(Help(), std::string(61, ' '));  // F10 leaves the focused item
}

// A whole number wider than its field is never shown as another number (Roll Delay 65535 is not
// 655, Log File Security 1000 not 100): its cells show the mark, and it comes back bit for bit.
TEST_F(ConfigFormTest, AWholeNumberWiderThanItsFieldShowsTheMark) {
    // 1000 is the smallest number too wide for three cells and 100 the smallest too wide for two,
    // so these two values test the exact limit.
    ConfigRecord record = DefaultConfigRecord();
    SetWord(record.bytes, kRollDelay, 65535);
    SetWord(record.bytes, kLogSecurity, 1000);
    SetWord(record.bytes, kStartTurns, 100);
    Build(record);
    EXPECT_EQ(Run({kKeyF10}), FormAction::finish);
    EXPECT_EQ(CellText(screen, 65, 67, 3), "***");
    EXPECT_EQ(CellText(screen, 65, 67, 4), "***");
    EXPECT_EQ(CellText(screen, 65, 66, 10), "**");
    const ConfigRecord v = Stored();
    EXPECT_EQ(GetWord(v.bytes, kRollDelay), 65535);
    EXPECT_EQ(GetWord(v.bytes, kLogSecurity), 1000);
    EXPECT_EQ(GetWord(v.bytes, kStartTurns), 100);
}

// ---- The whole run ---------------------------------------------------------------------------

class ConfigRunTest : public ConfigFormTest {
protected:
    // Must be declared before path_, whose initializer uses it; members are initialized in order
    // of declaration.
    ScratchDir scratch_{"nvconfig-run"};
    const std::string path_ = (scratch_.Path() / "CONFIG.NRV").string();
};

TEST_F(ConfigRunTest, BannerEditScreenSaveAndConfirmation) {
    ConfigRecord record = DefaultConfigRecord();
    // Two letters and Return answer the banner, so seen[2] is the banner with both typed and
    // seen[3] the first edit screen.
    keys.AddText("ab\r");
    keys.Add({AltKeyCode('s'), 'x', kKeyF10, kKeyEnter});
    RunConfigProgram(console, record, path_);

    // Each screen as rows of {column, row, text, attribute of every cell of the text}.
    const struct {
        const char* name;
        // Refers into keys.seen, which must not grow while this table is in use.
        const Screen& screen;
        std::vector<ScreenText> texts;
    } screens[] = {
        {"the banner, \"ab\" typed", keys.seen[2], {
            {1, 25, "\xb1\xb1", Attr(kLightGrey, kBlack)},
            {1, 1, "ab", Attr(kLightGrey, kBlack)},
            {10, 4, "\xc9\xcd", Attr(kYellow, kBlue)},
            {40, 10, " ", Attr(kYellow, kBlue)},
            {25, 6, " Norvane Configuration Program ", Attr(kWhite, kLightGrey)},
            {34, 7, " Version 3.01", Attr(kBlack, kBlue)},
            {29, 8, " Compiled 17-June-1992", Attr(kLightGreen, kBlue)},
            {26, 16, "Press RETURN to Continue...", Attr(kMagenta, kBlack)},
        }},
        {"the edit screen", keys.seen[3], {
            {29, 1, " Norvane Config Program ", Attr(kYellow, kBlack)},
            {1, 1, "\xc9", Attr(kWhite, kBlack)},
            {2, 2, " ", Attr(kLightCyan, kBlack)},
            {31, 21, " Field Descriptions ", Attr(kYellow, kBlue)},
            {1, 21, "\xc9", Attr(kYellow, kBlack)},
            {6, 24, "TAB or ALT-Highlight Key to switch fields / ESC Exit without saving", Attr(kLightBlue, kBlack)},
            {23, 25, "F10 to EXIT and SAVE Configuration", Attr(kLightCyan, kBlack)},
        }},
        {"the confirmation", keys.seen.back(), {
            {1, 1, "Configuration file has been saved.", Attr(kYellow, kBlue)},
            {35, 1, " ", Attr(kLightGrey, kBlack)},
            {1, 2, "Return Exits...", Attr(kLightGrey, kBlack)},
        }},
    };
    for (const auto& shown : screens) ExpectTexts(shown.screen, shown.texts, shown.name);
    EXPECT_EQ(keys.seen.back().CursorY(), 3);

    const std::string bytes = FileBytes(path_);
    // The whole file is compared, so a changed byte outside the two names also fails. The typed x
    // is saved as X, and the BBS name is in capitals although nobody entered its field.
    ConfigRecord expected = DefaultConfigRecord();
    SetShortString(expected.bytes, kSysopName, "X");
    SetShortString(expected.bytes, kBbsName, "THE CINDER");
    EXPECT_EQ(bytes, std::string(expected.bytes.begin(), expected.bytes.end()));
    EXPECT_EQ(CellText(screen, 1, 80, 1), std::string(80, ' '));  // the final clear
}

TEST_F(ConfigRunTest, EscWritesNothing) {
    ConfigRecord record = DefaultConfigRecord();
    // Enter passes the banner and x changes item 1, so Esc has a real edit to throw away.
    keys.Add({kKeyEnter, 'x', kKeyEsc});
    RunConfigProgram(console, record, path_);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(screen.At(40, 12).ch, ' ');
    EXPECT_EQ(screen.At(40, 12).attr, Attr(kLightGrey, kBlack));
}

}  // namespace
}  // namespace nv::test
