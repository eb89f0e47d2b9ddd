// The program's entry, the same in every front end: four steps on the
// application object inside one error guard.
#pragma once

#include <string>
#include <string_view>

#include "ui/guard.h"

namespace quorvane::ui {

// The application's title: the taskbar's name for it and every error
// report's caption.
inline constexpr std::string_view kApplicationTitle = "Quorvane";

// Initialises the application, titles it, creates the main window, a Form,
// into mainForm and runs the event loop until that window is closed. An
// error in any step, of whatever type, ends the sequence and is shown by the
// application's error report (EAbort silently). Always returns 0, the
// process's exit code.
//
// Application provides Initialize(), SetTitle(std::string_view) taking UTF-8,
// CreateForm<Form>(Reference*&), Run() and ShowErrorText(std::string_view),
// the error report for a message.
template <class Form, class Application, class Reference>
int RunMainWindow(Application& application, Reference*& mainForm) {
  Guard(
      [&] {
        application.Initialize();
        application.SetTitle(kApplicationTitle);
        application.template CreateForm<Form>(mainForm);
        application.Run();
      },
      [&](const std::string& message) { application.ShowErrorText(message); });
  return 0;
}

}  // namespace quorvane::ui
