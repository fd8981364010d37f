// The five kinds of input item, key by key, on the in-memory screen.
#include <gtest/gtest.h>

#include "record/accountfields.h"
#include "record/accountrecord.h"
#include "form/checkbox.h"
#include "form/fieldform.h"
#include "form/fixeddecimalfield.h"
#include "form/formscreen.h"
#include "form/invalidinputbox.h"
#include "form/textfield.h"
#include "form/typedfield.h"
#include "tests/formtestsupport.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

// Byte 0xFA fills the cells after a text's end. The cast is needed because 250 does not fit where
// char is signed.
constexpr char kDot = static_cast<char>(250);

// Gives the cells a field shows for a text: Dots("30", 3) is "30" and one fill character. A text
// longer than the width would be cut, so callers pass the visible part.
std::string Dots(std::string text, std::size_t width) {
    text.resize(width, kDot);
    return text;
}

// Takes just the value from the parse result, so the text passed in must be a well-formed number.
Real6 Number(std::string_view text) { return Real6FromText(text).value; }

class FormFieldTest : public ::testing::Test, public FormConsole {
protected:
    // Enters the item and gives it the keys.
    void Edit(FormItem& item, const std::vector<int>& codes) {
        // Keys go straight to HandleKey, past the form's loop and the scripted queue, and the
        // returned actions are dropped. The item is not left at the end, so a second Edit on the
        // same item enters it again and arms its first key afresh, while the caller decides when
        // to call Leave.
        item.Draw(screen, false);
        item.Enter(console);
        for (const int code : codes) item.HandleKey(console, {code, 0, 0});
    }
};

// ---- Whole-number fields: Roll Delay, 65,3, width 3, 1..200, 30 ---------------------------

struct WholeCase {
    const char* name;
    std::vector<int> keys;
    const char* shown;  // before the fill
    // A screen column, not an offset: the field starts at 65, and 68 is the position just after
    // its third and last cell.
    int cursorColumn;
    int beeps;
    // Read while the field is still being edited, so it may lie outside the range: 305 is expected
    // although the maximum is 200.
    std::int32_t value;
    // Makes googletest print a failing case by its name instead of as raw bytes.
    friend void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }
};

class WholeNumberCases : public FormFieldTest, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(WholeNumberCases, KeysGiveCellsCursorAndValue) {
    const WholeCase& c = GetParam();
    WholeNumberField field(CurrentFormLook(), kConfigFormRules, 65, 3, 3);
    field.SetLabel("~R~oll Delay");
    field.SetValue(30);
    field.SetRange(1, 200);
    Edit(field, c.keys);
    EXPECT_EQ(CellText(screen, 65, 67, 3), Dots(c.shown, 3));
    EXPECT_EQ(screen.CursorX(), c.cursorColumn);
    EXPECT_EQ(screen.CursorY(), 3);
    EXPECT_EQ(display.beeps, c.beeps);
    EXPECT_EQ(field.Value(), c.value);
}

