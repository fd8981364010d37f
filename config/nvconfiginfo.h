// nvconfig's --help, which names no option of its own: the one place its arguments, its manual's
// SYNOPSIS and its shell completion are read from.
#pragma once

#include "program/programinfo.h"

namespace nv {

inline constexpr ProgramInfo kNvconfigInfo{
    .name = "nvconfig",
    .version = "3.01",
    .help = "Usage: nvconfig [-h | --help | --version]\n"
            "The full-screen editor of CONFIG.NRV in the current directory; it needs a\n"
            "terminal of at least 80 x 24. Enter leaves the banner. Tab and Shift+Tab move\n"
            "between the settings, Alt with the highlighted letter jumps to one, Ins switches\n"
            "between overwrite and insert. F10 saves, Esc leaves without saving.\n"
            "Exit status: 0 when done, with or without a save; 1 without a terminal; 2 for a\n"
            "usage error; NNN after \"Runtime error NNN\" (100 a damaged file, 5 a\n"
            "read-only one, 150 a read-only file system, 101 a full disk); 255 after Ctrl-C\n"
            "(on the form it is only noted until the form ends); 128 + the signal after\n"
            "SIGTERM, SIGHUP or SIGQUIT. See nvconfig(1).\n",
};

}  // namespace nv
