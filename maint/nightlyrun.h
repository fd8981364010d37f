// The nightly run over the player file: interest on every serviced balance, the safe-deposit
// charge, the daily turns back to 0, each record written back in place while the screen shows
// the progress.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "store/accountfile.h"
#include "record/accountrecord.h"
#include "store/backups.h"
#include "program/exitstatus.h"
#include "program/programend.h"
#include "program/systemlog.h"

namespace nv {


// A real night writes every serviced record back; a dry run shows the same pass over a copy of
// the file read under a brief shared lock, and writes nothing.
enum class NightMode { real, dryRun };

// The whole run on the account file at path, from the title row to the cleared screen; how the
// program is to end: 0, kStatusInUse (a save or an apply held the file beyond a
// wait, or another night runs: never waited for), kStatusJournalRefused, kStatusCannotJournal
// (no journal can be made: nothing done), or 128 + the SIGTERM, SIGHUP or SIGQUIT that came
// during the pass, which was finished first. A night is a unit (journal.h): before its first
// record is written its journal is on the disk (NIGHT.JNL beside the file), with tonight's copy
// of the file planned in it (backups.h); an apply of nvaccounts cut short is finished first; a
// run that finds the journal of a night cut short finishes that night byte by byte, copies
// included. One night a day: the journal stays as the night's receipt, and a run that finds
// tonight's paid (nightclock.h) pays nothing unless `again`; one that finds an earlier night's
// pays tonight's after it. Each night is one line to `log` (the system log: accounts served of
// all, interest, charges, money in the game before and after, added exactly), once, also for a
// night stopped before it; on a terminal (`onTerminal`) one line says what the night did once
// the screen is given back; a dry run says the same totals on standard error. A record that
// could not be written stays as it was; the run goes on, and ends with the run-time error of the
// first such write (101 for a full disk). What was written is on the disk before the program
// ends, whichever way it ends; a flush that fails is run-time error 101 too. Whatever the sysop
// is owed is told on standard error as it arises (NoteForSysop).
struct NightOptions {
    NightMode mode = NightMode::real;
    bool onTerminal = false;
    // The nights' copies kept (USER.N01 .. USER.N07): before its journal, a night keeps the file
    // it found.
    int keep = kKeptNights;
    // One more night, though tonight's is paid.
    bool again = false;
    LineSink log = [](const std::string&) {};
    // Told of the file as each real night leaves it, once its line is logged (the score
    // bulletins); it fails nothing.
    std::function<void(AccountFile&)> afterNight = [](AccountFile&) {};
};
RunEnd RunNightly(Console& console, const std::string& path = kAccountFileName, const NightOptions& options = {});

}  // namespace nv
