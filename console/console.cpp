/*
 * Draws text into a window of the screen's cells and reads keys for it, keeping cursor, wrapping,
 * scrolling and the stop state in step. Text passes through Put into the cells, a finished row
 * goes to the display through TellRow, and Present offers the whole screen. Writes, clears and
 * reads look at the pending signals first, then use Put, NextLine and TellRow, which make no such
 * check. Once set, stopped_ keeps its status, and Finish still shows the last screen.
 */
#include "console/console.h"

#include <algorithm>
#include <cstring>

#include "program/exitstatus.h"
#include "program/signals.h"

namespace nv {

namespace {

constexpr std::size_t kMaxLine = 127;

// Takes the noted Ctrl-Break out, so that one press is acted on once.
bool TakeCtrlBreak() {
    if (!CtrlBreakNoted()) return false;
    ClearCtrlBreak();
    return true;
}

}  // namespace

Console::Console(Screen& screen, KeySource& keys, Display& display)
    : screen_(screen), keys_(keys), display_(display) {
    SyncCursor();
}

// ---- Window, cursor and colours --------------------------------------------------------------

void Console::SetWindow(int x1, int y1, int x2, int y2) {
    if (stopped_) return;
    if (x1 < 1 || y1 < 1 || x2 > Screen::kWidth || y2 > Screen::kHeight || x1 > x2 || y1 > y2) {
        return;
    }
    // The row in hand is told while x1_ and y1_ still describe the old window, since TellRow works
    // out the screen columns from them.
    FinishRow();
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    // The new window may lie over any text, so the next ClearWrittenRows has to clear it whole.
    lastWrittenRow_ = -1;
    cursorX_ = cursorY_ = 1;
    SyncCursor();
}

void Console::ClearWindow() {
    if (StopAtEndSignals()) return;
    FinishRow();
    FillRect(screen_, x1_, y1_, x2_, y2_, ' ', attr_);
    lastWrittenRow_ = 0;
    blankAttr_ = attr_;
    cursorX_ = cursorY_ = 1;
    SyncCursor();
    Present(false);
}

void Console::ClearWrittenRows() {
    // Rows not written to still have the colour of the last clear, so a changed colour needs the
    // whole window filled, not just the written rows.
    if (lastWrittenRow_ < 0 || attr_ != blankAttr_) {
        ClearWindow();
        return;
    }
    if (StopAtEndSignals()) return;
    FinishRow();
    // With y1_ at 5 and lastWrittenRow_ at 3, screen rows 5 to 7 are blanked; at 0 there is
    // nothing to blank.
    if (lastWrittenRow_ > 0) FillRect(screen_, x1_, y1_, x2_, y1_ + lastWrittenRow_ - 1, ' ', attr_);
    lastWrittenRow_ = 0;
    cursorX_ = cursorY_ = 1;
    SyncCursor();
    Present(false);
}

void Console::GotoXY(int x, int y) {
    if (stopped_) return;
    if (x < 1 || y < 1 || x > x2_ - x1_ + 1 || y > y2_ - y1_ + 1) return;
    // A move within the row keeps rowEnd_, so pieces written at several columns are told to the
    // display as one row.
    if (y != cursorY_) FinishRow();
    cursorX_ = x, cursorY_ = y;
    SyncCursor();
}

void Console::SyncCursor() { screen_.SetCursor(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1); }

// ---- Text ------------------------------------------------------------------------------------

// The display is offered the screen at line ends and clears, not after every piece of a line:
// a line is seen whole, and as often as the eye can tell.
void Console::Write(std::string_view text) {
    if (StopAtSignals()) return;
    Put(text);
}

void Console::LineEnd() {
    if (StopAtSignals()) return;
    NextLine();
    Present(false);
}

void Console::WriteLine(std::string_view text) {
    if (StopAtSignals()) return;
    Put(text);
    NextLine();
    Present(false);
}

void Console::Put(std::string_view text) {
    const int width = x2_ - x1_ + 1;
    const std::uint8_t attr = attr_;
    while (!text.empty()) {
        // At least 1, because a full row wraps below before the next round. With 80 columns and
        // the cursor at 78, three bytes go here and the rest on the next row.
        const auto run = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width - cursorX_ + 1));
        const int x = x1_ + cursorX_ - 1, y = y1_ + cursorY_ - 1;
        std::memcpy(screen_.CharsAt(x, y), text.data(), run);
        std::fill_n(screen_.AttrsAt(x, y), run, attr);
        text.remove_prefix(run);
        cursorX_ += static_cast<int>(run);
        rowEnd_ = std::max(rowEnd_, cursorX_ - 1);
        // -1 stays -1: writing does not make the state of an uncleared window known.
        lastWrittenRow_ = lastWrittenRow_ < 0 ? -1 : std::max(lastWrittenRow_, cursorY_);
        // The wrap comes as soon as the last column is filled, so WriteLine with exactly 80 bytes
        // from column 1 of an 80-column window ends two lines.
        if (cursorX_ > width) NextLine();
    }
    SyncCursor();
}

