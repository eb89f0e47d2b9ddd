// The entry function: how the main window opens for each show command, that
// closing it ends the loop, and that a failing start-up is reported. Each
// test function runs in a process of its own (see CMakeLists.txt), as the
// entry function runs once per process.
#include <QTest>
#include <QTimer>
#include <functional>

#include "calc/errors.h"
#include "tests/ui/error_box_watcher.h"
#include "ui/application.h"
#include "ui/unit1.h"

namespace {

// Runs check once the main window is up, then closes it as the user would.
void WhenShown(std::function<void()> check) {
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, check = std::move(check)] {
    if (Form1 == nullptr || !Form1->isVisible()) {
      return;
    }
    timer->stop();
    timer->deleteLater();
    check();
    Form1->close();
  });
  timer->start();
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void showDefault() {
    bool checked = false;
    WhenShown([&] {
      checked = true;
      QCOMPARE(Application->MainForm(), Form1);
      QCOMPARE(Application->Title(), QStringLiteral("Quorvane"));
      QCOMPARE(Form1->windowTitle(), QStringLiteral("Weapon Quorvane"));
      QCOMPARE(Form1->windowState(), Qt::WindowNoState);
      QTRY_COMPARE(Form1->frameGeometry(), QRect(197, 114, 716, 480));
      QVERIFY(!QGuiApplication::windowIcon().isNull());
      QCOMPARE(QGuiApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
      // Qt adds no application name to the caption.
      QCOMPARE(Form1->windowHandle()->title(), QStringLiteral("Weapon Quorvane"));
    });
    QCOMPARE(QuorvaneMain(*Application, kShowDefault), 0);
    QVERIFY(checked);
  }

  void showMaximized() {
    bool checked = false;
    WhenShown([&] {
      checked = true;
      QVERIFY(Form1->isMaximized());
      // Controls keep their design positions; the rest is empty.
      QCOMPARE(Form1->Button1->mapTo(Form1, QPoint(0, 0)), QPoint(560, 336));
    });
    QCOMPARE(QuorvaneMain(*Application, kShowMaximized), 0);
    QVERIFY(checked);
  }

  void showMinimizedWithoutActivating() {
    bool checked = false;
    WhenShown([&] {
      checked = true;
      QVERIFY(Form1->isMinimized());
      // Restoring shows the window in its normal state.
      Form1->setWindowState(Form1->windowState() & ~Qt::WindowMinimized);
      QTRY_COMPARE(Form1->windowState(), Qt::WindowNoState);
      QTRY_COMPARE(Form1->frameGeometry(), QRect(197, 114, 716, 480));
    });
    QCOMPARE(QuorvaneMain(*Application, kShowMinNoActive), 0);
    QVERIFY(checked);
  }

  void failingStartUpIsReported() {
    Application->SetInitProc([] { throw quorvane::EConvertError("Start nicht möglich"); });
    ErrorBoxWatcher watcher;
    QCOMPARE(QuorvaneMain(*Application, kShowDefault), 0);
    QVERIFY(watcher.Seen().shown);
    // The title is not set yet: the caption is the executable's name, all
    // but its first character in lower case.
    QCOMPARE(watcher.Seen().caption, QStringLiteral("quorvane_startup_tests"));
    QCOMPARE(watcher.Seen().text, QString::fromUtf8("Start nicht möglich."));
    QCOMPARE(watcher.Seen().icon, QMessageBox::Critical);
    // The main window was never created, let alone shown.
    QCOMPARE(Form1, nullptr);
    QCOMPARE(Application->MainForm(), nullptr);
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  StartupTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
