// The baseline: a plain Qt Widgets window with the same 43 controls (15
// labels, 27 one-line fields, one button) at the same places and in the same
// font, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "bench/startup/first_paint.h"

int main(int argc, char** argv) {
  // Must come before the application object, which reads it while starting. With scaling off, the
  // coordinates below are device pixels.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  // Needs the application object, on which it installs its event filter, and must exist before the
  // event loop delivers the first paint.
  const FirstPaint watcher;
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  // A size in pixels, unlike one in points, does not change with the screen's resolution setting.
  font.setPixelSize(11);
  window.setFont(font);

  const char* const labels[] = {"Damage dealt", "Reload time", "Hit chance"};
  const int columns[] = {80, 208, 344};
  for (int c = 0; c < 3; ++c) {
    (new QLabel(QString::fromLatin1(labels[c]), &window))->move(columns[c], 32);
  }
  for (int row = 0; row < 8; ++row) {
    // Rows are 40 pixels apart: the first starts at 64, the eighth at 64 + 40 * 7 = 344.
    const int top = 64 + 40 * row;
    (new QLabel(QStringLiteral("Weapon %1").arg(row + 1), &window))->move(16, top);
    for (int c = 0; c < 3; ++c) {
      // The window is the parent of every control and deletes them all when it is destroyed at the
      // end of main.
      auto* field = new QLineEdit(QStringLiteral("0"), &window);
      field->setGeometry(columns[c], top, 97, 21);
    }
  }
  (new QLabel(QStringLiteral("Weapon output of the ship..."), &window))->move(496, 64);
  const char* const outputs[] = {"... in 1 second:", "... in 10 seconds:", "... in 30 seconds:"};
  const int outputLefts[] = {480, 472, 472};
  for (int i = 0; i < 3; ++i) {
    const int top = 120 + 48 * i;
    (new QLabel(QString::fromLatin1(outputs[i]), &window))->move(outputLefts[i], top);
    (new QLineEdit(QStringLiteral("0"), &window))->setGeometry(560, top, 89, 21);
  }
  (new QPushButton(QStringLiteral("Calculate"), &window))->setGeometry(560, 336, 97, 41);

  window.move(197, 114);
  window.resize(716, 480);
  window.show();
  // Returns once the watcher has closed the window, since closing the last window ends the event
  // loop. The peak is read after that, so it covers building and painting the window.
  const int result = QApplication::exec();
  ReportPeakMemory();
  return result;
}
