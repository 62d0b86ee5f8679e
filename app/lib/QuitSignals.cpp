#include "app/lib/QuitSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void onQuitSignal(int sig) {
    if (quitSignal != 0) {
        // Asked twice: whatever holds the loop up, the player wants out now.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    quitSignal = sig;
}

}  // namespace

void QuitSignals::install() {
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool QuitSignals::requested() { return quitSignal != 0; }
