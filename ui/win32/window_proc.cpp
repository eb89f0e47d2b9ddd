/*
 * Registers a window class for the program's own module unless that name is already registered
 * there, and throws when registration fails.
 */
#include "ui/win32/window_proc.h"

#include "calc/errors.h"

void RegisterWindowClass(const wchar_t* name, WNDPROC windowProc, UINT style, HBRUSH background) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // An existing class is kept as it is, and the style, procedure and brush of this later call are
  // ignored. The call needs cbSize set beforehand.
  if (GetClassInfoExW(instance, name, &windowClass)) {
    return;
  }
  windowClass.style = style;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hIconSm =
      static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  if (RegisterClassExW(&windowClass) == 0) {
    throw quorvane::Exception("Fensterklasse konnte nicht registriert werden");
  }
}
