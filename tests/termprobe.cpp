// A small program for the terminal tests: draws every colour pair, blink, the frame and shade
// glyphs and a name holding control bytes, then reports each key code it reads on row 12.
// 'q' ends it with status 0, 'r' with run-time error 205, 'l' reads a console line first.
#include <string>

#include "console/console.h"
#include "program/runtimeerror.h"
#include "terminal/terminal.h"

int main() {
    nv::ConsoleIo io = nv::OpenConsoleIo({.mouse = true});
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            screen.Set(fg + 1, bg + 1, {static_cast<std::uint8_t>('A' + fg), static_cast<std::uint8_t>(bg * 16 + fg)});
        }
    }
    nv::WriteAt(screen, 1, 9, "Blink", 0x8E);
    nv::WriteAt(screen, 1, 10, "\xFA\xB1\xC9\xBB\xC8\xBC\xCD\xBA\xDC\xDF", 0x1E);
    nv::WriteAt(screen, 1, 11, "Evil\x1b[2J\x1b]0;x\x07\x0d\x0aName", 0x07);
    console.GotoXY(1, 13);
    for (;;) {
        console.Present(true);
        const auto key = console.ReadFormKey();  // the end signals acted on, Ctrl-C a key
        if (!key) {
            if (io.keys->InputEnded() || console.Stopped()) break;
            continue;
        }
        std::string report = "key " + std::to_string(key->code);
        if (key->code == nv::kKeyClick) report += " at " + std::to_string(key->x) + "," + std::to_string(key->y);
        nv::FillRect(screen, 1, 12, 80, 12, ' ', 0x07);
        nv::WriteAt(screen, 1, 12, report, 0x07);
        if (key->code == 'q') break;
        if (key->code == 'r') nv::RaiseRuntimeError(nv::kErrorOverflow);
        if (key->code == 'l') console.ReadLine();
        if (console.Stopped()) break;
    }
    nv::EndProgram(console.Stopped().value_or(nv::RunEnd{}).status);
}
