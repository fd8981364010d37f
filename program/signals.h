// Signals the programs act on. The handlers only note them; the code that can act safely (the
// console, a key loop, the nightly run between records) asks.
#pragma once

#include <csignal>

namespace nv {

// What SIGTERM, SIGHUP and SIGQUIT mean to a program. SIGQUIT (Ctrl-\\) is a stop request
// like SIGTERM: it leaves no core file and never a half-applied night.
enum class EndSignals {
    // The program ends with 128 + the signal at its next safe point (a key wait, console output).
    endAtSafePoint,
    // The program finishes its work first, with no more waits for the user (and, after SIGHUP,
    // nothing more shown), then ends with 128 + the signal: a nightly run is applied whole.
    finishFirst,
};

// SIGINT notes Ctrl-Break (the terminal sends it for Ctrl-C); SIGTERM, SIGHUP and SIGQUIT as
// `how` says.
// A write cut short by one of them is resumed (SA_RESTART); a wait for a key is still cut short.
// An inherited ignore of SIGHUP (as under nohup) is kept, and SIGPIPE is ignored: a reader of
// the output that has gone away is a failed write, never the end of the work.
void InstallSignalHandlers(EndSignals how);

// What the handlers have noted, read inline: the console asks before every write.
namespace noted {
extern volatile std::sig_atomic_t ctrlBreak;
extern volatile std::sig_atomic_t termination;
}  // namespace noted

inline bool CtrlBreakNoted() { return noted::ctrlBreak != 0; }
inline void NoteCtrlBreak() { noted::ctrlBreak = 1; }
inline void ClearCtrlBreak() { noted::ctrlBreak = 0; }

// The signal that asks the program to end at its next safe point, or 0.
inline int TerminationSignal() { return noted::termination; }

// With EndSignals::finishFirst: the first SIGTERM, SIGHUP or SIGQUIT noted, or 0.
int DeferredEndSignal();
// The user is gone or has asked the program to stop: no wait for a key may begin or go on.
bool StopRequested();

// The terminal is gone: SIGHUP came, or the terminal itself showed it (its input ended). Where
// SIGHUP is not ignored, a hang-up seen only by the terminal counts as SIGHUP.
bool HangUpNoted();
void NoteHangUp();

}  // namespace nv
