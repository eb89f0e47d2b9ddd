/*
 * Adds a full stop by looking only at the last byte; an empty message stays empty.
 */
#include "ui/report_text.h"

namespace quorvane::ui {

std::string ReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

}  // namespace quorvane::ui
