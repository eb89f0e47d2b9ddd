// The application object: title, main window, event loop, show command and
// the error report; and the program's entry function.
#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"

// How the starter of the process asks the main window to open. Only
// maximised and minimised-without-activating change anything.
enum ShowCommand : int {
  kShowMaximized = 3,
  kShowMinNoActive = 7,
  kShowDefault = 10,
};

// The error report's box: the standard message box, to which Ctrl+C copies
// its caption, text and button in the layout Windows users know. A text too
// long or too strange to show whole (a pasted megabyte, line breaks, control
// characters) is shown shortened so that the box fits on the screen; Ctrl+C
// still copies the whole text.
class TErrorBox : public QMessageBox {
  Q_OBJECT

 public:
  TErrorBox(const QString& caption, const QString& text);

  // The whole text, as reported.
  QString FullText() const;
  // The text that Ctrl+C puts on the clipboard.
  QString CopyText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString fullText_;
};

// What the error box shows of text: control characters as their visible
// symbols, and a text wider than maxWidth pixels in metrics shortened in the
// middle with "…". Works in time independent of the text's length beyond its
// first and last few hundred characters.
QString DisplayedReportText(const QString& text, const QFontMetrics& metrics, int maxWidth);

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
  void SetTitle(const QString& title);

  // Creates a window owned by the application into reference; the first one
  // becomes the main window, whose closing ends the event loop. If the
  // construction throws, reference stays null and the error passes on.
  template <class Form>
  void CreateForm(Form*& reference) {
    reference = nullptr;
    auto form = std::make_unique<Form>();
    reference = form.get();
    AddForm(std::move(form), [&reference] { reference = nullptr; });
  }

  QWidget* MainForm() const;

  // Shows the main window as the show command asks and runs the event loop
  // until the main window is closed.
  void Run(int showCommand);
  void ShowMainForm(int showCommand);

  // Drops EAbort silently and reports any other error.
  void HandleException(const quorvane::Exception& error);
  // The error report: a modal box captioned with the title; afterwards the
  // window that was active before is active again.
  void ShowException(const quorvane::Exception& error);

  // Runs an event handler; an error that leaves it is handled here and never
  // travels into Qt's event dispatch.
  static void Guard(const std::function<void()>& handler);

  // The last net for an error that leaves an event handler not run through
  // Guard.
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
};

// The one application object, set while it exists.
extern TApplication* Application;

// The error report's text for an error message: a full stop is added when the
// last byte, as an unsigned value, is above that of ".".
std::string ReportText(std::string_view message);

// The program's entry function: initialises the application, titles it,
// creates the main window and runs the event loop, all inside one error
// guard that reports any error. Always returns 0.
int QuorvaneMain(TApplication& application, int showCommand);
