// The text console: a window on the screen, a cursor in it, the text colours, text that wraps
// and scrolls, line input with echo, and Ctrl-Break. Ctrl-Break, an end signal or a leave asked
// stops the console, which the program's run then ends with (Stopped).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/keys.h"
#include "console/screen.h"
#include "program/programend.h"

namespace nv {

class Console {
public:
    // For as long as it lives, the console's end step shows what it has written and gives the
    // display back, whichever way the program ends.
    Console(Screen& screen, KeySource& keys, Display& display);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The window by 1-based screen corners; the cursor goes to its top left. Corners that do not
    // make a window on the screen are ignored.
    void SetWindow(int x1, int y1, int x2, int y2);
    // Blanks the window in the current colours; the cursor goes to its top left. A clear is no
    // text output: it does not act on Ctrl-Break.
    void ClearWindow();
    // As ClearWindow, for a window that nothing but the console draws in: only the rows it has
    // written since its last clear are blanked, the rest being blank already.
    void ClearWrittenRows();
    // Window coordinates; a position outside the window is ignored.
    void GotoXY(int x, int y);

    // 0..15 that colour, 16..31 that colour - 16 blinking, anything else cyan.
    void SetForeColor(std::int16_t colour) {
        if (colour < 0 || colour > 31) colour = 3;
        attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x0F) | (colour >= 16 ? kBlinkBit : 0));
    }
    // 0..15, of which the low three bits show; anything else black. Foreground and blink stay.
    void SetBackColor(std::int16_t colour) {
        if (colour < 0 || colour > 15) colour = 0;
        attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
    }

    // Code page 437 text at the cursor; every byte is a character, none a control.
    void Write(std::string_view text);
    // The cursor to the start of the next line, scrolling the window at its bottom.
    void LineEnd();
    // Write, then LineEnd.
    void WriteLine(std::string_view text);

    // A key waits; it stays waiting.
    bool KeyPressed();
    // Shows the screen and waits for a key, acting on Ctrl-Break and the end signals; nothing
    // only when no key can come any more, a stop was requested (StopRequested), or the console
    // has stopped.
    std::optional<Key> ReadKey();
    // A key for a form, whose keys are read past the console: Ctrl-Break is not acted on but
    // stays noted for the console's next key read, line input or text output. The end signals
    // are acted on as by ReadKey. A change of the display's size is no key of a form's; Esc at
    // the notice of a terminal too small is the form's Esc.
    std::optional<Key> ReadFormKey();
    // A line typed with echo, ended by Enter; Backspace takes back the last character.
    std::string ReadLine();

    // Shows the screen: at once, or when the display finds it time.
    void Present(bool now) {
        if (!stopped_) display_.Present(screen_, now);
    }
    // The row in hand told to the display, if anything was written on it.
    void FinishRow();

    // How the program's run is to end once the console has stopped: Ctrl-Break (kStatusCtrlC,
    // after "^C" and a line end, the keys waiting thrown away), an end signal (128 + it), or a
    // leave asked at a key wait (0). From then on its reads give no key and its writes, clears,
    // moves and shows do nothing; the screen is shown once more as the display is given back.
    std::optional<RunEnd> Stopped() const {
        if (!stopped_) return std::nullopt;
        return RunEnd{*stopped_};
    }

    Screen& screen() { return screen_; }
    KeySource& keys() { return keys_; }
    Display& display() { return display_; }

private:
    static constexpr std::uint8_t kBlinkBit = 0x80;
    // Ctrl-Break and the end signals are acted on before the console does anything: true once
    // the console has stopped, now or before.
    bool StopAtSignals();
    bool StopAtEndSignals();
    // The text in the cells at the cursor, wrapping at the window's right edge.
    void Put(std::string_view text);
    // The row done, the cursor to the start of the next, the window scrolled at its bottom.
    void NextLine();
    // The cursor's row told to the display as written up to rowEnd_, which starts again.
    void TellRow();
    // The screen's cursor follows the console's.
    void SyncCursor();
    // The row in hand told to the display, the screen shown, the display given back.
    void Finish();

    Screen& screen_;
    KeySource& keys_;
    Display& display_;
    int x1_ = 1, y1_ = 1, x2_ = Screen::kWidth, y2_ = Screen::kHeight;
    int cursorX_ = 1, cursorY_ = 1;
    int rowEnd_ = 0;  // the last window column written on the cursor's row since it was told
    // Since the last clear (in blankAttr_), the window's rows from its top to this one may hold
    // text; -1 when the window is not known to have been cleared.
    int lastWrittenRow_ = -1;
    std::uint8_t blankAttr_ = 0;
    std::uint8_t attr_ = 0x07;  // light grey on black: a terminal cannot tell the colour at its cursor
    std::optional<int> stopped_;  // the status the console stopped with
    EndStep atEnd_{[this] { Finish(); }};
};

}  // namespace nv
