// The window's load of UxTheme.dll (visual_style.cpp) on its own: a console
// program that starts at the run-time's own entry, without the program's
// early SetDefaultDllDirectories, and loads nothing before it. It prints the
// path of the UxTheme.dll that the load brought into the process.
#include <windows.h>

#include <cstdio>

#include "ui/win32/visual_style.h"

int main() {
  DrawWithoutVisualStyle(nullptr);
  wchar_t path[MAX_PATH];
  const HMODULE library = GetModuleHandleW(L"uxtheme.dll");
  if (library == nullptr || GetModuleFileNameW(library, path, MAX_PATH) == 0) {
    std::puts("not loaded");
    return 1;
  }
  std::printf("%ls\n", path);
  return 0;
}
