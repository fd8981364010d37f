// The nightly run over the player file: interest on every serviced balance, the safe-deposit
// charge, the daily turns back to 0, each record written back in place while the screen shows
// the progress.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "data/accountfile.h"
#include "data/accountrecord.h"
#include "data/backups.h"
#include "program/exitstatus.h"
#include "program/systemlog.h"

namespace nv {


// A real night writes every serviced record back; a dry run shows the same pass over a copy of
// the file read under a brief shared lock, and writes nothing.
enum class NightMode { real, dryRun };

// The whole run on the account file at path, from the title row to the cleared screen; the
// status the program is to end with: 0, kStatusInUse, kStatusJournalRefused, or 128 + the
// SIGTERM, SIGHUP or SIGQUIT that came during the pass, which was finished first. A night is
// a unit (journal.h): before its first record is written its journal is on the disk (NIGHT.JNL
// beside the file); an apply of nvaccounts cut short is finished first; a run that finds the
// journal of a night cut short finishes that night byte by byte, and one that finds tonight's
// night done pays nothing, each saying so in one line; a journal of a night begun more than
// 12 hours before is an earlier night's, and tonight's is paid after it. The journal goes as
// the program's last act (AfterLastWord). On a terminal (`onTerminal`) one line says what the
// night did once the screen is given back; each night is one line to `log` (the system log:
// accounts served of all, interest, charges, money in the game before and after, added
// exactly), and a dry run says the same totals on standard error. A record that could not be written stays as it
// was; the run goes on, and ends with the run-time error of the first such write (101 for a
// full disk). What was written is on the disk before the program ends, whichever way it ends;
// a flush that fails is run-time error 101 too. Whatever left records unserved is told on
// standard error (NoteForSysop).
struct NightOptions {
    NightMode mode = NightMode::real;
    bool onTerminal = false;
    // The nights' copies kept (USER.N01 .. USER.N07): before its journal, a night keeps the file
    // it found.
    int keep = kKeptNights;
    LineSink log = [](const std::string&) {};
    // Told of the file as each real night leaves it, once its line is logged (the score
    // bulletins); it fails nothing.
    std::function<void(AccountFile&)> afterNight = [](AccountFile&) {};
};
int RunNightly(Console& console, const std::string& path = kAccountFileName, const NightOptions& options = {});

}  // namespace nv
