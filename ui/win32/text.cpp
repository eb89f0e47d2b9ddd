/*
 * Converts text in two passes, one call to measure and one to fill a string of that size, and
 * reads and writes a control's text through these conversions.
 */
#include "ui/win32/text.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

// The Windows calls take lengths as int, so a size above INT_MAX throws here rather than being
// narrowed to a wrong value.
int Length(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) {
    throw std::length_error("text too long");
  }
  return static_cast<int>(size);
}

}  // namespace

std::wstring WideText(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), Length(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), Length(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8Text(std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), Length(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), Length(wide.size()), utf8.data(), length, nullptr,
                      nullptr);
  return utf8;
}

std::string FieldText(HWND field) {
  const int length = GetWindowTextLengthW(field);
  // One unit more than the length, for the terminating null: "abc" needs 4. The reported length
  // can exceed the real one, so the copied count sets the final size.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return Utf8Text(text);
}

void SetFieldText(HWND field, std::string_view text) {
  SetWindowTextW(field, WideText(text).c_str());
}
