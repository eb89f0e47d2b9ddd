#include "ui/qt/application.h"

#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <string>
#include <utility>

#include "calc/number_text.h"
#include "ui/decimal_symbol.h"
#include "ui/entry.h"
#include "ui/guard.h"
#include "ui/mainicon.xpm"
#include "ui/qt/error_box.h"
#include "ui/qt/unit1.h"
#include "ui/report_text.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  Application = this;
  // Built from the XPM data at once: reading an image file would first look
  // through every image format plug-in.
  setWindowIcon(QIcon(QPixmap(MAINICON)));
  // The desktop entry io.github.quorvane.Quorvane.desktop names the program
  // and its icon on the taskbar, apart from the main window's own caption; on
  // Wayland this is also the window's application id.
  setDesktopFileName(QStringLiteral("io.github.quorvane.Quorvane"));
  // Only the main window's closing ends the loop, not that of the last window
  // (an error report at start-up is the only window then).
  setQuitOnLastWindowClosed(false);
  // Until the entry function titles the application, its title is the
  // executable's name without its extension, every character after the first
  // in lower case.
  const QString name = QFileInfo(applicationName()).completeBaseName();
  title_ = name.left(1) + name.mid(1).toLower();
  ReadDecimalSymbol();
}

TApplication::~TApplication() {
  // The windows go before the application object that owns them.
  while (!forms_.empty()) {
    forms_.back().form.reset();
    forms_.back().forget();
    forms_.pop_back();
  }
  mainForm_ = nullptr;
  if (Application == this) {
    Application = nullptr;
  }
}

void TApplication::SetInitProc(std::function<void()> initProc) { initProc_ = std::move(initProc); }

void TApplication::Initialize() {
  if (initProc_) {
    initProc_();
  }
}

QString TApplication::Title() const { return title_; }

void TApplication::SetTitle(std::string_view title) {
  title_ = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  // The application name becomes the X11 window class. The display name stays
  // unset, since Qt would append it to every window title.
  setApplicationName(title_);
}

QWidget* TApplication::MainForm() const { return mainForm_; }

void TApplication::AddForm(std::unique_ptr<QWidget> form, std::function<void()> forget) {
  if (mainForm_ == nullptr) {
    mainForm_ = form.get();
    mainForm_->installEventFilter(this);
  }
  forms_.push_back(OwnedForm{std::move(form), std::move(forget)});
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  mainForm_->show();
  exec();
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainForm_ && event->type() == QEvent::Close) {
    // No close handler asks anything: closing the main window ends the loop.
    quit();
  }
  return QApplication::eventFilter(watched, event);
}

void TApplication::ShowErrorText(std::string_view message) {
  const QPointer<QWidget> wasActive = activeWindow();
  TErrorBox box(title_, quorvane::ui::ReportText(message));
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) {
    wasActive->activateWindow();
  }
}

namespace {

// The report of the one application object, while there is one.
void ReportToApplication(const std::string& message) {
  if (Application != nullptr) {
    Application->ShowErrorText(message);
  }
}

}  // namespace

void TApplication::Guard(const std::function<void()>& handler) {
  quorvane::ui::Guard(handler, ReportToApplication);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  quorvane::ui::Guard([&] { handled = QApplication::notify(receiver, event); },
                      ReportToApplication);
  return handled;
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSymbol();
  }
  return QApplication::event(event);
}

void TApplication::ReadDecimalSymbol() {
  quorvane::SetDecimalSymbol(
      quorvane::ui::DecimalSymbolFor(QLocale().decimalPoint().toStdU16String()));
}

int QuorvaneMain(TApplication& application) {
  return quorvane::ui::RunMainWindow<TForm1>(application, Form1);
}
