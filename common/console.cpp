/*
 * Keeps a cursor and a colour attribute inside a window of the screen, and turns text and typed
 * keys into changes there. Text output first acts on noted signals, gives up while an I/O error is
 * pending, then moves through the cells, tells the display what was written and asks it to
 * present. The cursor is held in window coordinates and converted to screen ones at each use. One
 * console at a time is active: the one that the run-time error hook shows and restores before the
 * program ends.
 */
#include "console.h"

#include <algorithm>
#include <cstdlib>

#include "ioerror.h"
#include "runtimeerror.h"
#include "signals.h"

namespace nv {

namespace {

// The console built last, not owned; null once that one is destroyed.
Console* gActive = nullptr;

// Further characters typed into ReadLine are ignored, while Enter and Backspace still work.
constexpr std::size_t kMaxLine = 127;
constexpr std::uint8_t kBlinkBit = 0x80;

}  // namespace

void PresentAndRestoreActiveConsole() {
    if (gActive == nullptr) return;
    gActive->Present(true);
    gActive->display().Restore();
}

Console::Console(Screen& screen, KeySource& keys, Display& display)
    : screen_(screen), keys_(keys), display_(display), drawCells_(display.ShowsCells()) {
    gActive = this;
    SetRuntimeErrorHook(PresentAndRestoreActiveConsole);
    ShowCursorMove();
}

Console::~Console() {
    // A console built later has taken over the place and the hook, and both must outlive this one.
    if (gActive == this) {
        gActive = nullptr;
        SetRuntimeErrorHook(nullptr);
    }
}

void Console::SetWindow(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > Screen::kWidth || y2 > Screen::kHeight || x1 > x2 || y1 > y2) {
        return;
    }
    // Both corners belong to the window: columns 11 to 20 make it 20 - 11 + 1 = 10 wide.
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    cursorX_ = cursorY_ = 1;
    ShowCursorMove();
}

void Console::ClearWindow() {
    ActOnEndSignals();
    if (drawCells_) FillRect(screen_, x1_, y1_, x2_, y2_, ' ', attr_);
    cursorX_ = cursorY_ = 1;
    ShowCursorMove();
    Present(false);
}

void Console::GotoXY(int x, int y) {
    if (x < 1 || y < 1 || x > x2_ - x1_ + 1 || y > y2_ - y1_ + 1) return;
    cursorX_ = x, cursorY_ = y;
    ShowCursorMove();
}

void Console::SetForeColor(std::int16_t colour) {
    if (colour < 0 || colour > 31) colour = 3;
    // Bits 0 to 3 hold the foreground, 4 to 6 the background, 7 the blink. Colour 20 on 0x07 gives
    // 0x84: foreground 4, blinking.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x0F) | (colour >= 16 ? kBlinkBit : 0));
}

void Console::SetBackColor(std::int16_t colour) {
    if (colour < 0 || colour > 15) colour = 0;
    // The mask 0x8F keeps blink and foreground. Colour 9 loses its high bit and becomes 1, so 0x07
    // turns into 0x17.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::Write(std::string_view text) {
    ActOnSignals();
    if (IoErrorPending()) return;
    WriteText(text);
    Present(false);
}

void Console::LineEnd() {
    ActOnSignals();
    if (IoErrorPending()) return;
    EndLine();
    Present(false);
}

void Console::WriteLine(std::string_view text) { WriteLine(text, {}); }

void Console::WriteLine(std::string_view text, std::span<const ColourRun> runs) {
    ActOnSignals();
    if (IoErrorPending()) return;
    WriteText(text, runs);
    EndLine();
    Present(false);
}

bool Console::KeyPressed() {
    ActOnEndSignals();
    return keys_.KeyWaiting();
}

std::optional<Key> Console::ReadKey() {
    ActOnSignals();
    for (;;) {
        Present(true);
        const auto key = keys_.ReadKey();
        // Catches a signal that came during the wait, before the key is handed out.
        ActOnSignals();
        // An empty result while input is still open only means that the wait was cut short, so it
        // starts again.
        if (key || keys_.InputEnded() || StopRequested()) return key;
    }
}

namespace {

bool TakeCtrlBreak() {
    if (!CtrlBreakNoted()) return false;
    ClearCtrlBreak();
    return true;
}

}  // namespace

std::optional<Key> Console::ReadFormKey() {
    bool broke = false;  // taken out while the wait goes on, noted again after it
    std::optional<Key> key;
    for (;;) {
        ActOnEndSignals();
        // Unlike ||, the |= calls TakeCtrlBreak even when broke is already true, so a repeated
        // Ctrl-Break is cleared too.
        broke |= TakeCtrlBreak();
        Present(true);
        key = keys_.ReadKey();
        broke |= TakeCtrlBreak();
        ActOnEndSignals();
        if (key || keys_.InputEnded() || StopRequested()) break;
    }
    if (broke) NoteCtrlBreak();
    return key;
}

