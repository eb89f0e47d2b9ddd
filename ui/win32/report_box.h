// The error report's message box: its text fitted to the screen, its
// caption, the error icon and one button, OK.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The text the box shows for an error message (UTF-8): the report's text
// (the full stop) with its control characters made visible, broken into
// lines and, when it is too long, shortened in the middle, so that a box
// owned by owner (or by nobody) fits well inside the work area of its
// monitor.
std::wstring FittedReportText(HWND owner, std::string_view message);

// Shows the box, owned by owner (which may be null), with caption and text,
// and returns when it is dismissed.
void ShowReportBox(HWND owner, const std::wstring& caption, const std::wstring& text);
