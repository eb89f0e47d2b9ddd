#include "ui/qt/application.h"

#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <utility>

#include "calc/number_text.h"
#include "ui/decimal_symbol.h"
#include "ui/mainicon.xpm"
#include "ui/qt/unit1.h"
#include "ui/report_text.h"

TApplication* Application = nullptr;

namespace {

// Characters kept from each end of a long text before it is laid out: more
// than any screen shows in a message box.
constexpr qsizetype kKeptAtEachEnd = 4096;

// Room that the box's frame, icon, margins and button take beside its text.
constexpr int kBoxChromeWidth = 100;
constexpr int kBoxChromeHeight = 160;

// The largest text block that lets the box fit on its screen. A message box
// grows to half the screen's width, at most 500 pixels, before it wraps its
// text itself; lines that leave room for the icon beside them within that
// width keep their breaks. The height is what the screen leaves.
QSize MaxTextSize(const QWidget* box) {
  const QScreen* screen = box->screen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  return {std::max(100, std::min(area.width() / 2, 500) - kBoxChromeWidth),
          std::max(0, area.height() - kBoxChromeHeight)};
}

// text with its middle replaced by "…" when it is longer than twice keep,
// cut between whole characters, never inside a surrogate pair.
QString CutMiddle(const QString& text, qsizetype keep) {
  if (text.size() <= 2 * keep) {
    return text;
  }
  qsizetype headEnd = keep;
  if (text.at(headEnd - 1).isHighSurrogate()) --headEnd;
  qsizetype tailStart = text.size() - keep;
  if (text.at(tailStart).isLowSurrogate()) ++tailStart;
  return text.left(headEnd) + QChar(0x2026) + text.mid(tailStart);
}

// Control characters, line breaks included, would break lines where the
// text has none or show as nothing: their visible symbols stand in.
void ShowControlCharacters(QString& text) {
  for (QChar& c : text) {
    if (c.unicode() < 0x20) {
      c = QChar(0x2400 + c.unicode());
    } else if (c.unicode() == 0x7F) {
      c = QChar(0x2421);
    }
  }
}

QStringList WrappedLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

}  // namespace

QString DisplayedReportText(const QString& text, const QFont& font, QSize maxSize) {
  QString shown = CutMiddle(text, kKeptAtEachEnd);
  ShowControlCharacters(shown);
  QStringList lines = WrappedLines(shown, font, maxSize.width());
  const qsizetype maxLines = std::max(3, maxSize.height() / QFontMetrics(font).lineSpacing());
  if (lines.size() > maxLines) {
    const qsizetype head = (maxLines - 1) / 2;
    const qsizetype tail = maxLines - 1 - head;
    lines = lines.first(head) + QStringList{QString(QChar(0x2026))} + lines.last(tail);
  }
  return lines.join(u'\n');
}

TErrorBox::TErrorBox(const QString& caption, const QString& text)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok), fullText_(text) {
  // Messages quote what the user typed: never read them as markup.
  setTextFormat(Qt::PlainText);
  setWindowModality(Qt::ApplicationModal);
  setText(DisplayedReportText(text, font(), MaxTextSize(this)));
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

void TApplication::ShowException(const quorvane::Exception& error) {
  const QPointer<QWidget> wasActive = activeWindow();
  TErrorBox box(title_, QString::fromStdString(quorvane::ui::ReportText(error.Message())));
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
  quorvane::SetDecimalSymbol(
      quorvane::ui::DecimalSymbolFor(QLocale().decimalPoint().toStdU16String()));
}

int QuorvaneMain(TApplication& application, int showCommand) {
  return QuorvaneMain<TForm1>(application, showCommand, Form1);
}
