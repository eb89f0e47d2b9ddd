// The error report's box.
#pragma once

#include <QMessageBox>
#include <QSize>
#include <QString>
#include <string_view>

// The standard message box, to which Ctrl+C copies its caption, text and
// button in the layout Windows users know. The text is fitted into the box
// by the shared rule (control characters as their symbols, wrapped to the
// box's width, shortened in the middle when it would not fit on the screen
// even so); Ctrl+C still copies the whole text.
class TErrorBox : public QMessageBox {
  Q_OBJECT

 public:
  // text: the report, UTF-8.
  TErrorBox(const QString& caption, std::string_view text);

  // The whole text, as reported.
  QString FullText() const;
  // The text that Ctrl+C puts on the clipboard.
  QString CopyText() const;
  // The largest block of text that lets the box fit on its screen.
  QSize MaxTextSize() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString fullText_;
};
