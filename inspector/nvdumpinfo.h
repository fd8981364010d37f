// nvdump's options and its --help: the one table its arguments, its manual's SYNOPSIS and its
// shell completion are read from.
#pragma once

#include "bulletin/bulletin.h"
#include "program/programinfo.h"

namespace nv {

// Entries that share a .group number are the alternatives the usage text sets between bars: 1
// holds the forms of output, 2 the kinds of file. --summary and --bulletin name no group, so the
// table itself does not say what they go with; the usage lines do. An entry with .value takes an
// argument, and .needs words what that argument must be. --top is bounded by kMostBulletinTop,
// while the help below spells its range out as 1 to 999, so a change of that constant has to be
// carried into the text by hand.
inline constexpr Option kNvdumpOptions[] = {
    {.name = "--json", .shortName = "-j", .group = 1},
    {.name = "--csv", .group = 1},
    {.name = "--user", .group = 2},
    {.name = "--config", .group = 2},
    {.name = "--journal", .group = 2},
    {.name = "--summary"},
    {.name = "--bulletin", .value = "ansi|ascii", .needs = "ansi or ascii"},
    {.name = "--top", .value = "N", .needs = "a count", .least = 1, .most = kMostBulletinTop},
};

// The help is one literal joined from adjacent pieces, so a line ends only where its piece has \n.
// It repeats facts kept elsewhere: the options above, the exit statuses, the default of ten
// players, the file names. Nothing ties them together at compile time, so a new option or status
// needs its words here too. The designated initializers must stay in the order ProgramInfo
// declares its members.
inline constexpr ProgramInfo kNvdumpInfo{
    .name = "nvdump",
    .version = "1.0",
    .help = "Usage: nvdump [-j | --json | --csv] [--user | --config | --journal] [FILE]\n"
            "       nvdump --summary [-j | --json] [FILE]\n"
            "       nvdump --bulletin ansi|ascii [--top N] [FILE]\n"
            "       nvdump -h | --help | --version\n"
            "Lists what a Norvane file holds, without changing it (when no FILE is named,\n"
            "USER.NRV in the current folder, or its CONFIG.NRV or NIGHT.JNL as --config or\n"
            "--journal says): the accounts of USER.NRV or of a copy of it (a night's USER.N01\n"
            ".. USER.N07, a restore's USER.R01): record, name, state, balance, safe deposit,\n"
            "rate, daily turns; every setting of CONFIG.NRV by its label in nvconfig; or a\n"
            "journal (NIGHT.JNL, APPLY.JNL): its kind, state, beginning, the USER.NRV it\n"
            "belongs to, and its entries. The kind of file follows from its name, found in\n"
            "any case as DOS finds it; --user, --config or --journal says it for a file named\n"
            "otherwise, and for a pipe or standard input (FILE \"-\"), which are read to their\n"
            "end.\n"
            "--json prints the same as JSON, each amount as the shortest decimal that reads\n"
            "back to its six bytes, each account with a version for nvaccounts --apply;\n"
            "--csv the same values as CSV (RFC 4180): a header, then a row for each.\n"
            "--summary gives the economy at a glance: accounts by state, the money in the\n"
            "game (exact sums, medians, the largest), the ten richest, a histogram of the\n"
            "balances, the accounts the form could not take as they are.\n"
            "--bulletin writes the player file's score bulletin on stdout, byte for byte as\n"
            "nvmaint writes SCORES.ANS (ansi) or SCORES.ASC (ascii) after a night: the top\n"
            "10 players (--top N: 1 to 999) by net worth, the BBS's name from the CONFIG.NRV\n"
            "beside FILE. A file named *.ANS or *.ASC is shown as a terminal shows it: code\n"
            "page 437 in the locale's characters, colours kept, other escapes dropped.\n"
            "Exit status: 0; 3 when something damaged was shown; 65 when a journal no\n"
            "program applies (damaged, or another USER.NRV's) was shown or lies beside the\n"
            "player file; 2 when the file cannot be read (a folder, no such file...) and\n"
            "for a usage error. See nvdump(1).\n",
    .options = kNvdumpOptions,
    .file = "FILE",
};

}  // namespace nv
