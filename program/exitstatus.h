// The exit statuses of the kit's programs, in one table: each program's --help and manual page
// name these, and a test holds them to it. (A run-time error ends with its number, and a signal
// that ends a program with 128 + its number; Ctrl-C is 255.)
#pragma once

#include <string_view>

namespace nv {

inline constexpr int kStatusDone = 0;
inline constexpr int kStatusNoTerminal = 1;      // a full-screen program with no terminal to run on
inline constexpr int kStatusBadArgument = 2;     // an argument refused, before any file is opened
inline constexpr int kStatusCannotRead = 2;      // a file that cannot be read, or written where it must be
inline constexpr int kStatusRefused = 3;         // something damaged shown (nvdump), a document refused (nvaccounts)
inline constexpr int kStatusJournalRefused = 65;  // a journal that is damaged or another file's (EX_DATAERR)
inline constexpr int kStatusCannotJournal = 73;  // no journal can be made beside USER.NRV: nothing written (EX_CANTCREAT)
inline constexpr int kStatusInUse = 75;          // another program holds USER.NRV, or a night waits (EX_TEMPFAIL)
inline constexpr int kStatusCtrlC = 255;

struct ExitStatus {
    int status;
    std::string_view programs;  // the programs that end with it, by name
};
inline constexpr ExitStatus kExitStatuses[] = {
    {kStatusDone, "nvmaint nvconfig nvaccounts nvdump"},
    {kStatusNoTerminal, "nvconfig nvaccounts"},
    {kStatusBadArgument, "nvmaint nvconfig nvaccounts nvdump"},
    {kStatusRefused, "nvaccounts nvdump"},
    {kStatusJournalRefused, "nvmaint nvaccounts nvdump"},
    {kStatusCannotJournal, "nvmaint nvaccounts"},
    {kStatusInUse, "nvmaint nvaccounts"},
    {kStatusCtrlC, "nvmaint nvconfig nvaccounts"},
};

}  // namespace nv
