// Whatever is typed or pasted into a field: a megabyte, markup, control
// characters, bytes that are not UTF-8, right-to-left text. The calculation
// ends in a usable error box, nothing that was typed is lost and the window
// goes on working.
#include <QClipboard>
#include <QFontMetrics>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>

#include "tests/ui/error_box_watcher.h"
#include "tests/ui/form_fields.h"
#include "tests/ui/qt_test_main.h"
#include "ui/qt/application.h"
#include "ui/qt/error_box.h"
#include "ui/qt/unit1.h"
#include "ui/report_fitting.h"

namespace {

// How much of a message the error box shows.
enum Shown { kWhole, kShortened, kEither };

QString NotANumber(const QString& text) {
  return QStringLiteral("'") + text + QString::fromUtf8("' ist kein gültiger Gleitkommawert.");
}

// The controls that would reorder the text around them; the box shows each
// as a mark of 8 characters, "<U+202E>".
const QString kBidirectionalControls =
    QStringLiteral("\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069");

}  // namespace

Q_DECLARE_METATYPE(Shown)

class HostileInputTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;

  // Pastes mimeData into Edit1 with Ctrl+V over its selected text.
  void PasteIntoEdit1(QMimeData* mimeData) {
    QGuiApplication::clipboard()->setMimeData(mimeData);
    QTest::mouseClick(form_->Edit1, Qt::LeftButton);
    QTest::keyClick(form_->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form_->Edit1, Qt::Key_V, Qt::ControlModifier);
  }

  // Presses "Calculate" and checks the box that must come up: whole message
  // behind Ctrl+C, a shown text that fits on the screen, one working OK
  // button; then that nothing changed and the next press works. shown
  // receives the text the box showed.
  void ExpectReportFor(const QString& fieldText, QString& shown) {
    const QStringList before = AllTexts(*form_);
    QString copied;
    QRect boxFrame;
    QRect screenArea;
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
    // Only the box's own line breaks break the text; control characters show
    // as symbols, bidirectional controls as marks.
    for (const QChar c : shown) {
      QVERIFY(c == u'\n' || (c.unicode() >= 0x20 && !kBidirectionalControls.contains(c)));
    }

    QCOMPARE(AllTexts(*form_), before);
    QTRY_COMPARE(QApplication::focusWidget(), form_->Button1);
    form_->Edit1->setText(QStringLiteral("100"));
    form_->Edit2->setText(QStringLiteral("2"));
    form_->Edit3->setText(QStringLiteral("0.75"));
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QCOMPARE(form_->Edit27->text(), QStringLiteral("1125"));
  }

  // Whether shown is text broken into lines, nothing left out.
  static bool ShownWhole(const QString& shown, const QString& text) {
    return QString(shown).remove(u'\n') == text;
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
    QString shown;
    ExpectReportFor(pasted, shown);
    qsizetype marks = 0;
    for (const QChar c : pasted) marks += kBidirectionalControls.contains(c) ? 1 : 0;
    QCOMPARE(QString(shown).remove(u'\n').size(), NotANumber(pasted).size() + 7 * marks);
    if (marks > 0) QVERIFY(shown.contains(QStringLiteral("'<U+202E>5.1<U+202C>' ist")));
  }

  // A message that fits on the screen when wrapped is shown whole, wrapped;
  // only one that would not is shortened in the middle.
  void longMessagesWrapBeforeTheyAreShortened_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Shown>("expected");
    QTest::newRow("200 characters in words") << QStringLiteral("12345678x ").repeated(20) << kWhole;
    QTest::newRow("200 characters, one word") << QStringLiteral("x").repeated(200) << kWhole;
    // Whether 2,000 characters fit depends on the screen.
    QTest::newRow("2,000 characters") << QStringLiteral("12,5 + 3 = ?").repeated(170) << kEither;
    QTest::newRow("20,000 characters")
        << QStringLiteral("12,5 + 3 = ?").repeated(1700) << kShortened;
  }

  void longMessagesWrapBeforeTheyAreShortened() {
    QFETCH(QString, text);
    QFETCH(Shown, expected);
    form_->Edit1->setText(text);
    QString shown;
    ExpectReportFor(text, shown);
    // Wrapped on several lines, not cut on one.
    QVERIFY(shown.count(u'\n') >= 2);
    const QString report = NotANumber(text);
    const bool whole = ShownWhole(shown, report);
    if (expected != kEither) {
      QCOMPARE(whole, expected == kWhole);
    }
    if (!whole) {
      // Shortened in the middle: both ends stay.
      QVERIFY(shown.contains(QStringLiteral("\n\u2026\n")));
      const QString unbroken = QString(shown).remove(u'\n');
      QVERIFY(unbroken.startsWith(report.left(20)));
      QVERIFY(unbroken.endsWith(report.right(20)));
    }
  }

  // The box fits the report by the shared rule, in its own font and within
  // its largest text block: control characters as symbols, wrapped, and the
  // middle shortened.
  void boxShowsTheSharedFitting() {
    const QString text = QString::fromUtf8("12,5\t+ 3\n= ?\0 ", 14).repeated(1700);
    const std::string report = NotANumber(text).toStdString();
    const TErrorBox box(QStringLiteral("Quorvane"), report);
    const QFontMetrics metrics(box.font());
    const std::string fitted = quorvane::ui::FitReportText(
        report, box.MaxTextSize().width(), box.MaxTextSize().height() / metrics.lineSpacing(),
        [&](char32_t c) { return metrics.horizontalAdvance(QString::fromUcs4(&c, 1)); },
        quorvane::ui::ControlCharacters::kAsSymbols);
    QCOMPARE(box.text(), QString::fromStdString(fitted));
    QVERIFY(box.text().contains(QString::fromUtf8("5␉+ 3␊= ?␀")));
    QVERIFY(box.text().contains(QStringLiteral("\n\u2026\n")));
    QCOMPARE(box.FullText(), QString::fromStdString(report));
  }

  void tenMegabytesPasted() {
    const QString huge(10 << 20, u'7');
    auto* mimeData = new QMimeData;
    mimeData->setText(huge);
    PasteIntoEdit1(mimeData);
    QCOMPARE(form_->Edit1->text().size(), huge.size());
    // The field still draws its text at the caret's end: the digits' pixels
    // stand out against the field's background.
    QTest::keyClick(form_->Edit1, Qt::Key_End);
    const QImage image = form_->Edit1->grab().toImage();
    int textPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        textPixels += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
      }
    }
    // The border is light; dozens of dark pixels are the digits.
    QVERIFY2(textPixels > 40, qPrintable(QString::number(textPixels)));
    QString shown;
    ExpectReportFor(huge, shown);
    QVERIFY(!ShownWhole(shown, NotANumber(huge)));
    QVERIFY(shown.size() < 20000);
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
    QString shown;
    ExpectReportFor(huge, shown);
    QVERIFY(!ShownWhole(shown, NotANumber(huge)));
  }
};

int main(int argc, char** argv) { return RunWindowTests<HostileInputTest>(argc, argv); }
#include "hostile_input_test.moc"
