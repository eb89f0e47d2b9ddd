// The error guard that every front end puts around its event handlers and
// around its start-up: what an error shows and which errors show nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvane::ui {

// The message of the exception being handled; call it only inside a catch
// block. Empty for EAbort, the silent error, and its subclasses. The
// program's own errors give their message; running out of memory gives
// "Zu wenig Arbeitsspeicher"; any other standard exception its what(); and
// anything else a fixed text.
std::optional<std::string> CurrentErrorMessage();

// Runs action. An exception that leaves it, of whatever type, never passes
// on: it is handed to report with its message (unless it is an EAbort), and
// an exception from report itself is dropped. Returns whether action ran to
// its end.
bool Guard(const std::function<void()>& action,
           const std::function<void(const std::string& message)>& report) noexcept;

}  // namespace quorvane::ui
