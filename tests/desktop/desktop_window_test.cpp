// The main window as assistive technology and high-resolution displays see
// it: the names a screen reader speaks, and the design scaled to 120 and 144
// pixels per inch, drawn without clipped or overlapping controls.
#include <QAccessible>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <algorithm>
#include <memory>

#include "tests/ui/form_fields.h"
#include "tests/ui/qt_test_main.h"
#include "ui/qt/application.h"
#include "ui/qt/unit1.h"

namespace {

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

QAccessible::Role AccessibleRole(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible != nullptr ? accessible->role() : QAccessible::NoRole;
}

QList<QWidget*> Controls(const TForm1& form) {
  return form.ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// The smallest rectangle around every pixel of area, outside the rectangles
// in others, that differs from the colour most pixels there have (the
// background).
QRect InkBounds(const QImage& image, const QRect& area, const QList<QRect>& others = {}) {
  const auto skipped = [&](int x, int y) {
    return std::any_of(others.cbegin(), others.cend(),
                       [&](const QRect& other) { return other.contains(x, y); });
  };
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (skipped(x, y)) {
        continue;
      }
      ++counts[image.pixel(x, y)];
    }
  }
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  }
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!skipped(x, y) && image.pixel(x, y) != background) {
        ink |= QRect(x, y, 1, 1);
      }
    }
  }
  return ink;
}

}  // namespace

class DesktopWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void screenReaderNames() {
    TForm1 form;
    QHash<int, QLabel*> rowHeadings;
    QHash<int, QLabel*> columnHeadings;
    for (int number = 1; number <= 11; ++number) {
      auto* label = form.findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
      (number <= 3 ? columnHeadings[label->x()] : rowHeadings[label->y()]) = label;
    }
    // An input field is named by its row's and its column's headings, in the
    // window's own words.
    for (int number = 1; number <= 24; ++number) {
      QLineEdit* field = Field(form, number);
      QVERIFY(rowHeadings.contains(field->y()) && columnHeadings.contains(field->x()));
      const QString expected = rowHeadings[field->y()]->text() + QStringLiteral(", ") +
                               columnHeadings[field->x()]->text().toLower();
      QCOMPARE(AccessibleName(field), expected);
      QCOMPARE(AccessibleRole(field), QAccessible::EditableText);
    }
    const QList<std::pair<QWidget*, QString>> others{
        {form.Edit25, QStringLiteral("Weapon output in 1 second")},
        {form.Edit26, QStringLiteral("Weapon output in 10 seconds")},
        {form.Edit27, QStringLiteral("Weapon output in 30 seconds")},
        {form.Button1, QStringLiteral("Calculate")}};
    for (const auto& [control, name] : others) {
      QCOMPARE(AccessibleName(control), name);
    }
    QCOMPARE(AccessibleRole(form.Button1), QAccessible::Button);

