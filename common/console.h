// The text console: a window on the screen, a cursor in it, the text colours, text that wraps
// and scrolls, line input with echo, and Ctrl-Break.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display.h"
#include "keys.h"
#include "screen.h"

namespace nv {

// So many characters of a line in one colour (as SetForeColor takes it).
struct ColourRun {
    std::int16_t colour;
    std::size_t length;
};

class Console {
public:
    Console(Screen& screen, KeySource& keys, Display& display);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The window by 1-based screen corners; the cursor goes to its top left. Corners that do not
    // make a window on the screen are ignored.
    void SetWindow(int x1, int y1, int x2, int y2);
    // Blanks the window in the current colours; the cursor goes to its top left. A clear is no
    // text output: it does not act on Ctrl-Break.
    void ClearWindow();
    // Window coordinates; a position outside the window is ignored.
    void GotoXY(int x, int y);
    int WhereX() const { return cursorX_; }
    int WhereY() const { return cursorY_; }

    // 0..15 that colour, 16..31 that colour - 16 blinking, anything else cyan.
    void SetForeColor(std::int16_t colour);
    // 0..15, of which the low three bits show; anything else black. Foreground and blink stay.
    void SetBackColor(std::int16_t colour);
    std::uint8_t TextAttr() const { return attr_; }

    // Code page 437 text at the cursor; every byte is a character, none a control.
    void Write(std::string_view text);
    void LineEnd();
    // Write and LineEnd as one step.
    void WriteLine(std::string_view text);
    // The same for a line in several colours, one run after another; the last run's colour
    // stays set, and characters past the runs are in it too.
    void WriteLine(std::string_view text, std::span<const ColourRun> runs);

    // A key waits; it stays waiting.
    bool KeyPressed();
    // Shows the screen and waits for a key, acting on Ctrl-Break and the end signals; nothing
    // only when no key can come any more, or a stop was requested (StopRequested).
    std::optional<Key> ReadKey();
    // A key for a form, whose keys are read past the console: Ctrl-Break is not acted on but
    // stays noted for the console's next key read, line input or text output. The end signals
    // are acted on as by ReadKey.
    std::optional<Key> ReadFormKey();
    // A line typed with echo, ended by Enter; Backspace takes back the last character.
    std::string ReadLine();

    // Shows the screen: at once, or when the display finds it time.
    void Present(bool now) { display_.Present(screen_, now); }
    // Shows the screen, gives the terminal back and ends the program.
    [[noreturn]] void EndProgram(int status);

    Screen& screen() { return screen_; }
    KeySource& keys() { return keys_; }
    Display& display() { return display_; }

private:
    // Ctrl-Break and the end signals are acted on before the console does anything.
    void ActOnSignals();
    void ActOnEndSignals();
    // The text in the cells and told to the display, the cursor after it; in runs of colours
    // when there are any.
    void WriteText(std::string_view text, std::span<const ColourRun> runs = {});
    void PutText(std::string_view text);
    void PutChar(std::uint8_t ch);
    void NewLine();
    // A line end, told to the display with the row it lands on.
    void EndLine();
    // The screen's cursor follows the console's; ShowCursorMove tells the display as well.
    void SyncCursor();
    void ShowCursorMove();

    Screen& screen_;
    KeySource& keys_;
    Display& display_;
    const bool drawCells_;
    int x1_ = 1, y1_ = 1, x2_ = Screen::kWidth, y2_ = Screen::kHeight;
    int cursorX_ = 1;
    std::uint8_t attr_ = 0x07;  // light grey on black: a terminal cannot tell the colour at its cursor
    // Not right after cursorX_: the compiler would read the two as one eight bytes just after a
    // write of the first four, which waits for the write.
    int cursorY_ = 1;
};

// The active console's screen shown and its terminal given back; for the last moments of a
// program (a run-time error, a signal).
void PresentAndRestoreActiveConsole();

}  // namespace nv
