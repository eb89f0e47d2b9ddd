#include "ui/controls.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <limits>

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
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  leftForAnotherWindow_ = event->reason() == Qt::ActiveWindowFocusReason;
  QLineEdit::focusOutEvent(event);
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

void TButton::focusInEvent(QFocusEvent* event) {
  setDefault(true);
  QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event) {
  setDefault(false);
  QPushButton::focusOutEvent(event);
}