void Console::NextLine() {
    // Told without the test in FinishRow, so that an empty line reaches the display too, as a
    // range whose x2 is x1 - 1.
    TellRow();
    cursorX_ = 1;
    if (++cursorY_ > y2_ - y1_ + 1) {
        cursorY_ = y2_ - y1_ + 1;
        // Text moves up here, so lastWrittenRow_ still reaches at least as far down as the text
        // does.
        ScrollUp(screen_, x1_, y1_, x2_, y2_, attr_);
        if (attr_ != blankAttr_) lastWrittenRow_ = -1;  // the new bottom row is blank in another colour
    }
    SyncCursor();
}

void Console::FinishRow() {
    if (rowEnd_ != 0) TellRow();
}

void Console::TellRow() {
    display_.RowDone(screen_, y1_ + cursorY_ - 1, x1_, x1_ + rowEnd_ - 1);
    rowEnd_ = 0;
}

// ---- Keys and lines --------------------------------------------------------------------------

bool Console::KeyPressed() { return !StopAtEndSignals() && keys_.KeyWaiting(); }

std::optional<Key> Console::ReadKey() {
    if (StopAtSignals()) return std::nullopt;
    for (;;) {
        Present(true);
        const auto key = keys_.ReadKey();
        if (StopAtSignals()) return std::nullopt;
        if (keys_.TakeLeaveAsked()) {
            stopped_ = kStatusDone;
            return std::nullopt;
        }
        // An empty answer with neither reason behind it is a wait cut short by a signal that stops
        // nothing: show the screen and wait again.
        if (key || keys_.InputEnded() || StopRequested()) return key;
    }
}

std::optional<Key> Console::ReadFormKey() {
    bool broke = false;  // taken out while the wait goes on, noted again after it
    std::optional<Key> key;
    for (;;) {
        if (StopAtEndSignals()) return std::nullopt;
        broke |= TakeCtrlBreak();
        Present(true);
        key = keys_.ReadKey();
        // The break may have come during the wait; |= keeps one taken out in an earlier round.
        broke |= TakeCtrlBreak();
        if (StopAtEndSignals()) return std::nullopt;
        if (keys_.TakeLeaveAsked()) key = Key{kKeyEsc, 0, 0};
        if (key && key->code == kKeyResize) continue;  // a form keeps its size: it is drawn again as it is
        if (key || keys_.InputEnded() || StopRequested()) break;
    }
    if (broke) NoteCtrlBreak();
    return key;
}

std::string Console::ReadLine() {
    std::string line;
    for (;;) {
        const auto key = ReadKey();
        if (stopped_) return line;
        // No key without a stop means that no more will come or a stop was requested; the text so
        // far is then ended as by Enter.
        if (!key || key->code == kKeyEnter) break;
        if (key->code == kKeyBackspace) {
            if (line.empty()) continue;
            line.pop_back();
            cursorX_ = cursorX_ > 1 ? cursorX_ - 1 : cursorX_;
            screen_.Set(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1, {' ', attr_});
            SyncCursor();
        } else if (key->code >= 32 && key->code <= 255 && line.size() < kMaxLine) {
            line += static_cast<char>(key->code);
            Put(std::string_view(&line.back(), 1));
        }
    }
    NextLine();
    Present(true);
    return line;
}

// ---- Signals and the end ---------------------------------------------------------------------

void Console::Finish() {
    FinishRow();
    display_.Present(screen_, true);  // stopped or not: the screen as the run left it
    display_.Restore();
}

bool Console::StopAtEndSignals() {
    // The first status wins, so a later signal does not change it. Signal 15 gives 143.
    if (const int signal = TerminationSignal(); signal != 0 && !stopped_) stopped_ = 128 + signal;
    return stopped_.has_value();
}

bool Console::StopAtSignals() {
    if (StopAtEndSignals()) return true;
    if (!TakeCtrlBreak()) return false;
    // Keys typed before the break are dropped, and "^C" closes the row in hand. Nothing is
    // presented here; Finish does that.
    keys_.DiscardKeys();
    Put("^C");
    NextLine();
    stopped_ = kStatusCtrlC;
    return true;
}

}  // namespace nv
