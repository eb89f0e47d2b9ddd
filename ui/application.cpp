#include "ui/application.h"

#include <QClipboard>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "calc/number_text.h"
#include "ui/mainicon.xpm"
#include "ui/unit1.h"

TApplication* Application = nullptr;

namespace {

// Characters kept from each end of a long text before it is measured: more
// than any screen shows on one line.
constexpr qsizetype kKeptAtEachEnd = 300;

// The box's text is at most this part of the screen's width.
int MaxTextWidth(const QWidget* box) {
  const QScreen* screen = box->screen();
  const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 800;
  return std::max(200, screenWidth / 2);
}

}  // namespace

QString DisplayedReportText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
  QString shown;
  if (text.size() > 2 * kKeptAtEachEnd) {
    // Cut between whole characters, never inside a surrogate pair.
    qsizetype headEnd = kKeptAtEachEnd;
    if (text.at(headEnd - 1).isHighSurrogate()) --headEnd;
    qsizetype tailStart = text.size() - kKeptAtEachEnd;
    if (text.at(tailStart).isLowSurrogate()) ++tailStart;
    shown = text.left(headEnd) + QChar(0x2026) + text.mid(tailStart);
  } else {
    shown = text;
  }
  // Control characters, line breaks included, would break the one line up or
  // show as nothing: show their symbols instead.
  for (QChar& c : shown) {
    if (c.unicode() < 0x20) {
      c = QChar(0x2400 + c.unicode());
    } else if (c.unicode() == 0x7F) {
      c = QChar(0x2421);
    }
  }
  if (shown.size() != text.size() || metrics.horizontalAdvance(shown) > maxWidth) {
    shown = metrics.elidedText(shown, Qt::ElideMiddle, maxWidth);
  }
  return shown;
}

TErrorBox::TErrorBox(const QString& caption, const QString& text)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok), fullText_(text) {
  // Messages quote what the user typed: never read them as markup.
  setTextFormat(Qt::PlainText);
  setWindowModality(Qt::ApplicationModal);
  setText(DisplayedReportText(text, fontMetrics(), MaxTextWidth(this)));
}

QString TErrorBox::FullText() const { return fullText_; }

QString TErrorBox::CopyText() const {
  const QString separator = QStringLiteral("---------------------------\n");
  QString copy = separator + windowTitle() + u'\n' + separator + fullText_ + u'\n' + separator;
  for (const QAbstractButton* button : buttons()) {
    copy += button->text().remove(u'&') + QStringLiteral("   ");
  }
  return copy + u'\n' + separator;
}

void TErrorBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(CopyText());
    return;
  }
  QMessageBox::keyPressEvent(event);
}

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
  // executable's name with every character after the first in lower case.
  const QString name = applicationName();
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

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  // The application name becomes the X11 window class. The display name stays
  // unset, since Qt would append it to every window title.
  setApplicationName(title);
}

QWidget* TApplication::MainForm() const { return mainForm_; }

void TApplication::AddForm(std::unique_ptr<QWidget> form, std::function<void()> forget) {
  if (mainForm_ == nullptr) {
    mainForm_ = form.get();
    mainForm_->installEventFilter(this);
  }
  forms_.push_back(OwnedForm{std::move(form), std::move(forget)});
}

void TApplication::ShowMainForm(int showCommand) {
  if (mainForm_ == nullptr) {
    return;
  }
  switch (showCommand) {
    case kShowMaximized:
      mainForm_->showMaximized();
      break;
    case kShowMinNoActive:
      mainForm_->setAttribute(Qt::WA_ShowWithoutActivating);
      mainForm_->showMinimized();
      mainForm_->setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    default:
      mainForm_->show();
      break;
  }
}

void TApplication::Run(int showCommand) {
  if (mainForm_ == nullptr) {
    return;
  }
  ShowMainForm(showCommand);
  exec();
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainForm_ && event->type() == QEvent::Close) {
    // No close handler asks anything: closing the main window ends the loop.
    quit();
  }
  return QApplication::eventFilter(watched, event);
}

void TApplication::HandleException(const quorvane::Exception& error) {
  if (dynamic_cast<const quorvane::EAbort*>(&error) != nullptr) {
    return;
  }
  ShowException(error);
}

std::string ReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

void TApplication::ShowException(const quorvane::Exception& error) {
  const QPointer<QWidget> wasActive = activeWindow();
  TErrorBox box(title_, QString::fromStdString(ReportText(error.Message())));
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) {
    wasActive->activateWindow();
  }
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const quorvane::Exception& error) {
    if (Application != nullptr) {
      Application->HandleException(error);
    }
  }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const quorvane::Exception& error) {
    HandleException(error);
    return false;
  }
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSymbol();
  }
  return QApplication::event(event);
}

void TApplication::ReadDecimalSymbol() {
  // The locale's decimal point when it is one ASCII character, else ".".
  const QString point = QLocale().decimalPoint();
  char symbol = '.';
  if (point.size() == 1 && point.front().unicode() > 0 && point.front().unicode() < 0x80) {
    symbol = static_cast<char>(point.front().unicode());
  }
  quorvane::SetDecimalSymbol(symbol);
}

int QuorvaneMain(TApplication& application, int showCommand) {
  try {
    application.Initialize();
    application.SetTitle(QStringLiteral("Quorvane"));
    application.CreateForm(Form1);
    application.Run(showCommand);
  } catch (const quorvane::Exception& error) {
    application.ShowException(error);
  }
  return 0;
}
