// The two control kinds of the main window whose focus and key handling
// differ from Qt's defaults.
#pragma once

#include <QLineEdit>
#include <QPushButton>

// Keeps a control in view: whenever it receives the focus, the scroll area
// that holds it scrolls so that the whole control shows. A focus given by a
// mouse press waits for the release, since scrolling at once would move the
// control away under the pointer and the release would land elsewhere (a
// button would not be pressed).
class TScrollIntoView {
 public:
  explicit TScrollIntoView(QWidget* control) : control_(control) {}
  void FocusIn(const QFocusEvent* event);
  void MouseReleased(const QMouseEvent* event);

 private:
  void Scroll();

  QWidget* control_;
  bool onRelease_ = false;
};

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
  TScrollIntoView scrollIntoView_{this};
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
  TScrollIntoView scrollIntoView_{this};
};