    // Labels are read as static text and still never take the focus.
    for (QLabel* label : form.ClientArea->findChildren<QLabel*>()) {
      QCOMPARE(AccessibleRole(label), QAccessible::StaticText);
      QCOMPARE(AccessibleName(label), label->text());
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
      QVERIFY(label->buddy() == nullptr);
    }
    // The names leave the focus cycle as it was: fields in order, then the
    // button.
    QWidget* control = form.Edit1;
    for (int step = 2; step <= 27; ++step) {
      control = control->nextInFocusChain();
      QCOMPARE(control->objectName(), QStringLiteral("Edit%1").arg(step));
    }
    QCOMPARE(control->nextInFocusChain(), form.Button1);
  }

  void desktopEntryNamesTheProgram() {
    // The taskbar finds the entry by the program's desktop file name (the
    // application id on Wayland) and by the window class on X11, which is the
    // application name.
    QFile entry(QStringLiteral(QUORVANE_PACKAGING_DIR "/%1.desktop")
                    .arg(QGuiApplication::desktopFileName()));
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    QVERIFY(
        lines.contains(QStringLiteral("StartupWMClass=") + QCoreApplication::applicationName()));
    QVERIFY(lines.contains(QStringLiteral("Icon=") + QGuiApplication::desktopFileName()));
  }

  void highResolution_data() {
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<QRect>("edit1");
    QTest::addColumn<QRect>("edit27");
    QTest::addColumn<QRect>("button1");
    QTest::addColumn<QPoint>("label16");
    // Worked by hand: each edge times the text height over 13, rounded;
    // fields as high as the text plus 8. At 120 pixels per inch Edit1's
    // left edge 80 becomes 80 * 16 / 13 = 98.46, so 98, and its right edge
    // 177 becomes 217.85, so 218: width 120.
    QTest::newRow("120 dpi") << 120 << 14 << 16 << QRect(98, 79, 120, 24)
                             << QRect(689, 266, 110, 24) << QRect(689, 414, 120, 50)
                             << QPoint(581, 266);
    // At 144: 80 * 20 / 13 = 123.08 and 177 * 20 / 13 = 272.31, width 149;
    // Button1's 560, 336, 657, 377 become 861.54, 516.92, 1010.77, 580.
    QTest::newRow("144 dpi") << 144 << 17 << 20 << QRect(123, 98, 149, 28)
                             << QRect(862, 332, 136, 28) << QRect(862, 517, 149, 63)
                             << QPoint(726, 332);
  }

  void highResolution() {
    QFETCH(int, pixelsPerInch);
    QFETCH(int, fontPixels);
    QFETCH(int, textHeight);
    QFETCH(QRect, edit1);
    QFETCH(QRect, edit27);
    QFETCH(QRect, button1);
    QFETCH(QPoint, label16);
    TForm1 form(nullptr, pixelsPerInch);
    QCOMPARE(form.font().pixelSize(), fontPixels);
    const QFontMetrics metrics(form.font());
    QCOMPARE(metrics.height(), textHeight);
    QCOMPARE(form.Edit1->geometry(), edit1);
    QCOMPARE(form.Edit27->geometry(), edit27);
    QCOMPARE(form.Button1->geometry(), button1);
    QCOMPARE(form.Label16->geometry(),
             QRect(label16, QSize(metrics.horizontalAdvance(form.Label16->text()), textHeight)));
    // The scroll range ends at the button's right and bottom edges; the
    // outer size stays.
    QCOMPARE(form.ClientArea->size(),
             QSize(button1.x() + button1.width(), button1.y() + button1.height()));
    QCOMPARE(form.size(), QSize(716, 480));

    // No two controls share a pixel.
    const QList<QWidget*> controls = Controls(form);
    for (qsizetype i = 0; i < controls.size(); ++i) {
      for (qsizetype j = i + 1; j < controls.size(); ++j) {
        QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                 qPrintable(controls[i]->objectName() + QStringLiteral(" overlaps ") +
                            controls[j]->objectName()));
      }
    }

    // The picture of the whole client area: each label's caption is drawn
    // whole, as large as the font makes it, and inside the label.
    form.ClientArea->ensurePolished();
    const QImage shot = form.ClientArea->grab().toImage();
    QCOMPARE(shot.size(), form.ClientArea->size());
    for (QLabel* label : form.ClientArea->findChildren<QLabel*>()) {
      QList<QRect> others;
      for (const QWidget* other : controls) {
        if (other != label) {
          others << other->geometry();
        }
      }
      const QRect around = label->geometry().adjusted(-3, -3, 3, 3) & shot.rect();
      const QRect ink = InkBounds(shot, around, others);
      const QRect glyphs = metrics.tightBoundingRect(label->text());
      QVERIFY2(label->geometry().contains(ink), qPrintable(label->objectName()));
      QVERIFY2(ink.width() >= glyphs.width() - 1 && ink.height() >= glyphs.height() - 1,
               qPrintable(label->objectName() + QStringLiteral(" is clipped")));
    }
    // A field's text area holds a whole line of its font, and the button's
    // face its caption with room around it.
    for (QLineEdit* field : form.ClientArea->findChildren<QLineEdit*>()) {
      QStyleOptionFrame option;
      option.initFrom(field);
      option.rect = field->rect();
      option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
      const QRect contents =
          field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
      QVERIFY2(contents.height() >= textHeight, qPrintable(field->objectName()));
      const QRect fieldInk = InkBounds(shot, field->geometry().adjusted(2, 2, -2, -2));
      QVERIFY2(fieldInk.height() >= metrics.tightBoundingRect(QStringLiteral("0")).height() - 1,
               qPrintable(field->objectName() + QStringLiteral(" text is clipped")));
    }
    QVERIFY(form.Button1->width() >=
            metrics.horizontalAdvance(form.Button1->text()) + 2 * textHeight);
    QVERIFY(form.Button1->height() >= 2 * textHeight);
  }
};

int main(int argc, char** argv) { return RunWindowTests<DesktopWindowTest>(argc, argv); }

#include "desktop_window_test.moc"
