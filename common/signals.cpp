/*
 * Notes signals in flags for the program to poll. The handlers do no more than store a number, and
 * the work is done later, outside them.
 */
#include "signals.h"

#include <csignal>

namespace nv {

namespace {

volatile std::sig_atomic_t gBreak = 0;
// The number of the latest end signal, 0 for none; nothing here clears it.
volatile std::sig_atomic_t gTermination = 0;

extern "C" void OnInterrupt(int) { gBreak = 1; }
extern "C" void OnTermination(int signal) { gTermination = signal; }

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART a blocking call can fail with EINTR, which lets a wait notice the flags.
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
    Install(SIGINT, OnInterrupt);
    Install(SIGTERM, OnTermination);
    Install(SIGHUP, OnTermination);
}

bool CtrlBreakNoted() { return gBreak != 0; }
void NoteCtrlBreak() { gBreak = 1; }
void ClearCtrlBreak() { gBreak = 0; }

int TerminationSignal() { return gTermination; }

}  // namespace nv
