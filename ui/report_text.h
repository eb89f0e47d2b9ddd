// The error report's text, the same in every front end.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ui {

// The text the error report shows for an error message (UTF-8): the message,
// with a full stop added when its last byte, as an unsigned value, is above
// that of ".". So a message ending in a letter, a digit, "?" or any non-ASCII
// character gets one; one ending in ".", "!", ")", "-", a space or a control
// character keeps its end.
std::string ReportText(std::string_view message);

}  // namespace quorvane::ui
