// The window procedure of the program's own window classes, each of whose
// windows belongs to one object, and the registration of such a class.
#pragma once

#include <windows.h>

#include "ui/win32/application.h"

// Registers the window class name, once per process, with windowProc, the
// class style and background brush given, and the icon MAINICON. Throws an
// Exception when Windows refuses it.
void RegisterWindowClass(const wchar_t* name, WNDPROC windowProc, UINT style, HBRUSH background);

// The window procedure of a window class each of whose windows belongs to one
// object of Owner, handed over as the creation parameter: the messages of
// that object's window go to its HandleWindowMessage inside the error guard.
// A window whose object is gone (its pointer cleared) or not yet attached
// gets the default handling.
template <class Owner>
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr || owner->Handle() != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return GuardMessage([&] { return owner->HandleWindowMessage(message, wParam, lParam); });
}
