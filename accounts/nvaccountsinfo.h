// nvaccounts' options and its --help: the one table its arguments, its manual's SYNOPSIS and its
// shell completion are read from.
#pragma once

#include "program/programinfo.h"

namespace nv {

// ReadArguments asks for these options by the same spelling, so a name changed here has to change
// there too. --dry-run has no value and is asked for with Has, the others with Value. The table
// does not say which options need another: that --record goes with --restore, and --dry-run with
// --apply or --restore, is checked in ReadArguments.
inline constexpr Option kNvaccountsOptions[] = {
    {.name = "--apply", .value = "FILE", .needs = "a file, or - for standard input", .group = 1},
    {.name = "--restore", .value = "COPY", .needs = "a copy of USER.NRV, such as USER.N01", .group = 1},
    {.name = "--record", .value = "N[,N...]", .needs = "record numbers, such as 3 or 3,17,250"},
    {.name = "--dry-run", .shortName = "-n"},
};

// The help is written by hand, not built from kNvaccountsOptions, so a new option has to be added
// to both. The adjacent literals join into one string; each line carries its own newline and is
// broken by hand to fit 80 columns. The exit statuses listed have to stay in step with those the
// program ends with, such as 65 and 75 from ReadyToWrite, and the least terminal size with the
// full size main asks of OpenConsoleIo. The options member refers to the array above, which has
// static storage, so this can be a constant as well.
inline constexpr ProgramInfo kNvaccountsInfo{
    .name = "nvaccounts",
    .version = "1.0",
    .help = "Usage: nvaccounts [-h | --help | --version]\n"
            "       nvaccounts --apply FILE [-n | --dry-run]\n"
            "       nvaccounts --restore COPY [--record N[,N...]] [-n | --dry-run]\n"
            "The account editor of USER.NRV in the current directory; it needs a terminal\n"
            "of at least 80 x 24. The list shows every account, as many as the terminal has\n"
            "rows for: Up, Down, PgUp, PgDn, Home, End and a click move, typed letters find\n"
            "a name, Enter opens the account's form, Esc leaves.\n"
            "On the form Tab and Shift+Tab move, Alt with the highlighted letter jumps, F10\n"
            "saves that one record in place, Esc goes back without saving. A save never\n"
            "overwrites an account that changed since its form was opened.\n"
            "--apply reads a document of nvdump --json (FILE, or - for standard input), as\n"
            "edited with jq or by hand, and writes the fields it changes, with the form's\n"
            "rules; all or nothing. --restore puts back the accounts of a copy of USER.NRV\n"
            "(a night's USER.N01 .. USER.N07), or with --record only those records, the\n"
            "same way; it takes only a player file, names the copy's night, and first keeps\n"
            "USER.NRV as it stands as USER.R01, whose restore undoes it. --dry-run lists the\n"
            "changes and writes nothing. The lines of the audit go to the system log, or\n"
            "where none listens to AUDIT.LOG beside USER.NRV.\n"
            "Exit status: 0 when done; 1 without a terminal; 2 for a usage error or a\n"
            "USER.NRV that cannot be read; 3 for a document or a copy refused (nothing\n"
            "written); 65 for a journal beside USER.NRV that is damaged or another file's;\n"
            "73 when no APPLY.JNL can be made beside USER.NRV (nothing written); 75 when a\n"
            "night holds USER.NRV or waits to be finished; NNN after \"Runtime error NNN\";\n"
            "255 after Ctrl-C; 128 + the signal after SIGTERM, SIGHUP or SIGQUIT.\n"
            "See nvaccounts(1).\n",
    .options = kNvaccountsOptions,
};

}  // namespace nv
