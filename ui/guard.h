// The error guard that every front end puts around its event handlers and
// around its start-up: what an error shows and which errors show nothing.
#pragma once

#include <optional>
#include <string>
#include <utility>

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
// its end. (In the page, a JavaScript exception is none that a catch here
// sees: the page's script never throws into the module, page_library.js.)
//
// Action and report are called directly, never through a function pointer
// or std::function: WebKit's WebAssembly interpreter does not catch an
// exception that is thrown through an indirect call inside a try block, so
// in the page an error reached the guard only as a direct call.
template <class Action, class Report>
bool Guard(Action&& action, Report&& report) noexcept {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (...) {
    try {
      if (const std::optional<std::string> message = CurrentErrorMessage()) {
        std::forward<Report>(report)(*message);
      }
    } catch (...) {
      // Nothing is left to report with: an error of the report itself (out
      // of memory for its text, say) is dropped rather than ending the
      // program.
    }
    return false;
  }
}

}  // namespace quorvane::ui
