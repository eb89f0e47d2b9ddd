// How long a press of "Calculate" takes to bring up the error report when a
// field holds a huge pasted text, and how long the window then takes to
// repaint and to take a key in another field.
//
//   error_box_latency [megabytes] [rounds]
//
// Prints the median of each, in milliseconds.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/entry.h"
#include "ui/qt/application.h"
#include "ui/qt/error_box.h"
#include "ui/qt/unit1.h"

namespace {

// Takes its own copy, so sorting leaves the caller's order alone. Needs at least one value. With
// five values it returns the third smallest; with four, the upper of the middle two.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 10;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  TApplication application(argc, argv);
  application.SetTitle(quorvane::ui::kApplicationTitle);
  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowActive(&form)) return 1;

  // The shift counts in units of 1,048,576 characters, so the default 10 gives 10,485,760 sevens.
  QGuiApplication::clipboard()->setText(QString(megabytes << 20, u'7'));
  QTest::mouseClick(form.Edit1, Qt::LeftButton);
  // Selecting everything first makes the paste replace the field's text instead of adding to it.
  QTest::keyClick(form.Edit1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.Edit1, Qt::Key_V, Qt::ControlModifier);
  form.repaint();

  std::vector<double> boxUp;
  std::vector<double> repaint;
  std::vector<double> typing;
  QElapsedTimer clock;
  QTimer poll;
  poll.setInterval(1);
  // The timer fires from whichever event loop is running, so it can act while the click on Button1
  // is still being handled. Its 1 ms interval limits how finely the box's appearance is timed.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The cast gives null both when no modal widget is active and when it is of another type;
    // either way the next tick tries again.
    auto* box = qobject_cast<TErrorBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // The time is read before the click on OK, so dismissing the box does not count.
    boxUp.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  poll.start();
  for (int round = 0; round < rounds; ++round) {
    // The previous round ended in Edit2, so this puts the focus back and each round starts from
    // the same field.
    QTest::mouseClick(form.Edit1, Qt::LeftButton);
    clock.start();
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Restarting here keeps the press and the closing of the box out of the repaint time.
    clock.start();
    form.repaint();
    repaint.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    clock.start();
    QTest::mouseClick(form.Edit2, Qt::LeftButton);
    QTest::keyClick(form.Edit2, Qt::Key_5);
    // repaint() draws at once instead of queuing a paint event, so the drawing falls inside the
    // measured time.
    form.Edit2->repaint();
    typing.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  // Each press must have given exactly one sample; four boxes in five presses, say, end the run
  // without any medians.
  if (boxUp.size() != static_cast<std::size_t>(rounds)) {
    std::printf("the error box came up %zu times in %d presses\n", boxUp.size(), rounds);
    return 1;
  }
  std::printf("%d MB in Edit1, median of %d rounds:\n", megabytes, rounds);
  std::printf("  press of Calculate to error box shown: %8.1f ms\n", Median(boxUp));
  std::printf("  repaint of the whole window:           %8.1f ms\n", Median(repaint));
  std::printf("  click and key in another field:        %8.1f ms\n", Median(typing));
  return 0;
}
