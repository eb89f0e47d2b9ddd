// The entry function: how the main window opens, that closing it ends the
// loop, and that a failing start-up is reported. Each test function runs in a
// process of its own (see CMakeLists.txt), as the entry function runs once per
// process.
#include <QFileInfo>
#include <QHash>
#include <QTest>
#include <QTimer>
#include <functional>
#include <new>

#include "calc/errors.h"
#include "tests/ui/error_box_watcher.h"
#include "tests/ui/qt_test_main.h"
#include "ui/entry.h"
#include "ui/qt/application.h"
#include "ui/qt/unit1.h"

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

// Counts the main windows shown anywhere in the application.
class ShowCounter : public QObject {
 public:
  ShowCounter() { QCoreApplication::instance()->installEventFilter(this); }
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<TForm1*>(watched) != nullptr) {
      ++count_;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int count_ = 0;
};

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
    QCOMPARE(QuorvaneMain(*Application), 0);
    QVERIFY(checked);
  }

  void failingStartUpIsReported() {
    Application->SetInitProc([] { throw quorvane::EConvertError("Start nicht möglich"); });
    ErrorBoxWatcher watcher;
    QCOMPARE(QuorvaneMain(*Application), 0);
    QVERIFY(watcher.Seen().shown);
    // The title is not set yet: the caption is the executable's name without
    // its extension, all but its first character in lower case. CTest runs
    // this test under both names.
    const QString program = QFileInfo(QCoreApplication::arguments().constFirst()).fileName();
    const QHash<QString, QString> provisionalTitles{
        {"quorvane_startup_tests", "quorvane_startup_tests"},
        {"QuorVane_StartUp.Tests", "Quorvane_startup"},
    };
    if (!provisionalTitles.contains(program)) {
      QSKIP("run under a name whose provisional title this test does not know");
    }
    QCOMPARE(watcher.Seen().caption, provisionalTitles.value(program));
    QCOMPARE(watcher.Seen().text, QString::fromUtf8("Start nicht möglich."));
    QCOMPARE(watcher.Seen().icon, QMessageBox::Critical);
    // The main window was never created, let alone shown.
    QCOMPARE(Form1, nullptr);
    QCOMPARE(Application->MainForm(), nullptr);
  }

  // Not only the program's own errors: running out of memory at start-up is
  // reported too, and the entry still returns 0.
  void outOfMemoryAtStartUpIsReported() {
    Application->SetInitProc([] { throw std::bad_alloc(); });
    ErrorBoxWatcher watcher;
    QCOMPARE(QuorvaneMain(*Application), 0);
    QCOMPARE(watcher.Count(), 1);
    QCOMPARE(watcher.Seen().text, QStringLiteral("Zu wenig Arbeitsspeicher."));
    QCOMPARE(Form1, nullptr);
  }

  void failingWindowConstructionIsReported() {
    // A main window that cannot be built: its construction fails after the
    // controls exist.
    class BrokenForm : public TForm1 {
     public:
      BrokenForm() { throw quorvane::Exception("Fenster nicht erstellt"); }
    };
    ShowCounter shows;
    ErrorBoxWatcher watcher;
    QCOMPARE(quorvane::ui::RunMainWindow<BrokenForm>(*Application, Form1), 0);
    QVERIFY(watcher.Seen().shown);
    QCOMPARE(watcher.Seen().caption, QStringLiteral("Quorvane"));
    QCOMPARE(watcher.Seen().text, QStringLiteral("Fenster nicht erstellt."));
    QCOMPARE(Form1, nullptr);
    QCOMPARE(Application->MainForm(), nullptr);
    QCOMPARE(shows.Count(), 0);
  }
};

int main(int argc, char** argv) { return RunWindowTests<StartupTest>(argc, argv, false); }

#include "startup_test.moc"
