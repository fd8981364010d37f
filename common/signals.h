// Signals the programs act on. The handlers only note them; the code that can act safely (the
// console, a key loop, the nightly run between records) asks.
#pragma once

namespace nv {

// SIGINT notes Ctrl-Break (the terminal sends it for Ctrl-C); SIGTERM and SIGHUP note that the
// program must end. Installed without SA_RESTART, so that a wait for a key is cut short.
void InstallSignalHandlers();

bool CtrlBreakNoted();
void NoteCtrlBreak();
void ClearCtrlBreak();

// The signal that asked the program to end, or 0.
int TerminationSignal();

}  // namespace nv
