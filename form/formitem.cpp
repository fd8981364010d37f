/*
 * Holds the steps items share when the focus comes and goes, and the label and insert handling of
 * labelled fields. Enter and Leave fix the order of the work and call the virtual Draw, Refusal,
 * Settle and PlaceCursor for what differs between items. Both also write the help row, which Enter
 * fills and a successful Leave blanks again.
 */
#include "form/formitem.h"

#include "form/formscreen.h"
#include "form/invalidinputbox.h"

namespace nv {

namespace {

FormLook gLook;

// Text written over cells whose attributes stay: the help line takes the frame's colours.
void WriteCharacters(Screen& screen, int x, int y, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int column = x + static_cast<int>(i);
        // Characters beyond the screen's edge are skipped, so a long text is clipped.
        if (screen.Contains(column, y)) screen.SetChar(column, y, static_cast<std::uint8_t>(text[i]));
    }
}

}  // namespace

void SetFormLook() {
    gLook.labelText = Attr(kCyan, kBlack);
    gLook.labelHot = Attr(kLightRed, kBlack);
    gLook.focusedLabelText = Attr(kWhite, kMagenta);
    gLook.focusedLabelHot = Attr(kYellow, kMagenta);
    gLook.field = Attr(kBlack, kLightGrey);
    gLook.focusedField = Attr(kYellow, kBlue);
    gLook.itemText = Attr(kWhite, kBlack);
    gLook.itemHot = Attr(kYellow, kBlue);
    gLook.cursorItemText = Attr(kWhite, kRed);
    gLook.cursorItemHot = Attr(kYellow, kRed);
}

const FormLook& CurrentFormLook() { return gLook; }

void DrawHotText(Screen& screen, int x, int y, const HotText& text, std::uint8_t attr,
                 std::uint8_t hotAttr) {
    WriteAt(screen, x, y, text.text, attr);
    // The hot letter is written a second time over its own cell: at x 10 with hot index 2, that is
    // column 12.
    if (text.hot) WriteAt(screen, x + static_cast<int>(*text.hot), y, text.text.substr(*text.hot, 1), hotAttr);
}

void FormItem::SetHelp(int x, int y, std::string_view text) {
    helpX_ = x;
    helpY_ = y;
    help_ = text;
}

void FormItem::Enter(Console& console) {
    Screen& screen = console.screen();
    Draw(screen, true);
    WriteCharacters(screen, helpX_, helpY_, help_);
    firstKey_ = rules_.eraseOnFirstKey;
    screen.ShowCursor(true);
    // Insert mode is not reset on entry, so the mark has to show the state the field kept from its
    // last visit.
    MarkInsert(screen, InsertOn());
    PlaceCursor(screen);
}

bool FormItem::Leave(Console& console) {
    Screen& screen = console.screen();
    if (const Failed refusal = Refusal()) {
        Draw(screen, true);  // a fixed-decimal field shows its normalised cells under the box
        ShowRefusal(console, *refusal);
        if (rules_.typingReplaces) firstKey_ = true;  // what is typed next starts afresh
        PlaceCursor(screen);
        return false;
    }
    // Settling comes before drawing, so that the unfocused cells show the settled text.
    Settle();
    Draw(screen, false);
    // Blanks as long as the help text remove all of it; otherwise the tail of a long help would
    // show behind a shorter one written next.
    WriteCharacters(screen, helpX_, helpY_, std::string(help_.size(), ' '));
    MarkInsert(screen, false);
    return true;
}

void FormItem::ShowRefusal(Console& console, const Failure& refusal) { ShowInvalidInputBox(console, refusal.words); }

void FormItem::MarkInsert(Screen& screen, bool on) const {
    if (rules_.typingReplaces) WriteCharacters(screen, kInsertMarkX, helpY_, on ? "INS" : "   ");
}

bool LabelledField::LabelCovers(int x, int y) const {
    // A field at x 20 with a label of 5 characters has it in columns 14 to 18; column 19 is the
    // blank between them and does not count.
    return y == y_ && x >= LabelStart() && x < LabelStart() + static_cast<int>(label_.text.size());
}

void LabelledField::DrawLabel(Screen& screen, bool focused) const {
    DrawHotText(screen, LabelStart(), y_, label_, focused ? look_.focusedLabelText : look_.labelText,
                focused ? look_.focusedLabelHot : look_.labelHot);
}

void LabelledField::SetCursorShape(Screen& screen) const {
    screen.SetShape(insert_ ? CursorShape::halfBlock : CursorShape::underline);
}

void LabelledField::ToggleInsert(Screen& screen) {
    insert_ = !insert_;
    SetCursorShape(screen);
    MarkInsert(screen, insert_);
}

}  // namespace nv
