#include "ui/guard.h"

#include <exception>
#include <new>

#include "calc/errors.h"

namespace quorvane::ui {

std::optional<std::string> CurrentErrorMessage() {
  try {
    throw;
  } catch (const EAbort&) {
    return std::nullopt;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::bad_alloc&) {
    return "Zu wenig Arbeitsspeicher";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unbekannter Fehler";
  }
}

bool Guard(const std::function<void()>& action,
           const std::function<void(const std::string& message)>& report) noexcept {
  try {
    action();
    return true;
  } catch (...) {
    try {
      if (const std::optional<std::string> message = CurrentErrorMessage()) {
        report(*message);
      }
    } catch (...) {
      // Nothing is left to report with: an error of the report itself (out of
      // memory for its text, say) is dropped rather than ending the program.
    }
    return false;
  }
}

}  // namespace quorvane::ui