// Each case starts from "30" with the cursor in column 65, in overwrite mode. The first character
// typed replaces the whole text, so 5 gives "5". Any other key ends that state, even a refused
// one: after A beeps, 5 overwrites the 3 and gives "50". Ins also ends it, so 1 is inserted and
// gives "130". A lone "+" reads as 0.
INSTANTIATE_TEST_SUITE_P(
    RollDelay, WholeNumberCases,
    ::testing::Values(
        WholeCase{"AsEntered", {}, "30", 65, 0, 30},
        WholeCase{"FirstDigitEmpties", {'5'}, "5", 66, 0, 5},
        WholeCase{"LetterBeepsAndEndsFirstKey", {'A', '5'}, "50", 66, 1, 50},
        WholeCase{"MinusAlwaysRefused", {'-'}, "30", 65, 1, 30},
        WholeCase{"PlusAsLeadingSign", {'+', '7'}, "+7", 67, 0, 7},
        WholeCase{"SecondSignRefused", {'+', kKeyHome, '+'}, "+", 65, 1, 0},
        WholeCase{"AppendAtEnd", {kKeyEnd, '5'}, "305", 68, 0, 305},
        WholeCase{"NoCellBeyondCapacity", {kKeyEnd, '5', '6'}, "305", 68, 1, 305},
        WholeCase{"InsertShifts", {kKeyIns, '1'}, "130", 66, 0, 130},
        WholeCase{"InsertRefusedWhenFull", {kKeyEnd, '1', kKeyHome, kKeyIns, '9'}, "301", 65, 1, 301},
        WholeCase{"DelAtCursor", {kKeyDel}, "0", 65, 0, 0},
        WholeCase{"BackspaceFromEnd", {kKeyEnd, kKeyBackspace}, "3", 66, 0, 3},
        WholeCase{"BackspaceInFirstCell", {kKeyBackspace}, "30", 65, 0, 30},
        WholeCase{"RightStopsAfterText", {kKeyRight, kKeyRight, kKeyRight}, "30", 67, 0, 30},
        WholeCase{"EnterDoesNothing", {kKeyEnter, '4'}, "40", 66, 0, 40},
        WholeCase{"OtherKeysIgnored", {kKeyUp, kKeyF10 + 1}, "30", 65, 0, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormFieldTest, WholeNumberLooksAndLeaving) {
    WholeNumberField field(CurrentFormLook(), kConfigFormRules, 65, 3, 3);
    field.SetLabel("~R~oll Delay");
    field.SetValue(30);
    field.SetRange(1, 200);
    field.SetHelp(10, 22, "Enter Die Rolling Delay for Players");
    FillRect(screen, 2, 22, 79, 22, ' ', Attr(kLightCyan, kBlack));
    field.Draw(screen, false);
    EXPECT_EQ(CellText(screen, 54, 63, 3), "Roll Delay");
    EXPECT_EQ(screen.At(54, 3).attr, Attr(kLightRed, kBlack));  // the hot letter
    EXPECT_EQ(screen.At(55, 3).attr, Attr(kCyan, kBlack));
    EXPECT_EQ(screen.At(65, 3).attr, Attr(kBlack, kLightGrey));

    field.Enter(console);
    EXPECT_EQ(screen.At(54, 3).attr, Attr(kYellow, kMagenta));
    EXPECT_EQ(screen.At(55, 3).attr, Attr(kWhite, kMagenta));
    EXPECT_EQ(screen.At(67, 3).attr, Attr(kYellow, kBlue));
    EXPECT_EQ(CellText(screen, 10, 44, 22), "Enter Die Rolling Delay for Players");
    EXPECT_EQ(screen.At(10, 22).attr, Attr(kLightCyan, kBlack));  // the help takes the colours it finds
    EXPECT_EQ(screen.Shape(), CursorShape::underline);

    EXPECT_TRUE(field.Leave(console));
    EXPECT_EQ(screen.At(55, 3).attr, Attr(kCyan, kBlack));
    EXPECT_EQ(CellText(screen, 10, 44, 22), std::string(35, ' '));
}

TEST_F(FormFieldTest, WholeNumberOutOfRangeOrEmptyKeepsTheFocus) {
    for (const std::vector<int>& keys : {std::vector<int>{'2', '5', '0'}, {kKeyDel, kKeyDel}}) {
        WholeNumberField field(CurrentFormLook(), kConfigFormRules, 65, 3, 3);
        field.SetValue(30);
        field.SetRange(1, 200);
        Edit(field, keys);
        const std::string shown = CellText(screen, 65, 67, 3);
        this->keys.Add({kKeyEnter});
        EXPECT_FALSE(field.Leave(console));
        ASSERT_FALSE(this->keys.seen.empty());
        EXPECT_EQ(CellText(this->keys.seen.back(), 19, 28, 12), " 1 - 200  ");  // the range, in the box
        EXPECT_EQ(CellText(screen, 65, 67, 3), shown);
        EXPECT_EQ(screen.At(65, 3).attr, Attr(kYellow, kBlue));  // still focused
        this->keys.seen.clear();
    }
}

TEST_F(FormFieldTest, IsShownAsSetWhenOutsideRangeAndNeverEntered) {
    WholeNumberField field(CurrentFormLook(), kConfigFormRules, 65, 3, 3);
    field.SetValue(0);
    field.SetRange(1, 200);
    field.Draw(screen, false);
    EXPECT_EQ(CellText(screen, 65, 67, 3), Dots("0", 3));
    EXPECT_EQ(field.Value(), 0);
}

// A whole number wider than its cells shows the mark, never its first digits (65535 is not 655),
// and comes back as it was set until a key changes it.
TEST_F(FormFieldTest, AWholeNumberWiderThanItsCellsShowsTheMark) {
    const struct {
        std::int32_t set;
        int width;
        const char* afterDel;  // its first digit deleted: still too wide, or the number it now is
    } cases[] = {{65535, 3, "***"}, {1000, 3, "000"}, {100, 2, "00"}};
    for (const auto& c : cases) {
        WholeNumberField field(CurrentFormLook(), kConfigFormRules, 65, 3, c.width);
        field.SetValue(c.set);
        field.Draw(screen, false);
        EXPECT_EQ(CellText(screen, 65, 65 + c.width - 1, 3), std::string(static_cast<std::size_t>(c.width), '*')) << c.set;
        EXPECT_EQ(field.Value(), c.set);
        Edit(field, {kKeyDel});
        EXPECT_EQ(CellText(screen, 65, 65 + c.width - 1, 3), c.afterDel) << c.set;
        Edit(field, {'5'});
        EXPECT_EQ(CellText(screen, 65, 65 + c.width - 1, 3), Dots("5", static_cast<std::size_t>(c.width))) << c.set;
        EXPECT_EQ(field.Value(), 5);
    }
}

// ---- Text fields -------------------------------------------------------------------------------

TEST_F(FormFieldTest, ScrollingFieldTakes70AndFollowsTheCursor) {
    TextField field(CurrentFormLook(), kConfigFormRules, 20, 3, 20, 70);
    field.SetText("C:\\SLBBS\\NV\\");
    field.Draw(screen, false);
    EXPECT_EQ(CellText(screen, 20, 39, 3), Dots("C:\\SLBBS\\NV\\", 20));

    std::string typed;
    for (int i = 0; i < 71; ++i) typed += static_cast<char>('a' + i % 26);
    field.Enter(console);
    for (char c : typed) field.HandleKey(console, {static_cast<unsigned char>(c), 0, 0});
    EXPECT_EQ(display.beeps, 1);  // the 71st
    EXPECT_EQ(field.Text(), typed.substr(0, 70));
    EXPECT_EQ(CellText(screen, 20, 39, 3), Dots(typed.substr(51, 19), 20));
    EXPECT_EQ(screen.CursorX(), 39);

    field.HandleKey(console, {kKeyHome, 0, 0});
    EXPECT_EQ(CellText(screen, 20, 39, 3), typed.substr(0, 20));
    EXPECT_EQ(screen.CursorX(), 20);
    // The window is kept between visits.
    field.HandleKey(console, {kKeyEnd, 0, 0});
    EXPECT_TRUE(field.Leave(console));
    field.Enter(console);
    EXPECT_EQ(CellText(screen, 20, 39, 3), Dots(typed.substr(51, 19), 20));
    EXPECT_EQ(screen.CursorX(), 39);
}

TEST_F(FormFieldTest, LongLoadedNameShowsWhatFitsAndComesBackWhole) {
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";  // 28
    TextField field(CurrentFormLook(), kConfigFormRules, 20, 6, 25);
    field.SetText(name);
    Edit(field, {kKeyEnd, 'x'});
    EXPECT_EQ(CellText(screen, 20, 44, 6), name.substr(0, 25));
    EXPECT_EQ(screen.CursorX(), 45);
    EXPECT_EQ(display.beeps, 1);
    EXPECT_EQ(field.Text(), name);
}

TEST_F(FormFieldTest, TextFieldInsertOverwriteAndFirstKey) {
    TextField field(CurrentFormLook(), kConfigFormRules, 20, 6, 25);
    field.SetText("Kel Dorrin");
    Edit(field, {'Z'});
    EXPECT_EQ(field.Text(), "Z");
    Edit(field, {kKeyRight, kKeyIns, 'a', 'b'});
    EXPECT_EQ(field.Text(), "Zab");
    EXPECT_EQ(screen.Shape(), CursorShape::halfBlock);
    EXPECT_TRUE(field.Leave(console));
    Edit(field, {kKeyHome, 'q'});  // the mode is kept between visits
    EXPECT_EQ(field.Text(), "qZab");
    EXPECT_EQ(screen.Shape(), CursorShape::halfBlock);
    Edit(field, {kKeyRefused, static_cast<int>(0x82)});  // a character with no byte, then e-acute
    EXPECT_EQ(field.Text(), "q\x82Zab");
    EXPECT_EQ(display.beeps, 1);
}

// ---- Fixed-decimal fields ----------------------------------------------------------------------

struct DecimalCase {
    const char* name;
    // The field has whole + 1 + decimals cells with the point fixed between the parts, so 10 and 2
    // make 13 cells, the point in column 30 when the field starts at 20.
    int whole, decimals;
    const char* value;
    std::vector<int> keys;
    const char* cells;
    int cursorColumn;  // the field at column 20
    int beeps;
    // The sign rule follows from the range: with a minimum of 0 a "-" is refused, so the cases
    // that expect it to be taken pass a minimum and maximum of their own.
    const char* minimum = "0";
    const char* maximum = "1000000";
    friend void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.name; }
};

class FixedDecimalCases : public FormFieldTest, public ::testing::WithParamInterface<DecimalCase> {};

TEST_P(FixedDecimalCases, KeysGiveCellsAndCursor) {
    const DecimalCase& c = GetParam();
    FixedDecimalField field(CurrentFormLook(), kConfigFormRules, 20, 5, c.whole, c.decimals);
    field.SetValue(Number(c.value));
    field.SetRange(Number(c.minimum), Number(c.maximum));
    Edit(field, c.keys);
    EXPECT_EQ(field.Cells(), c.cells);
    EXPECT_EQ(CellText(screen, 20, 20 + c.whole + c.decimals, 5), c.cells);
    EXPECT_EQ(screen.CursorX(), c.cursorColumn);
    EXPECT_EQ(display.beeps, c.beeps);
}

// In overwrite mode digits stay in their cells and the cursor skips the point: 7 typed in column
// 29 moves it to 31, where 8 lands. Inserting a whole digit needs a blank to shift into. With "
// 234567890" and the cursor on the 3, typing 5 moves 2 and 3 left and gives "2354567890"; with a
// blank after the cursor the digits shift right instead, and with none the key beeps. An inserted
// decimal pushes the last one off the end.
INSTANTIATE_TEST_SUITE_P(
    Keys, FixedDecimalCases,
    ::testing::Values(
        DecimalCase{"Shown", 10, 2, "45000", {}, "     45000.00", 20, 0},
        DecimalCase{"ZeroShown", 10, 2, "0", {}, "         0.00", 20, 0},
        DecimalCase{"FirstDigitsEraseAll", 10, 2, "45000", {'5', '0', '0'}, "500       .  ", 23, 0},
        DecimalCase{"DotKeepsDigits", 4, 8, "0.00157", {'.', '5'}, "   0.50157000", 26, 0},
        DecimalCase{"RightJumpsTheDot", 10, 2, "1", {kKeyEnd, kKeyLeft, kKeyLeft}, "         1.00", 29, 0},
        DecimalCase{"OverwriteCrossesTheDot", 10, 2, "1",
                    {kKeyHome, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
                     kKeyRight, kKeyRight, kKeyRight, '7', '8'},
                    "         7.80", 32, 0},
        DecimalCase{"DelBlanksInPlace", 10, 2, "45000", {kKeyEnd, kKeyDel}, "     45000.0 ", 32, 0},
        DecimalCase{"BackspaceOverTheDot", 10, 2, "45000",
                    {kKeyEnd, kKeyLeft, kKeyBackspace}, "     4500 .00", 29, 0},
        DecimalCase{"BackspaceOnTheFirstWholeCellDoesNothing", 10, 2, "1234567890", {kKeyHome, kKeyBackspace},
                    "1234567890.00", 20, 0},
        DecimalCase{"MinusRefused", 10, 2, "5", {'-'}, "         5.00", 20, 1},
        DecimalCase{"MinusTakenBelowAZeroMinimum", 10, 2, "5", {'-'}, "-        5.00", 20, 0, "-100", "100"},
        DecimalCase{"MinusTakenWhereMinimumEqualsMaximum", 10, 2, "5", {'-'}, "-        5.00", 20, 0, "5", "5"},
        DecimalCase{"LetterRefused", 10, 2, "5", {'x', '3'}, "3        5.00", 21, 1},
        DecimalCase{"InsertPushesInFromTheRight", 10, 2, "45000",
                    {kKeyIns, kKeyHome, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
                     kKeyRight, kKeyRight, kKeyRight, kKeyRight, '7', '8'},
                    "   4500078.00", 29, 0},
        DecimalCase{"InsertIntoSpace", 10, 2, "45000", {kKeyIns, kKeyHome, '9'}, "9    45000.00", 21, 0},
        DecimalCase{"InsertShiftsTowardSpaceAfter", 10, 2, "1234567890",
                    {kKeyIns, kKeyEnd, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft,
                     kKeyLeft, kKeyLeft, kKeyDel, kKeyHome, kKeyRight, '9'},
                    "1923567890.00", 22, 0},
        DecimalCase{"InsertShiftsFromSpaceBefore", 10, 2, "1234567890",
                    {kKeyIns, kKeyHome, kKeyDel, kKeyRight, kKeyRight, '5'}, "2354567890.00", 23, 0},
        DecimalCase{"InsertRefusedWithNoSpace", 10, 2, "1234567890", {kKeyIns, kKeyHome, '5'},
                    "1234567890.00", 20, 1},
        DecimalCase{"InsertDecimalDropsLast", 10, 2, "45000", {kKeyIns, kKeyEnd, kKeyLeft, '9'},
                    "     45000.90", 32, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The account form's numbers are texts typed as in any editor: the first key starts the value
// afresh ("-" and "." too), Ins puts a digit before the one under the cursor and marks insert
// on the help row, Del closes the gap at once, and a field left shows its value as a loaded one
// does. nvconfig's fixed-decimal field keeps its own rules (the tables above).
TEST_F(FormFieldTest, TheAccountFormEditsNumbersAsEveryEditorDoes) {
    const FieldDescription& balance = kAccountFields[2];
    const struct {
        const char* name;
        const char* loaded;
        std::vector<int> keys;
        const char* editing;  // the text as typed, before the field is left
        const char* left;     // as the field shows it once left
    } cases[] = {
        {"a sign first", "45000", {'-', '2', '5', '0', '.', '5'}, "-250.5", "-250.50"},
        {"a point first", "100", {'.', '2', '5'}, ".25", "0.25"},
        {"Ins before the cell under the cursor", "2590.5",
         {kKeyHome, kKeyRight, kKeyRight, kKeyIns, '7'}, "25790.50", "25790.50"},
        {"Del closes the gap", "2590.5", {kKeyHome, kKeyRight, kKeyRight, kKeyRight, kKeyDel}, "259.50", "259.50"},
        {"thousands", "0", {'1', ',', '0', '0', '0', '.', '0', '0'}, "1,000.00", "1000.00"},
    };
    for (const auto& c : cases) {
        AccountRecord record;
        SetReal6(record.bytes, balance.bytes, Number(c.loaded));
        TypedField field(CurrentFormLook(), kAccountFormRules, balance, record.bytes);
        Edit(field, c.keys);
        EXPECT_EQ(field.Text(), c.editing) << c.name;
        ASSERT_TRUE(field.Leave(console)) << c.name;
        EXPECT_EQ(field.Text(), c.left) << c.name;
        field.Store(record.bytes);
        EXPECT_EQ(Real6ToText(GetReal6(record.bytes, balance.bytes), 0, 2), c.left) << c.name;
    }
    // Insert is shown: the cursor's shape and a mark on the help row, gone when it is off.
    AccountRecord record;
    TypedField field(CurrentFormLook(), kAccountFormRules, balance, record.bytes);
    field.SetHelp(kFormHelpX, kFormHelpY, balance.help);
    field.Enter(console);
    Edit(field, {kKeyIns});
    EXPECT_EQ(screen.Shape(), CursorShape::halfBlock);
    EXPECT_EQ(CellText(screen, kInsertMarkX, kInsertMarkX + 2, kFormHelpY), "INS");
    Edit(field, {kKeyIns});
    EXPECT_EQ(CellText(screen, kInsertMarkX, kInsertMarkX + 2, kFormHelpY), "   ");
}

// A value as loaded is the record's: given back bit for bit, past the range included, and shown
// as none where it is wider than the cells; typed over, it is judged by the one rule.
TEST_F(FormFieldTest, TheAccountFormKeepsALoadedValueUntilItIsTyped) {
    const FieldDescription& balance = kAccountFields[2];
    AccountRecord record;
    SetReal6(record.bytes, balance.bytes, Number("1234567890123.45"));
    const AccountRecord loaded = record;
    TypedField field(CurrentFormLook(), kAccountFormRules, balance, record.bytes);
    field.Draw(screen, false);
    EXPECT_EQ(CellText(screen, balance.x, balance.x + 12, balance.y), "*************");
    EXPECT_TRUE(field.Leave(console));
    field.Store(record.bytes);
    EXPECT_EQ(record.bytes, loaded.bytes);
    Edit(field, {'1', '.', '2', '3', '4'});
    keys.Add({kKeyEnter});  // closes the box
    EXPECT_FALSE(field.Leave(console));
}

// The cells always say what F10 stores: after the box that refuses a long text, what is typed
// next shows from its first character, while it is typed and once the field is left; a name
// left shows without the blanks at its ends; a letter never joins a number.
TEST_F(FormFieldTest, TheAccountFormShowsWhatItWillStore) {
    const FieldDescription& balance = kAccountFields[2];
    const auto cells = [&] { return CellText(screen, balance.x, balance.x + 12, balance.y); };
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {{"-75", "-75.00"}, {"500", "500.00"}};
    for (const auto& c : cases) {
        AccountRecord record;
        TypedField field(CurrentFormLook(), kAccountFormRules, balance, record.bytes);
        std::vector<int> codes;
        for (const char ch : std::string_view("1234567890.129")) codes.push_back(ch);
        Edit(field, codes);
        keys.Add({kKeyEnter});  // closes the box
        EXPECT_FALSE(field.Leave(console));
        EXPECT_EQ(cells(), "1234567890.12") << "from the first character, under the box and after it";
        for (const char ch : std::string_view(c.typed)) field.HandleKey(console, {ch, 0, 0});
        EXPECT_EQ(cells(), Dots(c.typed, 13)) << c.typed;
        ASSERT_TRUE(field.Leave(console)) << c.typed;
        EXPECT_EQ(cells(), Dots(c.left, 13)) << c.typed;
        field.Store(record.bytes);
        EXPECT_EQ(FieldText(record.bytes, balance), c.left);
    }
    // A name left shows as it is stored, without the blanks at its ends.
    AccountRecord named;
    const FieldForm form = BuildFieldForm(kAccountFields, named.bytes, CurrentFormLook(), kAccountFormRules);
    Edit(*form.items[0], {' ', 'A', 'd', 'a', ' ', ' '});
    ASSERT_TRUE(form.items[0]->Leave(console));
    const FieldDescription& name = kAccountFields[0];
    EXPECT_EQ(CellText(screen, name.x, name.x + 24, name.y), Dots("Ada", 25));
    // A letter is no part of a number: it is refused as it is typed.
    AccountRecord record;
    TypedField state(CurrentFormLook(), kAccountFormRules, kAccountFields[1], record.bytes);
    Edit(state, {'-', 'l', '7'});
    EXPECT_EQ(state.Text(), "-7");
    EXPECT_EQ(display.beeps, 1);
}

TEST_F(FormFieldTest, FixedDecimalNormalisesAndReads) {
    FixedDecimalField bet(CurrentFormLook(), kConfigFormRules, 20, 5, 10, 2);
    bet.SetValue(Number("45000"));
    bet.SetRange(Number("100"), Number("1000000"));
    Edit(bet, {'5', '0', '0'});
    EXPECT_TRUE(bet.Leave(console));
    EXPECT_EQ(bet.Cells(), "       500.00");
    EXPECT_EQ(HexOf(bet.Value()), HexOf(Number("500")));

    Edit(bet, {'1', kKeyBackspace, '.', '2', '5'});  // whole part empty: reads as 0.25
    EXPECT_EQ(HexOf(bet.Value()), HexOf(Number("0.25")));
    EXPECT_EQ(bet.Cells(), "          .25");

    Edit(bet, {kKeyHome, kKeyDel, kKeyEnd, kKeyDel, kKeyLeft, kKeyDel});
    EXPECT_EQ(HexOf(bet.Value()), HexOf(Number("0")));
}

TEST_F(FormFieldTest, StartingInterestRefusesTwoWithItsRange) {
    FixedDecimalField rate(CurrentFormLook(), kConfigFormRules, 65, 7, 4, 8);
    rate.SetValue(Real6FromHex("77374f75c84d"));
    rate.SetRange(Real6FromHex("77374f75c84d"), Number("1"));
    Edit(rate, {'2'});
    keys.Add({'o'});
    EXPECT_FALSE(rate.Leave(console));
    EXPECT_EQ(CellText(keys.seen.back(), 19, 43, 12), " 0.00157000 - 1.00000000 ");
    EXPECT_EQ(rate.Cells(), "   2.00000000");
}

TEST_F(FormFieldTest, SignsWhereTheRangeGoesBelowZero) {
    FixedDecimalField amount(CurrentFormLook(), kConfigFormRules, 20, 5, 10, 2);
    amount.SetValue(Number("5"));
    amount.SetRange(Number("-100"), Number("100"));
    Edit(amount, {'-'});
    EXPECT_EQ(amount.Cells(), "-        5.00");
    EXPECT_EQ(HexOf(amount.Value()), HexOf(Number("-5")));
    Edit(amount, {'+'});
    EXPECT_EQ(amount.Cells(), "         5.00");

    WholeNumberField number(CurrentFormLook(), kConfigFormRules, 65, 3, 3);
    number.SetValue(30);
    number.SetRange(-50, 0);
    Edit(number, {'+', '-', '7'});  // "+" needs a maximum above 0
    EXPECT_EQ(number.Value(), -7);
    EXPECT_EQ(display.beeps, 1);
    EXPECT_TRUE(number.Leave(console));
}

TEST_F(FormFieldTest, StartingInterestTextReadsAsTheDefaultBytes) {
    // Trailing zeros do not change the stored bytes, so the default reads back unchanged from the
    // eight decimals its cells show.
    EXPECT_EQ(HexOf(Number("0.00157000")), "77374f75c84d");
    EXPECT_EQ(HexOf(Number("0.00157")), "77374f75c84d");
}

// Until a key changes its cells a field gives back its set value bit for bit: more decimals
// than its cells show, or a whole part too long for them, are never cut down by a mere save;
// keys that move the cursor or normalise unchanged cells change nothing either.
TEST_F(FormFieldTest, AFieldGivesBackItsSetValueUntilItsCellsChange) {
    const struct {
        const char* set;
        int whole, decimals;
        std::vector<int> keys;
        const char* read;  // what the field gives back after the keys
    } cases[] = {
        {"123456789012", 10, 2, {}, "123456789012"},       // too long for the whole cells
        {"1234.567", 7, 2, {}, "1234.567"},                // more decimals than the cells
        {"250.125", 7, 2, {kKeyRight, kKeyHome, kKeyEnd, '.'}, "250.125"},
        {"0.001575", 1, 8, {kKeyIns, kKeyIns}, "0.001575"},
        {"1234.567", 7, 2, {'1'}, "1"},                    // a digit typed: the cells count
        {"1234.567", 7, 2, {kKeyEnd, kKeyDel}, "1234.5"},
        {"123456789012", 10, 2, {'1'}, "1"},
    };
    for (const auto& c : cases) {
        FixedDecimalField field(CurrentFormLook(), kConfigFormRules, 65, 11, c.whole, c.decimals);
        field.SetValue(Number(c.set));
        field.SetRange(Number("0"), Number("999999999999"));
        Edit(field, c.keys);
        EXPECT_EQ(HexOf(field.Value()), HexOf(Number(c.read))) << c.set << " after " << c.keys.size() << " keys";
    }
}

// A value wider than its cells is never shown as another number: the cells show the overflow
// mark, in the field's colours, and the value comes back whole.
TEST_F(FormFieldTest, AValueWiderThanItsCellsShowsTheMark) {
    const struct {
        const char* set;
        int whole, decimals;
        const char* cells;
    } cases[] = {
        {"12345678901", 10, 2, "**********.**"},   // a Lotto 6 Jackpot the game grew
        {"-1234567890", 10, 2, "**********.**"},
        {"12345.5", 4, 8, "****.********"},          // a Starting Interest far out of range
        {"9999999999", 10, 2, "9999999999.00"},      // the widest that fits
        {"-999999999", 10, 2, "-999999999.00"},
    };
    for (const auto& c : cases) {
        FixedDecimalField field(CurrentFormLook(), kConfigFormRules, 20, 5, c.whole, c.decimals);
        field.SetValue(Number(c.set));
        field.Draw(screen, false);
        const int width = c.whole + 1 + c.decimals;
        EXPECT_EQ(CellText(screen, 20, 20 + width - 1, 5), c.cells) << c.set;
        EXPECT_EQ(screen.At(20, 5).attr, CurrentFormLook().field) << c.set;
        EXPECT_EQ(HexOf(field.Value()), HexOf(Number(c.set))) << c.set;
    }
}

// ---- Check boxes --------------------------------------------------------------------------------

TEST_F(FormFieldTest, CheckBoxTogglesAndKeepsAnUntouchedState) {
    CheckBox box(CurrentFormLook(), kConfigFormRules, 10, 19, 30, 1);
    box.AddItem("Color Local ~D~isplay", 5);
    box.Draw(screen, false);
    EXPECT_EQ(CellText(screen, 10, 39, 19), "[X] Color Local Display       ");
    EXPECT_EQ(screen.At(10, 19).attr, Attr(kWhite, kBlack));
    EXPECT_EQ(screen.At(26, 19).attr, Attr(kYellow, kBlue));  // D
    EXPECT_EQ(box.State(0), 5);

    box.Enter(console);
    EXPECT_EQ(screen.At(10, 19).attr, Attr(kWhite, kRed));
    EXPECT_EQ(screen.At(26, 19).attr, Attr(kYellow, kRed));
    EXPECT_EQ(screen.At(39, 19).attr, Attr(kWhite, kRed));
    EXPECT_EQ(screen.CursorX(), 11);
    EXPECT_EQ(box.HandleKey(console, {kKeyDown, 0, 0}), FormAction::none);
    EXPECT_EQ(box.HandleKey(console, {'x', 0, 0}), FormAction::none);
    EXPECT_EQ(box.State(0), 5);
    EXPECT_EQ(box.HandleKey(console, {' ', 0, 0}), FormAction::none);
    EXPECT_EQ(box.State(0), 0);
    EXPECT_EQ(CellText(screen, 10, 12, 19), "[ ]");
    box.HandleKey(console, Click(20, 19));
    EXPECT_EQ(box.State(0), 1);
    EXPECT_EQ(display.delayed, 175);
    EXPECT_EQ(box.HandleKey(console, {kKeyEnter, 0, 0}), FormAction::next);
    EXPECT_EQ(display.beeps, 0);
}

// ---- The invalid-input box ---------------------------------------------------------------------

TEST_F(FormFieldTest, InvalidInputBoxLooksAndRestoresWhatItCovered) {
    for (int y = 1; y <= 25; ++y) {
        // Neighbouring cells differ in character, and the attribute is the column number, so a
        // background restored even one cell out of place would be noticed.
        for (int x = 1; x <= 80; ++x) screen.Set(x, y, {static_cast<std::uint8_t>('A' + (x + y) % 26), static_cast<std::uint8_t>(x)});
    }
    screen.SetCursor(65, 3);
    const Screen before = screen;
    keys.Add({'x', kKeyF10, 'O'});
    ShowInvalidInputBox(console, "100.00 - 1000000.00");
    // One kept screen for each key read: a fourth would mean that O had not closed the box, fewer
    // that an earlier key had.
    ASSERT_EQ(keys.seen.size(), 3u);  // x and F10 ignored, O closes
    const Screen& box = keys.seen.front();
    // Codes 201 and 188 are the top left and bottom right double-line corners of code page 437, so
    // the box covers columns 18 to 61 and rows 7 to 16.
    EXPECT_EQ(box.At(18, 7).ch, 201);
    EXPECT_EQ(box.At(61, 16).ch, 188);
    EXPECT_EQ(box.At(18, 7).attr, Attr(kLightRed, kRed));
    EXPECT_EQ(CellText(box, 32, 47, 7), " Invalid Input! ");
    EXPECT_EQ(box.At(32, 7).attr, Attr(kYellow, kRed));
    EXPECT_EQ(CellText(box, 19, 60, 8), std::string(42, ' '));
    EXPECT_EQ(CellText(box, 19, 60, 9), "  The number you entered is out of range. ");
    EXPECT_EQ(CellText(box, 19, 60, 10), "  Enter a number in the following range:  ");
    EXPECT_EQ(CellText(box, 19, 40, 12), " 100.00 - 1000000.00  ");
    EXPECT_EQ(box.At(19, 12).attr, Attr(kWhite, kRed));
    // The half blocks 0xDC beside the button and 0xDF below it form its shadow, one cell to the
    // right and one row down.
    EXPECT_EQ(CellText(box, 37, 43, 14), "  OK  \xdc");
    EXPECT_EQ(box.At(37, 14).attr, Attr(kWhite, kGreen));
    EXPECT_EQ(box.At(39, 14).attr, Attr(kYellow, kGreen));  // O
    EXPECT_EQ(box.At(40, 14).attr, Attr(kWhite, kGreen));
    EXPECT_EQ(CellText(box, 37, 43, 15), " \xdf\xdf\xdf\xdf\xdf\xdf");
    EXPECT_FALSE(box.CursorVisible());
    EXPECT_EQ(display.delayed, 100);
    for (int y = 1; y <= 25; ++y) {
        // Stops at the first cell that differs, since a failed restore could otherwise report up
        // to 2000 of them.
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(screen.At(x, y), before.At(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(screen.CursorVisible());
}

TEST_F(FormFieldTest, InvalidInputBoxClosesOnItsKeysAndButton) {
    for (const Key key : {Key{kKeyEnter, 0, 0}, Key{' ', 0, 0}, Key{kKeyTab, 0, 0}, Key{'o', 0, 0}, Key{kKeyEsc, 0, 0},
                          Click(38, 14)}) {
        keys.Add({kKeyDown});
        keys.Add(Click(30, 14));  // beside the button
        keys.Add(key);
        keys.Add({'z'});
        ShowInvalidInputBox(console, "1 - 200");
        EXPECT_EQ(keys.Left(), 1u);
        keys.DiscardKeys();
    }
}

// A question's box: two buttons, each its own label with its own lit letter and no markup shown;
// No is chosen first, drawn as the one button of the invalid-input box is, and Enter or Space
// takes the chosen one; Tab or an arrow moves the choice, a click
// on a button or its letter chooses it, Esc is No. A long message grows the box and stays whole
// inside its frame, the question included.
TEST_F(FormFieldTest, AQuestionsBoxAnswersByItsButtons) {
    const std::vector<std::string> lines = BoxLines(
        "Not saved: since the form was opened, Account Name, State, Balance, Safe Deposit, Interest Rate, "
        "Daily Turns changed on the disk (a night, another save, or the game). Load the account as it is now?");
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    const struct {
        const char* name;
        std::vector<Key> keys;
        bool yes;
    } cases[] = {
        {"Enter takes No, chosen first", {{kKeyEnter, 0, 0}}, false},
        {"Tab, then Enter", {{kKeyTab, 0, 0}, {kKeyEnter, 0, 0}}, true},
        {"Space takes No", {{' ', 0, 0}}, false},
        {"Tab, then Space", {{kKeyTab, 0, 0}, {' ', 0, 0}}, true},
        {"Left, then Enter", {{kKeyLeft, 0, 0}, {kKeyEnter, 0, 0}}, true},
        {"y", {{'y', 0, 0}}, true},
        {"N", {{'N', 0, 0}}, false},
        {"Esc", {{kKeyEsc, 0, 0}}, false},
        {"a click on Yes", {Click(35, 16)}, true},
        {"a click on No", {Click(43, 16)}, false},
        {"keys it does not use, then y", {{'z', 0, 0}, {kKeyF10, 0, 0}, Click(20, 16), {'y', 0, 0}}, true},
    };
    for (const auto& c : cases) {
        keys.seen.clear();
        for (const Key& key : c.keys) keys.Add(key);
        EXPECT_EQ(AskYesOrNo(console, " Account Changed ", views), c.yes) << c.name;
        EXPECT_EQ(keys.Left(), 0u) << c.name;
        ASSERT_FALSE(keys.seen.empty());
        const Screen& box = keys.seen.front();
        EXPECT_EQ(CellText(box, 34, 38, 16), " Yes ") << c.name;
        EXPECT_EQ(CellText(box, 42, 45, 16), " No ") << c.name;
        ExpectTexts(box, {{34, 16, " ", Attr(kBlack, kLightGrey)}, {35, 16, "Y", Attr(kRed, kLightGrey)},
                          {42, 16, " ", Attr(kWhite, kGreen)}, {43, 16, "N", Attr(kYellow, kGreen)}}, c.name);
        for (int y = 7; y <= 18; ++y) {
            EXPECT_EQ(CellText(box, 1, 80, y).find('~'), std::string::npos) << c.name << ", row " << y;
        }
        EXPECT_EQ(CellText(box, 19, 33, 14), "  as it is now?") << c.name;
        EXPECT_EQ(CellText(box, 18, 18, 18), "\xC8") << "the frame's corner below the question";
    }
}

}  // namespace
}  // namespace nv::test
