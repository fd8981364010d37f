// Rewrites the whole working window (rows 2..25) through the console 30,000 times, as a long
// nightly run does; the console benchmark runs it on a pty and with no terminal.
#include <string>

#include "console/console.h"
#include "terminal/terminal.h"

int main() {
    nv::ConsoleIo io = nv::OpenConsoleIo({});
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    console.SetWindow(1, 2, 80, 25);
    std::string line(79, ' ');
    for (int pass = 0; pass < 30000; ++pass) {
        console.ClearWindow();
        for (int row = 0; row < 23; ++row) {
            for (char& c : line) c = static_cast<char>('A' + (pass + row) % 26);
            console.SetForeColor(static_cast<std::int16_t>(row % 16));
            console.WriteLine(line);
        }
    }
    nv::EndProgram(0);
}
