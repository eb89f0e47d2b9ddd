#include "ui/qt/error_box.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <algorithm>
#include <string>
#include <unordered_map>

#include "ui/report_fitting.h"

namespace {

// Room that the box's frame, icon, margins and button take beside its text.
constexpr int kBoxChromeWidth = 100;
constexpr int kBoxChromeHeight = 160;

// Each character's advance in font, measured once per character: a long
// report repeats few characters many times.
quorvane::ui::CharacterWidth WidthIn(const QFont& font) {
  return [metrics = QFontMetrics(font),
          widths = std::unordered_map<char32_t, int>()](char32_t character) mutable {
    const auto [entry, added] = widths.try_emplace(character, 0);
    if (added) {
      entry->second = metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
    }
    return entry->second;
  };
}

// What the box shows of text (UTF-8) in font: the shared fitting of a report
// into maxSize, each character as wide as font draws it and as many lines as
// font's line spacing lets into maxSize's height.
QString DisplayedReportText(std::string_view text, const QFont& font, QSize maxSize) {
  const int maxLines = maxSize.height() / QFontMetrics(font).lineSpacing();
  return QString::fromStdString(quorvane::ui::FitReportText(
      text, maxSize.width(), maxLines, WidthIn(font), quorvane::ui::ControlCharacters::kAsSymbols));
}

}  // namespace

TErrorBox::TErrorBox(const QString& caption, std::string_view text)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok),
      fullText_(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
  // Messages quote what the user typed: never read them as markup.
  setTextFormat(Qt::PlainText);
  setWindowModality(Qt::ApplicationModal);
  setText(DisplayedReportText(text, font(), MaxTextSize()));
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

// A message box grows to half the screen's width, at most 500 pixels, before
// it wraps its text itself; lines that leave room for the icon beside them
// within that width keep their breaks. The height is what the screen leaves.
QSize TErrorBox::MaxTextSize() const {
  const QScreen* area = screen();
  const QRect available = area != nullptr ? area->availableGeometry() : QRect(0, 0, 800, 600);
  return {std::max(100, std::min(available.width() / 2, 500) - kBoxChromeWidth),
          std::max(0, available.height() - kBoxChromeHeight)};
}

void TErrorBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(CopyText());
    return;
  }
  QMessageBox::keyPressEvent(event);
}