std::string Console::ReadLine() {
    std::string line;
    ActOnSignals();
    if (IoErrorPending()) return line;
    for (;;) {
        const auto key = ReadKey();
        // The end of input or a stop request ends the line as Enter does, and what was typed so
        // far is returned.
        if (!key || key->code == kKeyEnter) break;
        if (key->code == kKeyBackspace) {
            if (line.empty()) continue;
            line.pop_back();
            cursorX_ = cursorX_ > 1 ? cursorX_ - 1 : cursorX_;
            screen_.At(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1) = {' ', attr_};
        } else if (key->code >= 32 && key->code <= 255 && line.size() < kMaxLine) {
            line += static_cast<char>(key->code);
            PutChar(static_cast<std::uint8_t>(key->code));
        }
        SyncCursor();
    }
    // The display's text log gets the line once, when finished, so characters taken back never
    // reach it.
    display_.ConsoleText(line);
    EndLine();
    Present(true);
    return line;
}

void Console::EndProgram(int status) {
    PresentAndRestoreActiveConsole();
    std::exit(status);
}

void Console::ActOnEndSignals() {
    // The shell's convention for a death by signal: SIGTERM, 15, ends with status 143.
    if (const int signal = TerminationSignal()) EndProgram(128 + signal);
}

// Returns only when no signal of either kind is noted; an end signal wins over Ctrl-Break.
void Console::ActOnSignals() {
    ActOnEndSignals();
    if (!CtrlBreakNoted()) return;
    ClearCtrlBreak();
    keys_.DiscardKeys();
    PutChar('^');
    PutChar('C');
    display_.ConsoleText("^C");
    EndLine();
    EndProgram(255);
}

void Console::WriteText(std::string_view text, std::span<const ColourRun> runs) {
    const int row = cursorY_;
    std::string_view rest = text;
    for (const ColourRun& run : runs) {
        SetForeColor(run.colour);
        // Runs may be longer than the text: with 5 characters left, a run of 8 takes 5, and later
        // runs only set the colour.
        const std::size_t n = std::min(run.length, rest.size());
        PutText(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    PutText(rest);
    display_.ConsoleText(text);  // a log takes the line as one text
    if (cursorY_ == row) {
        SyncCursor();  // the display has followed the text along the row itself
    } else {
        ShowCursorMove();
    }
}

// The text in runs that fit the row, each run straight into the cells.
void Console::PutText(std::string_view text) {
    const int width = x2_ - x1_ + 1;
    while (!text.empty()) {
        // The room left in the row: width 80 with the cursor at 78 leaves 3. The cursor is within
        // the row here, so each pass takes at least one character and the loop ends.
        const auto run = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width - cursorX_ + 1));
        // Without cells the cursor still moves below, so wrapping and WhereX stay right.
        if (drawCells_) {
            // Locals, so that the compiler need not fear that a cell store changes them.
            Cell* cell = &screen_.At(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1);
            const char* chars = text.data();
            const std::uint8_t attr = attr_;
            for (std::size_t i = 0; i < run; ++i) cell[i] = {static_cast<std::uint8_t>(chars[i]), attr};
        }
        text.remove_prefix(run);
        cursorX_ += static_cast<int>(run);
        // The wrap comes as soon as the last column is filled. A text of exactly the window's
        // width followed by EndLine therefore moves down two rows.
        if (cursorX_ > width) NewLine();
    }
}

void Console::PutChar(std::uint8_t ch) {
    screen_.At(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1) = {ch, attr_};
    if (++cursorX_ > x2_ - x1_ + 1) NewLine();
}

void Console::NewLine() {
    cursorX_ = 1;
    if (++cursorY_ > y2_ - y1_ + 1) {
        // Past the last row the cursor stays on it and the window's contents move up instead.
        cursorY_ = y2_ - y1_ + 1;
        if (drawCells_) ScrollUp(screen_, x1_, y1_, x2_, y2_, attr_);
    }
}

void Console::EndLine() {
    // Comes first, since the row told to the display is the one after any scrolling.
    NewLine();
    display_.ConsoleLineEnd(y1_ + cursorY_ - 1);
    SyncCursor();
}

// Both origins are 1, hence the - 1: cursor column 1 in a window starting at column 11 is screen
// column 11.
void Console::SyncCursor() { screen_.SetCursor(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1); }

void Console::ShowCursorMove() {
    SyncCursor();
    display_.ConsoleCursorMoved(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1);
}

}  // namespace nv
