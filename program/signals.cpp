#include "program/signals.h"

#include <csignal>

namespace nv {

namespace noted {
volatile std::sig_atomic_t ctrlBreak = 0;
volatile std::sig_atomic_t termination = 0;
}  // namespace noted

namespace {

volatile std::sig_atomic_t gDeferred = 0;
volatile std::sig_atomic_t gHangUp = 0;
bool gHangUpIgnored = false;

extern "C" void OnInterrupt(int) { noted::ctrlBreak = 1; }
extern "C" void OnTermination(int signal) { noted::termination = signal; }
extern "C" void OnDeferredEnd(int signal) {
    if (gDeferred == 0) gDeferred = signal;
    if (signal == SIGHUP) gHangUp = 1;
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A write to the log cut short by a signal goes on where it stopped. Waits for a key are cut
    // short all the same: they are made with ppoll, which a signal always ends.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

bool Ignored(int signal) {
    struct sigaction action {};
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

void InstallSignalHandlers(EndSignals how) {
    const auto onEnd = how == EndSignals::finishFirst ? OnDeferredEnd : OnTermination;
    Install(SIGINT, OnInterrupt);
    Install(SIGTERM, onEnd);
    Install(SIGQUIT, onEnd);
    gHangUpIgnored = Ignored(SIGHUP);
    if (!gHangUpIgnored) Install(SIGHUP, onEnd);
    Install(SIGPIPE, SIG_IGN);
}

int DeferredEndSignal() { return gDeferred; }
bool StopRequested() { return gDeferred != 0 || gHangUp != 0; }

bool HangUpNoted() { return gHangUp != 0; }

void NoteHangUp() {
    if (gHangUpIgnored) {
        gHangUp = 1;
    } else {
        std::raise(SIGHUP);  // the same event, whichever way it is seen
    }
}

}  // namespace nv
