#pragma once

#include <functional>

namespace korpel::classlib {

// Runs an event handler. An exception it raises goes no further: it is shown
// with Application->ShowException and the result is false, so the caller
// skips whatever the event would have done next. Every event the library
// raises passes through here, so no exception ever reaches Qt's event loop.
bool Dispatch(const std::function<void()>& handler) noexcept;

// How many handlers are running now, nested ones counted: while any is, the
// state it works on must not be torn down under it.
int RunningHandlers() noexcept;

}  // namespace korpel::classlib
