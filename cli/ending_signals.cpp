#include "ending_signals.h"

#include <csignal>

#include "program/replace_file.h"

namespace korpel::cli {

namespace {

void OnEndingSignal(int signal) {
    program::RemoveTemporariesNow();
    // Ends by the signal itself, so the parent sees how the run ended.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void CleanUpOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace korpel::cli
