// Waits for modal error reports, records what the last one showed, counts
// them and presses each one's button, so that a test can trigger reports
// synchronously.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/qt/error_box.h"

struct SeenBox {
  bool shown = false;
  QString caption;
  QString text;
  QString fullText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QAbstractButton*>::size_type buttonCount = 0;
  bool okButton = false;
  Qt::TextFormat textFormat = Qt::AutoText;
  Qt::WindowModality modality = Qt::NonModal;
};

class ErrorBoxWatcher : public QObject {
 public:
  // whileUp runs while the box is up, before its button is pressed.
  explicit ErrorBoxWatcher(std::function<void(TErrorBox*)> whileUp = {})
      : whileUp_(std::move(whileUp)) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  const SeenBox& Seen() const { return seen_; }
  int Count() const { return count_; }

 private:
  void Poll() {
    auto* box = qobject_cast<TErrorBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    ++count_;
    seen_.shown = true;
    seen_.caption = box->windowTitle();
    seen_.text = box->text();
    seen_.fullText = box->FullText();
    seen_.icon = box->icon();
    seen_.buttonCount = box->buttons().size();
    seen_.okButton = box->button(QMessageBox::Ok) != nullptr;
    seen_.textFormat = box->textFormat();
    seen_.modality = box->windowModality();
    if (whileUp_) {
      whileUp_(box);
    }
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (ok != nullptr) {
      QTest::mouseClick(ok, Qt::LeftButton);
    } else {
      box->reject();
    }
  }

  std::function<void(TErrorBox*)> whileUp_;
  QTimer timer_;
  SeenBox seen_;
  int count_ = 0;
};
