// The application object: title, main window, event loop, show command and
// the error report; and the program's entry function.
#pragma once

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "calc/errors.h"
#include "ui/qt/session_end.h"

// How the starter of the process asks the main window to open. Only
// maximised and minimised-without-activating change anything.
enum ShowCommand : int {
  kShowMaximized = 3,
  kShowMinNoActive = 7,
  kShowDefault = 10,
};

// The error report's box: the standard message box, to which Ctrl+C copies
// its caption, text and button in the layout Windows users know. The text is
// wrapped as a message box wraps it; a text too long to fit on the screen
// even so (a pasted megabyte) is shown shortened, and Ctrl+C still copies
// the whole text.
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
// symbols, and the text broken into lines no wider than maxSize's width in
// font, at spaces where it can and anywhere else where it must. When those
// lines would be higher than maxSize's height, the middle lines give way to
// one line "…". Works in time independent of the text's length beyond its
// first and last few thousand characters.
QString DisplayedReportText(const QString& text, const QFont& font, QSize maxSize);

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
  TSessionEnd sessionEnd_;
};

// The one application object, set while it exists.
extern TApplication* Application;

// The program's entry function: initialises the application, titles it,
// creates the main window, a Form, into mainForm and runs the event loop, all
// inside one error guard that reports any error. Always returns 0.
template <class Form, class Reference>
int QuorvaneMain(TApplication& application, int showCommand, Reference*& mainForm) {
  try {
    application.Initialize();
    application.SetTitle(QStringLiteral("Quorvane"));
    application.CreateForm<Form>(mainForm);
    application.Run(showCommand);
  } catch (const quorvane::Exception& error) {
    application.ShowException(error);
  }
  return 0;
}

// The entry function with the program's main window, TForm1 into Form1.
int QuorvaneMain(TApplication& application, int showCommand);
