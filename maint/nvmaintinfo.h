// nvmaint's options and its --help: the one table its arguments, its manual's SYNOPSIS and its
// shell completion are read from.
#pragma once

#include "bulletin/bulletin.h"
#include "store/backups.h"
#include "program/programinfo.h"

namespace nv {

// The bounds are inclusive: --keep accepts 0, which turns the copies off, while --top must rank at
// least one player. The two bulletin options share group 1, matching the usage line, which offers
// them as alternatives. The upper bounds come from constants but the help text spells them out as
// 99 and 999, so a changed constant needs its sentence changed as well. Designated initializers
// must keep the order in which Option declares its fields.
inline constexpr Option kNvmaintOptions[] = {
    {.name = "--dry-run", .shortName = "-n"},
    {.name = "--again"},
    {.name = "--quiet"},
    {.name = "--keep", .value = "N", .needs = "a count", .least = 0, .most = kMostKeptNights},
    {.name = "--top", .value = "N", .needs = "a count", .least = 1, .most = kMostBulletinTop},
    {.name = "--bulletins", .value = "DIR", .needs = "a folder", .group = 1},
    {.name = "--no-bulletins", .group = 1},
};

// The help is one string joined from adjacent literals, so each line needs its own \n, and a
// missing one runs two lines together. Its defaults and exit statuses are plain text that nothing
// checks against the code: a change to RunNightly's statuses must be repeated here. The signal
// statuses are 128 plus the signal number, so SIGTERM (15) gives 143, SIGHUP (1) gives 129 and
// SIGQUIT (3) gives 131.
inline constexpr ProgramInfo kNvmaintInfo{
    .name = "nvmaint",
    .version = "2.10",
    .help = "Usage: nvmaint [-n | --dry-run] [--again] [--quiet] [--keep N] [--top N]\n"
            "               [--bulletins DIR | --no-bulletins] | -h | --help | --version\n"
            "The nightly maintenance run over USER.NRV in the current directory: pays each\n"
            "serviced account one night's interest, takes the 4 % safe-deposit charge and\n"
            "sets the daily turns back to 0, writing each record back in place. One night a\n"
            "day: a run that finds tonight's night paid pays nothing and says when it was.\n"
            "  -n, --dry-run    the same pass and report, on a copy: nothing is written\n"
            "  --again          one more night, though tonight's is paid\n"
            "  --quiet          no report: only the night's line (as in the system log) on\n"
            "                   stdout; what the sysop must know still goes to stderr\n"
            "  --keep N         the nights' copies of USER.NRV kept, USER.N01 the file as\n"
            "                   this night found it: 7 unless said, 0 makes none, at most 99\n"
            "  --bulletins DIR  where each night writes its score bulletins for the BBS,\n"
            "                   SCORES.ANS (ANSI) and SCORES.ASC (plain): beside USER.NRV\n"
            "                   unless said\n"
            "  --top N          the players they rank (10 unless said; 1 to 999)\n"
            "  --no-bulletins   writes none\n"
            "On a terminal a key pressed during the run pauses after each account (Enter goes\n"
            "on); without one the report is written as plain lines and nothing waits.\n"
            "SIGTERM, SIGHUP and SIGQUIT end the run only once every record is served.\n"
            "A night cut short (Ctrl-C, an error, a kill, a power cut) is finished by the\n"
            "next run, from NIGHT.JNL beside USER.NRV: no account is paid twice.\n"
            "Exit status: 0 when done (also when tonight's night was paid, or with no\n"
            "USER.NRV, said on stderr); 2 for a usage error; 65 when NIGHT.JNL or\n"
            "APPLY.JNL is damaged or not USER.NRV's; 73 when no NIGHT.JNL can be made (nothing\n"
            "done); 75 when another night runs, or a save holds USER.NRV; NNN after \"Runtime\n"
            "error NNN\"; 255 after Ctrl-C; 143 after SIGTERM, 129 after SIGHUP, 131 after\n"
            "SIGQUIT. See nvmaint(1).\n",
    .options = kNvmaintOptions,
};

}  // namespace nv
