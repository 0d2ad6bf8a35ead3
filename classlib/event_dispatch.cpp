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

}  // namespace

bool Dispatch(const std::function<void()>& handler) noexcept {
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
