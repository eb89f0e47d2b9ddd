// The application object: title, main window, event loop, the error guard and
// the error report; and the program's entry function.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/qt/session_end.h"

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // A routine that Initialize() runs; none by default.
  void SetInitProc(std::function<void()> initProc);
  void Initialize();

  // The title names the application on the taskbar and captions every error
  // report. It is also the window class, so it is set before any window is
  // created.
  QString Title() const;
  void SetTitle(std::string_view title);

  // Creates a window of class Form owned by the application into reference;
  // the first one becomes the main window, whose closing ends the event loop.
  // If the construction throws, reference stays null and the error passes on.
  template <class Form, class Reference>
  void CreateForm(Reference*& reference) {
    reference = nullptr;
    auto form = std::make_unique<Form>();
    reference = form.get();
    AddForm(std::move(form), [&reference] { reference = nullptr; });
  }

  QWidget* MainForm() const;

  // Shows the main window in its designed state and runs the event loop
  // until the main window is closed. A Linux process is started with no show
  // command, so nothing asks the window to open maximised or minimised.
  void Run();

  // The error report for message (UTF-8): a modal box captioned with the
  // title, showing the report's text; afterwards the window that was active
  // before is active again.
  void ShowErrorText(std::string_view message);

  // Runs an event handler inside the shared error guard: an error that
  // leaves it, of whatever type, is reported (EAbort silently) and never
  // travels into Qt's event dispatch.
  static void Guard(const std::function<void()>& handler);

  // The last net, the same guard, for an error that leaves any event handler
  // not run through Guard.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes ownership of form; forget clears the reference that names it once
  // it is destroyed.
  void AddForm(std::unique_ptr<QWidget> form, std::function<void()> forget);
  static void ReadDecimalSymbol();

  QString title_;
  std::function<void()> initProc_;
  struct OwnedForm {
    std::unique_ptr<QWidget> form;
    std::function<void()> forget;
  };
  std::vector<OwnedForm> forms_;
  QWidget* mainForm_ = nullptr;
  TSessionEnd sessionEnd_;
};

// The one application object, set while it exists.
extern TApplication* Application;

// The program's entry function: the shared entry sequence with the main
// window TForm1 into Form1.
// Always returns 0.
int QuorvaneMain(TApplication& application);
