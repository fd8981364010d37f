// nvmaint: the nightly maintenance run over "USER.NRV" in the current directory.
#include "console.h"
#include "nightlyrun.h"
#include "terminal.h"

int main() {
    nv::ConsoleIo io = nv::OpenConsoleIo({});
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::RunNightly(console);
    console.EndProgram(0);
}
