#include "ui/win32/visual_style.h"

namespace {

using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);

// UxTheme.dll is none of Windows' known DLLs: named in the import table, it
// would be looked for in the program's own folder first, where anyone who can
// write there could have put a DLL of that name. It is loaded here from the
// system folder only, once, and stays loaded.
SetWindowThemeFunction SystemSetWindowTheme() {
  static const SetWindowThemeFunction function = []() -> SetWindowThemeFunction {
    const HMODULE library = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
      return nullptr;
    }
    // Through the generic function pointer type: a cast from one function
    // type straight to another is suspect to the compiler.
    return reinterpret_cast<SetWindowThemeFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "SetWindowTheme")));
  }();
  return function;
}

}  // namespace

void DrawWithoutVisualStyle(HWND control) {
  if (const SetWindowThemeFunction setWindowTheme = SystemSetWindowTheme();
      setWindowTheme != nullptr) {
    // A class list that names no class of the style leaves the control
    // without one. (An empty one is not stored everywhere.)
    setWindowTheme(control, L" ", L" ");
  }
}
