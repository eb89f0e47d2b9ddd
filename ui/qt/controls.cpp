#include "ui/qt/controls.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>
#include <limits>

void TScrollIntoView::FocusIn(const QFocusEvent* event) {
  onRelease_ =
      event->reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
  if (!onRelease_) {
    Scroll();
  }
}

void TScrollIntoView::MouseReleased(const QMouseEvent* event) {
  if (onRelease_ && event->buttons() == Qt::NoButton) {
    onRelease_ = false;
    Scroll();
  }
}

void TScrollIntoView::Scroll() {
  for (QWidget* parent = control_->parentWidget(); parent != nullptr;
       parent = parent->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(parent);
    if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(control_)) {
      continue;
    }
    // The control's own rectangle: a line edit would otherwise bring only its
    // caret into view.
    const QRect bounds(control_->mapTo(area->widget(), QPoint(0, 0)), control_->size());
    area->ensureVisible(bounds.center().x(), bounds.center().y(), (bounds.width() + 1) / 2,
                        (bounds.height() + 1) / 2);
    return;
  }
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
  HideInactiveSelection();
}

void TEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    HideInactiveSelection();
  }
}

void TEdit::HideInactiveSelection() {
  // Qt drops a field's selection when the focus moves on inside the window,
  // but keeps drawing it while another window is active. Drawing it in the
  // field's own colours there shows the selection only while the field has
  // the focus.
  QPalette colours = palette();
  const QColor base = colours.color(QPalette::Inactive, QPalette::Base);
  const QColor text = colours.color(QPalette::Inactive, QPalette::Text);
  if (colours.color(QPalette::Inactive, QPalette::Highlight) == base &&
      colours.color(QPalette::Inactive, QPalette::HighlightedText) == text) {
    return;
  }
  colours.setColor(QPalette::Inactive, QPalette::Highlight, base);
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(colours);
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A left-button press on the field places the caret where it was clicked.
  // Coming back from a context menu or from another window finds the
  // selection as it was left. Any other way in selects the whole text.
  const Qt::FocusReason reason = event->reason();
  const bool leftPress =
      reason == Qt::MouseFocusReason && (QGuiApplication::mouseButtons() & Qt::LeftButton);
  const bool comingBack = reason == Qt::PopupFocusReason ||
                          (reason == Qt::ActiveWindowFocusReason && leftForAnotherWindow_);
  leftForAnotherWindow_ = false;
  if (!leftPress && !comingBack) {
    selectAll();
  }
  scrollIntoView_.FocusIn(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  scrollIntoView_.MouseReleased(event);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  // The line edit leaves the vertical and paging keys, and at its ends the
  // horizontal ones, to its parents, where the scroll area would scroll the
  // window. In a one-line field they do what the field does with them, or
  // nothing.
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      event->accept();
      break;
    default:
      break;
  }
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  leftForAnotherWindow_ = event->reason() == Qt::ActiveWindowFocusReason;
  QLineEdit::focusOutEvent(event);
}

void TEdit::paintEvent(QPaintEvent* event) {
  if (text().size() <= kLongText) {
    QLineEdit::paintEvent(event);
    return;
  }
  PaintLongText();
}

void TEdit::PaintLongText() {
  // Qt's line edit lays the whole text out on every paint, seconds for a
  // megabyte. A field shows a few dozen characters, so only a stretch
  // around the caret is laid out; the text itself stays whole.
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  area = area.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
  painter.setClipRect(area);

  const QString& whole = text();
  const qsizetype caret = cursorPosition();
  const qsizetype stretch = 512;
  qsizetype first = std::max<qsizetype>(0, caret - stretch);
  qsizetype last = std::min(whole.size(), first + 2 * stretch);
  first = std::max<qsizetype>(0, last - 2 * stretch);
  // Never start or end inside a surrogate pair.
  if (first > 0 && whole.at(first).isLowSurrogate()) ++first;
  if (last < whole.size() && whole.at(last).isLowSurrogate()) ++last;
  QString shown = whole.mid(first, last - first);
  // As the line edit does: control characters show as spaces.
  for (QChar& c : shown) {
    if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = u' ';
    }
  }

  QTextLayout layout(shown, font());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  const int caretInShown = static_cast<int>(caret - first);
  // Scroll so that the caret stays visible near the right edge.
  const qreal caretX = line.cursorToX(caretInShown);
  const qreal offset = std::max<qreal>(0, caretX - area.width() + 1);
  const QPointF origin(area.left() - offset, area.top() + (area.height() - line.height()) / 2);

  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    const qsizetype selectionFirst = std::clamp<qsizetype>(selectionStart(), first, last);
    const qsizetype selectionLast = std::clamp<qsizetype>(selectionEnd(), first, last);
    if (selectionLast > selectionFirst) {
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(selectionFirst - first);
      range.length = static_cast<int>(selectionLast - selectionFirst);
      const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
      range.format.setBackground(palette().brush(group, QPalette::Highlight));
      range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
      selections.append(range);
    }
  }
  painter.setPen(palette().color(QPalette::Text));
  layout.draw(&painter, origin, selections, area);
  if (hasFocus()) layout.drawCursor(&painter, origin, caretInShown);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  // Outside a dialog Qt would never draw the button as default nor let Enter
  // press it; both are handled here, tied to the focus.
  setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers held =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (held == Qt::NoModifier) {
        click();
      } else {
        event->ignore();
      }
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (held & Qt::AltModifier) {
        event->ignore();
      } else {
        const bool next = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
        focusNextPrevChild(next);
      }
      return;
    default:
      QPushButton::keyPressEvent(event);
  }
}

void TButton::mouseReleaseEvent(QMouseEvent* event) {
  // The press takes effect first, at the place where it was made.
  QPushButton::mouseReleaseEvent(event);
  scrollIntoView_.MouseReleased(event);
}

void TButton::focusInEvent(QFocusEvent* event) {
  setDefault(true);
  QPushButton::focusInEvent(event);
  scrollIntoView_.FocusIn(event);
}

void TButton::focusOutEvent(QFocusEvent* event) {
  setDefault(false);
  QPushButton::focusOutEvent(event);
}
