#include "event_dispatch.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "application.h"

namespace korpel::classlib {

namespace {

void Show(const std::exception& error) noexcept {
    try {
        if (Application) {
            Application->ShowException(error);
            return;
        }
    } catch (...) {
        // Showing failed too; fall back to standard error below.
    }
    std::fprintf(stderr, "%s\n", error.what());
}

int running = 0;

// Counts the handler in for as long as it runs, however it leaves; the
// application hears of each return, for an ending that waits on them.
class Running {
public:
    Running() noexcept { ++running; }
    ~Running() {
        --running;
        if (Application) Application->HandlerReturned();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

int RunningHandlers() noexcept { return running; }

bool Dispatch(const std::function<void()>& handler) noexcept {
    const Running counted;
    try {
        if (handler) handler();
        return true;
    } catch (const std::exception& error) {
        Show(error);
    } catch (...) {
        Show(std::runtime_error("An unexpected error occurred."));
    }
    return false;
}

}  // namespace korpel::classlib
