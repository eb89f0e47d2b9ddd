// The application object: the hidden application window with the title and
// the icon, the main window, the event loop, the show command, the decimal
// separator from the regional settings, and the error report.
#pragma once

#include <windows.h>

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ui/guard.h"

class TForm;

class TApplication {
 public:
  // Creates the application window, hidden, under the provisional title, and
  // reads the decimal separator. Throws an Exception when Windows refuses the
  // window.
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  HWND Handle() const { return handle_; }

  // Runs the registered initialisation routine; there is none.
  void Initialize() {}

  // The application window's text: the taskbar button's label and every
  // error report's caption.
  std::wstring Title() const;
  void SetTitle(std::string_view utf8);

  // Creates a window of class Form owned by the application into reference,
  // which holds the object from its allocation on and is null again if the
  // construction throws (the error passes on). The first form becomes the
  // main window, whose closing ends the event loop.
  template <class Form>
  void CreateForm(Form*& reference) {
    void* memory = ::operator new(sizeof(Form));
    reference = static_cast<Form*>(memory);
    Form* form = nullptr;
    try {
      form = new (memory) Form(this);
    } catch (...) {
      reference = nullptr;
      ::operator delete(memory);
      throw;
    }
    Adopt(std::unique_ptr<TForm>(form));
  }

  TForm* MainForm() const { return mainForm_; }

  // Shows the main window as the show command asks and handles messages until
  // the application terminates.
  void Run();
  // Ends the event loop once it takes the quit message.
  void Terminate();

  // Minimising the application leaves only the taskbar button; restoring it
  // shows the main window again.
  void Minimize();
  void Restore();

  // The error report: the message box with the error's text under the title,
  // every other window of the application disabled while it is up, the
  // window that was active before active again afterwards.
  void ShowErrorText(std::string_view message) noexcept;

 private:
  // The window procedure hands this object's window messages here.
  template <class Owner>
  friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Adopt(std::unique_ptr<TForm> form);
  void HandleMessage();

  HWND handle_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The one application object, set by the entry function before anything else.
extern TApplication* Application;

// Runs a window's handling of one message inside the error guard: an error
// that leaves it is reported (EAbort is dropped), and the message counts as
// handled. No exception ever unwinds into the window system.
template <class Handler>
LRESULT GuardMessage(Handler&& handler) noexcept {
  LRESULT result = 0;
  quorvane::ui::Guard([&] { result = handler(); },
                      [](const std::string& message) { Application->ShowErrorText(message); });
  return result;
}

// The show command of the process's start-up information, 10 (show default)
// when it carries none.
int StartupShowCommand();

// Sets the core's decimal separator from the user's regional settings: their
// decimal symbol when it is one ASCII character, else ".".
void ReadDecimalSymbol();
