// The two control kinds of the main window whose focus and key handling
// differ from Qt's defaults.
#pragma once

#include <QLineEdit>
#include <QPushButton>

// Scrolls the scroll area that holds control so that the whole control is in
// view; does nothing outside a scroll area.
void ScrollIntoView(QWidget* control);

// A one-line field. Receiving the focus selects the whole text, so typing
// replaces it, except by a left-button press on the field, which places the
// caret, and on return from a context menu or another window, which finds the
// selection as it was. The selection shows only while the field has the
// focus. The text has no length limit; a text too long to lay out on every
// paint (a pasted megabyte) is drawn from the stretch around the caret.
// However the focus arrives, the field is scrolled into view, and no key
// pressed in it scrolls the window.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  // Texts longer than this are drawn from a stretch around the caret.
  static constexpr qsizetype kLongText = 4096;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void HideInactiveSelection();
  void PaintLongText();

  bool leftForAnotherWindow_ = false;
  bool scrollOnRelease_ = false;
};

// A push button that Enter presses only while it has the focus and no Shift,
// Ctrl or Alt is held, whose arrow keys move the focus along the tab order,
// and that is drawn as the default button exactly while it has the focus.
// Like a field, it is scrolled into view however the focus arrives.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool scrollOnRelease_ = false;
};
