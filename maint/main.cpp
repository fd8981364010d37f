// nvmaint: the nightly maintenance run over "USER.NRV" in the current directory.
#include "console.h"
#include "nightlyrun.h"
#include "programinfo.h"
#include "terminal.h"

namespace {

constexpr nv::ProgramInfo kInfo{
    .name = "nvmaint",
    .version = "2.10",
    .help = "Usage: nvmaint [--help | --version]\n"
            "The nightly maintenance run over USER.NRV in the current directory: pays each\n"
            "serviced account one night's interest, takes the 4 % safe-deposit charge and sets\n"
            "the daily turns back to 0, writing each record back in place.\n"
            "On a terminal a key pressed during the run pauses after each account (Enter goes\n"
            "on); without one the report is written as plain lines and nothing waits.\n"
            "Exit status: 0 when done (also with no USER.NRV); NNN after \"Runtime error NNN\";\n"
            "255 after Ctrl-C; 128 + the signal after SIGTERM or SIGHUP. See nvmaint(1).\n",
};

}  // namespace

int main(int argc, char** argv) {
    nv::AnswerStandardOptions(argc, argv, kInfo);
    nv::ConsoleIo io = nv::OpenConsoleIo({});
    nv::Screen screen;
    nv::Console console(screen, *io.keys, *io.display);
    nv::RunNightly(console);
    console.EndProgram(0);
}
