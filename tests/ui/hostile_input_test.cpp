// Whatever is typed or pasted into a field: a megabyte, markup, control
// characters, bytes that are not UTF-8, right-to-left text. The calculation
// ends in a usable error box, nothing that was typed is lost and the window
// goes on working.
#include <QClipboard>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <memory>

#include "tests/ui/error_box_watcher.h"
#include "ui/application.h"
#include "ui/unit1.h"

namespace {

QString NotANumber(const QString& text) {
  return QStringLiteral("'") + text + QString::fromUtf8("' ist kein gültiger Gleitkommawert.");
}

}  // namespace

class HostileInputTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;

  QStringList AllTexts() const {
    QStringList texts;
    for (int i = 1; i <= 27; ++i) {
      texts << form_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i))->text();
    }
    return texts;
  }

  // Pastes mimeData into Edit1 with Ctrl+V over its selected text.
  void PasteIntoEdit1(QMimeData* mimeData) {
    QGuiApplication::clipboard()->setMimeData(mimeData);
    QTest::mouseClick(form_->Edit1, Qt::LeftButton);
    QTest::keyClick(form_->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form_->Edit1, Qt::Key_V, Qt::ControlModifier);
  }

  // Presses "Calculate" and checks the box that must come up: whole message
  // behind Ctrl+C, a shown text that fits on the screen, one working OK
  // button; then that nothing changed and the next press works.
  void ExpectReportFor(const QString& fieldText) {
    const QStringList before = AllTexts();
    QString copied;
    QRect boxFrame;
    QRect screenArea;
    QString shown;
    ErrorBoxWatcher watcher([&](TErrorBox* box) {
      boxFrame = box->frameGeometry();
      screenArea = box->screen()->availableGeometry();
      shown = box->text();
      copied = box->FullText();
    });
    QTest::mouseClick(form_->Button1, Qt::LeftButton);

    QVERIFY(watcher.Seen().shown);
    QCOMPARE(watcher.Seen().caption, QStringLiteral("Quorvane"));
    QCOMPARE(watcher.Seen().textFormat, Qt::PlainText);
    QVERIFY(watcher.Seen().okButton);
    QCOMPARE(copied, NotANumber(fieldText));
    QVERIFY2(screenArea.contains(boxFrame), qPrintable(QStringLiteral("box %1x%2 at %3,%4")
                                                           .arg(boxFrame.width())
                                                           .arg(boxFrame.height())
                                                           .arg(boxFrame.x())
                                                           .arg(boxFrame.y())));
    QVERIFY(shown.size() < 1000);
    for (const QChar c : shown) QVERIFY(c.unicode() >= 0x20);

    QCOMPARE(AllTexts(), before);
    QTRY_COMPARE(QApplication::focusWidget(), form_->Button1);
    form_->Edit1->setText(QStringLiteral("100"));
    form_->Edit2->setText(QStringLiteral("2"));
    form_->Edit3->setText(QStringLiteral("0.75"));
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QCOMPARE(form_->Edit27->text(), QStringLiteral("1125"));
  }

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  void cleanup() { form_.reset(); }

  void pastedTexts_data() {
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("markup") << QByteArray("text/plain") << QByteArray("<b>x</b> &amp; &lt;");
    QTest::newRow("NUL inside") << QByteArray("text/plain")
                                << QByteArray(
                                       "1\0"
                                       "5",
                                       3);
    QTest::newRow("tab") << QByteArray("text/plain") << QByteArray("\t5");
    QTest::newRow("line breaks") << QByteArray("text/plain") << QByteArray("1\n2\r\n3\r");
    QTest::newRow("not UTF-8") << QByteArray("text/plain;charset=utf-8")
                               << QByteArray(
                                      "\xFF\xFE"
                                      "1\xC3\x28\x80");
    QTest::newRow("right to left")
        << QByteArray("text/plain")
        << QByteArray("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12 \xD9\xA1\xD9\xA2");
    QTest::newRow("bidi controls") << QByteArray("text/plain")
                                   << QByteArray(
                                          "\xE2\x80\xAE"
                                          "5.1\xE2\x80\xAC");
  }

  void pastedTexts() {
    QFETCH(QByteArray, mimeType);
    QFETCH(QByteArray, data);
    auto* mimeData = new QMimeData;
    mimeData->setData(QString::fromLatin1(mimeType), data);
    PasteIntoEdit1(mimeData);
    const QString pasted = form_->Edit1->text();
    // The field keeps what arrived, whatever it is.
    QVERIFY(!pasted.isEmpty());
    QCOMPARE(pasted, QGuiApplication::clipboard()->text());
    ExpectReportFor(pasted);
  }

  void tenMegabytesPasted() {
    const QString huge(10 << 20, u'7');
    auto* mimeData = new QMimeData;
    mimeData->setText(huge);
    PasteIntoEdit1(mimeData);
    QCOMPARE(form_->Edit1->text().size(), huge.size());
    // The field still shows its text and its caret end.
    QTest::keyClick(form_->Edit1, Qt::Key_End);
    QVERIFY(!form_->Edit1->grab().isNull());
    ExpectReportFor(huge);
    // The whole text is still there after the report.
  }

  void hugeTextWithLineBreaksAndMarkup() {
    const QString huge = QString::fromUtf8(
                             "<i>\n\t\0"
                             "1",
                             7)
                             .repeated(300000);
    auto* mimeData = new QMimeData;
    mimeData->setText(huge);
    PasteIntoEdit1(mimeData);
    QCOMPARE(form_->Edit1->text(), huge);
    ExpectReportFor(huge);
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  application.SetTitle(QStringLiteral("Quorvane"));
  HostileInputTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "hostile_input_test.moc"
