/*
 * Rethrows the current exception so that its type selects the message.
 */
#include "ui/guard.h"

#include <exception>
#include <new>

#include "calc/errors.h"

namespace quorvane::ui {

std::optional<std::string> CurrentErrorMessage() {
  try {
    // With no exception being handled, this calls std::terminate.
    throw;
  } catch (const EAbort&) {
    return std::nullopt;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::bad_alloc&) {
    // Caught ahead of its base std::exception, whose handler would return what() instead.
    return "Zu wenig Arbeitsspeicher";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unbekannter Fehler";
  }
}

}  // namespace quorvane::ui
