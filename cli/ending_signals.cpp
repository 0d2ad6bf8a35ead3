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
    // Every signal whose default is to end the process; SIGKILL cannot be
    // caught, which is why a temporary has no name where that can be had.
    for (const int signal : program::kEndingSignals) {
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
