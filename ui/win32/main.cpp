// The process's entry point, and the entry function: builds the application
// object, then titles the application, creates the main window and runs the
// event loop, each inside the one error guard; an error is reported and the
// process still ends with exit code 0.
#include <windows.h>

#include <optional>
#include <string>

#include "ui/entry.h"
#include "ui/guard.h"
#include "ui/win32/application.h"
#include "ui/win32/report_box.h"
#include "ui/win32/text.h"
#include "ui/win32/unit1.h"

// The C and C++ run-time's start-up, which calls wWinMain.
extern "C" int WinMainCRTStartup();

// The process's entry point (named so by the link), ahead of the run-time's
// start-up: from here on every DLL that the process loads by name comes from
// Windows' system folder, never from the program's own folder, where anyone
// who can write there (a Downloads folder) may have put a DLL of the same
// name. The start-up itself loads some (the stack protector's guard asks the
// system's cryptography provider for random bytes). No stack protector here:
// the start-up sets the guard, which would then no longer match.
extern "C" __attribute__((no_stack_protector)) int QuorvaneEntry() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  return WinMainCRTStartup();
}

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*showCommand*/) {
  std::optional<TApplication> application;
  // Without an application window there is no title to read: the report is
  // a plain box under the application's title, owned by nobody.
  const bool built =
      quorvane::ui::Guard([&] { application.emplace(); },
                          [](const std::string& message) {
                            ShowReportBox(nullptr, WideText(quorvane::ui::kApplicationTitle),
                                          FittedReportText(nullptr, message));
                          });
  if (!built) {
    return 0;
  }
  Application = &*application;
  return quorvane::ui::RunMainWindow<TForm1>(*application, Form1);
}
