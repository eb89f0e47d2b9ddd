// The main window driven through real key and mouse events: its design, the
// focus and keys, the calculation and the error report.
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <new>
#include <stdexcept>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "tests/ui/error_box_watcher.h"
#include "tests/ui/form_fields.h"
#include "tests/ui/qt_test_main.h"
#include "ui/qt/application.h"
#include "ui/qt/unit1.h"

namespace {

// Drives a real TForm1 through Qt Test: init() builds and shows a new form before each test row
// and cleanup() destroys it, so no row meets texts, focus or scrolling left by another. A test
// fills input fields, sends keys to the window or clicks to a window or widget, then compares the
// output texts, the focus and the scroll position. Many tests take their cases from a matching
// _data() slot, which Qt Test runs first. An ErrorBoxWatcher is created before the action that may
// raise an error and is read after it, since the box comes and goes within that action.
QWidget* FocusWidget() { return QApplication::focusWidget(); }

// The kinds of error an event handler may let out.
enum class Raised { kAbort, kOverflow, kOutOfMemory, kStandard, kUnknown };

// Turns a plain enumerator into a real throw, so that a data row can name an error and the test
// can raise it later, inside the handler being tested.
[[noreturn]] void Raise(Raised raised) {
  switch (raised) {
    case Raised::kAbort:
      throw quorvane::EAbort("Abbruch");
    case Raised::kOverflow:
      throw quorvane::EOverflow("Gleitkommaüberlauf");
    case Raised::kOutOfMemory:
      // This is a std::exception too, but its row expects a text of its own, so the reporting code
      // has to tell it apart from the general case.
      throw std::bad_alloc();
    case Raised::kStandard:
      throw std::runtime_error("Datei fehlt");
    case Raised::kUnknown:
      // An int has no base class and no message, so nothing but a catch-all handler can stop it.
      throw 42;
  }
  // Reached just by a value outside the enumerators. A [[noreturn]] function must not run off its
  // end, as that is undefined behaviour.
  throw 0;
}

}  // namespace

// Lets QFETCH and addColumn carry a Raised. The macro has to stand at global scope, after the enum
// and before its first use in a test table.
Q_DECLARE_METATYPE(Raised)

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Replaced by init() and destroyed by cleanup() around each row, so a control pointer must not
  // be kept from one row to the next.
  std::unique_ptr<TForm1> form_;

  // Numbers run from 1 to 27, with the outputs at 25 to 27. The leading :: is needed because this
  // member hides the free function of the same name.
  QLineEdit* Field(int number) const { return ::Field(*form_, number); }

  // Keys go to the window as the window system delivers them: to the
  // focused control.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sending to the QWindow leaves the choice of the receiver to Qt, which is what the focus
    // tests need. windowHandle() is null until the native window exists, so show() must have run.
    QTest::keyClick(form_->windowHandle(), key, modifiers);
  }

  // Fills the first weapon and leaves the other seven at "0", which add nothing. With 100, 2 and
  // 0.75 the output is 100 / 2 * 0.75 = 37.5 in one second, hence 375 in ten and 1125 in thirty.
  // The hit chance is a plain factor: 75 multiplies by 75. Any text is accepted here, also one
  // that is not a number.
  void SetWeapon1(const QString& damage, const QString& reload, const QString& hit) {
    form_->Edit1->setText(damage);
    form_->Edit2->setText(reload);
    form_->Edit3->setText(hit);
  }

  // Takes the first scroll area found below the form, so it relies on the form having one that
  // holds the controls.
  QScrollArea* ScrollBox() const { return form_->findChild<QScrollArea*>(); }

  // Whether the whole control lies in the visible part of the client area.
  bool InView(QWidget* control) const {
    // Mapping to the viewport already includes the current scroll offset. The viewport is used
    // rather than the scroll area because the scroll bars take their space from it.
    const QRect bounds(control->mapTo(ScrollBox()->viewport(), QPoint(0, 0)), control->size());
    return ScrollBox()->viewport()->rect().contains(bounds);
  }

  QPoint ScrollPosition() const {
    return {ScrollBox()->horizontalScrollBar()->value(), ScrollBox()->verticalScrollBar()->value()};
  }

  // Gives the window a client area smaller than the controls' extent.
  void ShrinkTo(const QSize& clientSize) {
    // The size has to be below 657 by 377, the extent of the controls, in both directions;
    // otherwise one of the bars never shows and the wait runs out.
    form_->resize(clientSize);
    QTRY_VERIFY(ScrollBox()->verticalScrollBar()->isVisible());
    QTRY_VERIFY(ScrollBox()->horizontalScrollBar()->isVisible());
  }

  // Listed as one second, ten seconds and thirty seconds, so expected lists have the ratio 1 : 10
  // : 30.
  QStringList Outputs() const {
    return {form_->Edit25->text(), form_->Edit26->text(), form_->Edit27->text()};
  }

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    // Focus and key delivery depend on the window being active, so nothing may be sent before this
    // wait has succeeded.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // Focus arrives through the event loop after activation, so it is polled, not read once.
    QTRY_VERIFY(form_->Edit1->hasFocus());
    // The outer size is fitted once the frame is known.
    QTRY_COMPARE(form_->frameGeometry(), QRect(197, 114, 716, 480));
  }

  void cleanup() { form_.reset(); }

  void windowDesign() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Weapon Quorvane"));
    QCOMPARE(form_->backgroundRole(), QPalette::Button);
    QVERIFY(form_->autoFillBackground());

    const QFont font = form_->font();
    // QFontInfo tells which face is really in use, while QFont merely repeats the one asked for. A
    // missing face fails here and not as a puzzling label width elsewhere.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans Condensed"));
    QCOMPARE(font.pixelSize(), 11);
    // The label rows in controlGeometry_data expect this same height of 13.
    QCOMPARE(QFontMetrics(font).height(), 13);

    for (int i = 1; i <= 27; ++i) {
      QLineEdit* field = Field(i);
      QCOMPARE(field->text(), QStringLiteral("0"));
      QCOMPARE(field->backgroundRole(), QPalette::Base);
      // Holds for the outputs 25 to 27 as well; outputFieldsTakeTyping types into them.
      QVERIFY(!field->isReadOnly());
      QCOMPARE(field->echoMode(), QLineEdit::Normal);
      QCOMPARE(field->font(), font);
    }
    // The window opens with Edit1's "0" selected, so typing replaces it.
    QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
    // The button turns into the default button when it gets the focus, and at the start Edit1 has
    // it. keysThatCalculate checks the other state.
    QVERIFY(!form_->Button1->isDefault());
    // A scroll area that accepted focus could add a stop to the Tab cycle of 28 controls and
    // handle arrow keys itself.
    QVERIFY(form_->findChild<QScrollArea*>()->focusPolicy() == Qt::NoFocus);
  }

  void controlGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // Fields and the button at their full design geometry.
    const int lefts[] = {80, 208, 344};
    for (int row = 1; row <= 8; ++row) {
      for (int column = 1; column <= 3; ++column) {
        // Numbers the fields row by row. Row 2, column 3 gives k = 3 * 1 + 3 = 6, so Edit6 is
        // expected at left 344 and top 64 + 40 = 104.
        const int k = 3 * (row - 1) + column;
        const QString name = QStringLiteral("Edit%1").arg(k);
        QTest::newRow(qPrintable(name))
            << name << QRect(lefts[column - 1], 64 + 40 * (row - 1), 97, 21) << "0";
      }
    }
    QTest::newRow("Edit25") << "Edit25" << QRect(560, 120, 89, 21) << "0";
    QTest::newRow("Edit26") << "Edit26" << QRect(560, 168, 89, 21) << "0";
    QTest::newRow("Edit27") << "Edit27" << QRect(560, 216, 89, 21) << "0";
    QTest::newRow("Button1") << "Button1" << QRect(560, 336, 97, 41) << "Calculate";
    // Labels: position and height; their widths follow from the face.
    const struct {
      const char* name;
      int left, top;
      const char* caption;
    } labels[] = {
        {"Label1", 80, 32, "Damage dealt"},
        {"Label2", 208, 32, "Reload time"},
        {"Label3", 344, 32, "Hit chance"},
        {"Label4", 16, 64, "Weapon 1"},
        {"Label11", 16, 344, "Weapon 8"},
        {"Label13", 496, 64, "Weapon output of the ship..."},
        {"Label14", 480, 120, "... in 1 second:"},
        {"Label15", 472, 168, "... in 10 seconds:"},
        {"Label16", 472, 216, "... in 30 seconds:"},
    };
    for (const auto& label : labels) {
      // The width of -1 is a placeholder: for a label, controlGeometry works out the expected
      // width from the font and never reads this one.
      QTest::newRow(label.name) << label.name << QRect(label.left, label.top, -1, 13)
                                << label.caption;
    }
    // The captions of weapons 2 to 7 belong to Label5 to Label10, three numbers ahead. Weapon 2 is
    // Label5 at top 104 and weapon 7 is Label10 at top 304.
    for (int n = 2; n <= 7; ++n) {
      const QString name = QStringLiteral("Label%1").arg(n + 3);
      QTest::newRow(qPrintable(name))
          << name << QRect(16, 64 + 40 * (n - 1), -1, 13) << QStringLiteral("Weapon %1").arg(n);
    }
  }

  void controlGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // The search goes by object name through all levels below the form, so a control has to carry
    // its member name as its object name.
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    // Positions count from the client area's top-left corner.
    const QRect actual(control->mapTo(form_.get(), QPoint(0, 0)), control->size());
    QCOMPARE(actual.topLeft(), geometry.topLeft());
    QCOMPARE(actual.height(), geometry.height());
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), text);
      // The label must be as wide as its text in its own font, neither cut off nor padded.
      QCOMPARE(actual.width(), label->fontMetrics().horizontalAdvance(text));
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
      // No label runs into the control to its right.
      QVERIFY(actual.right() < 560 || actual.left() >= 496);
    } else {
      QCOMPARE(actual.width(), geometry.width());
      // Reading the property by name works for a line edit and a push button alike, so the two
      // need no separate branches.
      QCOMPARE(control->property("text").toString(), text);
    }
    QVERIFY(control->isVisible() && control->isEnabled());
    QVERIFY(control->toolTip().isEmpty());
  }

  void scrollBarsAndFixedPositions_data() {
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("design size") << QSize(716, 480) << false << false;
    // Button1 reaches furthest in both directions: 560 + 97 = 657 and 336 + 41 = 377. This is
    // therefore the smallest client area without a bar.
    QTest::newRow("exactly the range") << QSize(657, 377) << false << false;
    // The height leaves 420 - 377 = 43 pixels to spare. That room has to exceed the thickness of
    // the horizontal bar, or the bar would make the vertical one appear too. The next row does the
    // same for the width.
    QTest::newRow("one pixel narrower") << QSize(656, 420) << true << false;
    QTest::newRow("one pixel lower") << QSize(700, 376) << false << true;
    QTest::newRow("smaller both ways") << QSize(400, 300) << true << true;
    QTest::newRow("maximised size") << QSize(1280, 1000) << false << false;
  }

  void scrollBarsAndFixedPositions() {
    QFETCH(QSize, clientSize);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    auto* scrollBox = form_->findChild<QScrollArea*>();
    form_->resize(clientSize);
    // The scroll area fills the whole client area. Waiting for its new size first keeps the bar
    // checks from passing on the old layout.
    QTRY_COMPARE(scrollBox->size(), clientSize);
    QTRY_COMPARE(scrollBox->horizontalScrollBar()->isVisible(), horizontal);
    QTRY_COMPARE(scrollBox->verticalScrollBar()->isVisible(), vertical);
    // Resizing moves no control.
    QCOMPARE(form_->Edit1->mapTo(form_.get(), QPoint(0, 0)), QPoint(80, 64));
    QCOMPARE(form_->Button1->mapTo(form_.get(), QPoint(0, 0)), QPoint(560, 336));
    QCOMPARE(form_->Button1->size(), QSize(97, 41));
  }

  void focusScrollsTheControlIntoView() {
    // Button1 begins at (560, 336), outside this area in both directions, so bringing it into view
    // takes both scroll bars.
    ShrinkTo(QSize(400, 300));
    QVERIFY(!InView(form_->Button1));
    // Shift+Tab on Edit1, the first stop, wraps round to the button, the last one.
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(FocusWidget(), form_->Button1);
    QVERIFY(InView(form_->Button1));
    // Wraps forward again, which has to scroll all the way back to the top left.
    Key(Qt::Key_Tab);
    QCOMPARE(FocusWidget(), form_->Edit1);
    QVERIFY(InView(form_->Edit1));
    // The button's arrow keys bring the control they move to into view too.
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    Key(Qt::Key_Left);
    QCOMPARE(FocusWidget(), form_->Edit27);
    QVERIFY(InView(form_->Edit27));
  }

  void clickIntoAHalfHiddenFieldScrollsItIntoView() {
    // Edit3 covers 344 to 441 across, so a client width of 400 cuts it off on the right while its
    // left part can still be clicked.
    ShrinkTo(QSize(400, 250));
    form_->Edit3->setText(QStringLiteral("12345"));
    QVERIFY(!InView(form_->Edit3));
    // Edit3 starts at 344; the viewport ends short of its right edge.
    const QPoint visiblePart = form_->Edit3->mapTo(form_.get(), QPoint(20, 10));
    // Makes sure the click below can reach the field; a point under a scroll bar or outside the
    // viewport would test something else.
    QVERIFY(ScrollBox()->viewport()->rect().contains(
        ScrollBox()->viewport()->mapFrom(form_.get(), visiblePart)));
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, Qt::NoModifier, visiblePart);
    QCOMPARE(FocusWidget(), form_->Edit3);
    QVERIFY(InView(form_->Edit3));
    // The click still placed the caret where it was made, selecting nothing.
    QVERIFY(!form_->Edit3->hasSelectedText());
    // "12345" has five characters, so 5 would mean the end of the text. The click was 20 pixels
    // into the field, and the scrolling that follows must not move the caret or count as dragging.
    QVERIFY(form_->Edit3->cursorPosition() < 5);
  }

  void clickOnAHalfHiddenButton_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<bool>("reported");
    QTest::newRow("calculates") << "100" << QStringList{"37.5", "375", "1125"} << false;
    // The outputs keep their initial "0" because an input that is not a number stops the
    // calculation before it writes anything.
    QTest::newRow("error report") << "abc" << QStringList{"0", "0", "0"} << true;
  }

  void clickOnAHalfHiddenButton() {
    QFETCH(QString, damage);
    QFETCH(QStringList, outputs);
    QFETCH(bool, reported);
    SetWeapon1(damage, "2", "0.75");
    // Leaves just the top left corner of the button visible, as it spans 560 to 657 across and 336
    // to 377 down. The point 8 pixels in, at (568, 344), can still be hit beside the bars.
    ShrinkTo(QSize(600, 370));
    QVERIFY(!InView(form_->Button1));
    ErrorBoxWatcher watcher;
    // The press lands on the visible corner and takes effect there; then the
    // button, which has the focus, comes into view, also when the focus
    // comes back to it from the error report.
    const QPoint corner = form_->Button1->mapTo(form_.get(), QPoint(8, 8));
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, Qt::NoModifier, corner);
    QCOMPARE(Outputs(), outputs);
    QCOMPARE(watcher.Seen().shown, reported);
    // Polled because the focus may come back from the closed box through later events.
    QTRY_COMPARE(FocusWidget(), form_->Button1);
    QTRY_VERIFY(InView(form_->Button1));
  }

  void keysInAFieldNeverScrollTheWindow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const struct {
      const char* name;
      Qt::Key key;
    } keys[] = {{"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
                {"Home", Qt::Key_Home},     {"End", Qt::Key_End}};
    const struct {
      const char* name;
      Qt::KeyboardModifiers modifiers;
    } held[] = {{"", Qt::NoModifier},
                {"Shift+", Qt::ShiftModifier},
                {"Ctrl+", Qt::ControlModifier},
                {"Alt+", Qt::AltModifier}};
    for (const auto& modifier : held) {
      for (const auto& key : keys) {
        // Gives 4 * 8 = 32 rows with names such as "Shift+PageUp". Key and modifiers travel as int
        // and are cast back in the test.
        QTest::addRow("%s%s", modifier.name, key.name) << int(key.key) << int(modifier.modifiers);
      }
    }
  }

  void keysInAFieldNeverScrollTheWindow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ShrinkTo(QSize(400, 250));
    // Edit14 lies in the middle of the grid, so the window could scroll any
    // way from there.
    for (int i = 1; i < 14; ++i) {
      Key(Qt::Key_Tab);
    }
    QCOMPARE(FocusWidget(), form_->Edit14);
    form_->Edit14->setText(QStringLiteral("1234"));
    form_->Edit14->setCursorPosition(2);
    const QPoint before = ScrollPosition();
    // Edit14 ends at 224 + 21 = 245, below what the horizontal bar leaves of the 250 pixels, so
    // the focus has scrolled the window down. At offset 0 an unwanted scroll upwards could not be
    // noticed.
    QVERIFY(before.y() > 0);
    // From position 2 in "1234", five presses push the caret beyond either end. A key the field
    // has no more use for is the one that could be passed on to the scroll area.
    for (int i = 0; i < 5; ++i) {
      Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QCOMPARE(ScrollPosition(), before);
    QCOMPARE(FocusWidget(), form_->Edit14);
    QVERIFY(InView(form_->Edit14));
  }

  void tabCyclesThroughFieldsAndButton() {
    QList<QWidget*> order;
    for (int i = 1; i <= 27; ++i) {
      order << Field(i);
    }
    // The list now has 28 entries, index 0 for Edit1 to index 27 for the button.
    order << form_->Button1;

    for (int step = 1; step <= 28; ++step) {
      Key(Qt::Key_Tab);
      // The focus starts on index 0, so step 1 expects Edit2, step 27 the button, and step 28
      // wraps to index 0.
      QWidget* expected = order[step % 28];
      QCOMPARE(FocusWidget(), expected);
      if (auto* field = qobject_cast<QLineEdit*>(expected)) {
        // Tab selects the whole text of the field it enters, unlike a click, which just places the
        // caret.
        QCOMPARE(field->selectedText(), field->text());
      }
    }
    for (int step = 1; step <= 28; ++step) {
      Key(Qt::Key_Tab, Qt::ShiftModifier);
      // Step 1 expects index 27, the button, and step 28 expects (28 - 28) % 28 = 0, Edit1 again.
      QCOMPARE(FocusWidget(), order[(28 - step) % 28]);
    }
    // Ctrl+Tab is not a focus key.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(FocusWidget(), form_->Edit1);
  }

  void arrowKeysOnTheButtonMoveTheFocus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << "Edit27";
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << "Edit27";
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << "Edit1";
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << "Edit1";
    // With Alt held an arrow key is no longer a focus key, so the focus stays where it is.
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << "Button1";
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << "Button1";
  }

  void arrowKeysOnTheButtonMoveTheFocus() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(FocusWidget(), form_->Button1);
    Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(FocusWidget()->objectName(), expected);
  }

  void keysThatCalculate_data() {
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("calculates");
    QTest::newRow("Enter on the button") << true << int(Qt::Key_Return) << 0 << true;
    // The keypad key has its own key code and also carries KeypadModifier, so a handler that
    // insisted on no modifiers at all would miss it.
    QTest::newRow("keypad Enter on the button")
        << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space on the button") << true << int(Qt::Key_Space) << 0 << true;
    QTest::newRow("Shift+Enter on the button")
        << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Enter on the button")
        << true << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Enter on the button")
        << true << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
    QTest::newRow("Esc on the button") << true << int(Qt::Key_Escape) << 0 << false;
    // While a field has the focus the button is not the default button, so Enter has nothing to
    // trigger.
    QTest::newRow("Enter in a field") << false << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("keypad Enter in a field")
        << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("Esc in a field") << false << int(Qt::Key_Escape) << 0 << false;
  }

  void keysThatCalculate() {
    QFETCH(bool, onButton);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, calculates);
    // Set in all rows, so that a key that calculates by mistake shows up as outputs other than
    // "0".
    SetWeapon1("100", "2", "0.75");
    if (onButton) {
      Key(Qt::Key_Tab, Qt::ShiftModifier);
      QVERIFY(form_->Button1->hasFocus());
      // The focused button is drawn as the default button.
      QVERIFY(form_->Button1->isDefault());
    }
    Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QStringList expected =
        calculates ? QStringList{"37.5", "375", "1125"} : QStringList{"0", "0", "0"};
    QCOMPARE(Outputs(), expected);
    // Esc in particular must not close the window.
    QCOMPARE(form_->isVisible(), true);
  }

  void typingAndClickingCalculate() {
    // Typing replaces the selected "0"; Tab moves on and selects the next.
    QTest::keyClicks(form_->Edit1, QStringLiteral("100"));
    Key(Qt::Key_Tab);
    QTest::keyClicks(form_->Edit2, QStringLiteral("2"));
    Key(Qt::Key_Tab);
    QTest::keyClicks(form_->Edit3, QStringLiteral("0.75"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("100"));
    QCOMPARE(form_->Edit3->text(), QStringLiteral("0.75"));

    QVERIFY(!form_->Button1->isDefault());
    // Sent to the widget without a position, so it lands in the middle of the button.
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(form_->Edit25->text(), QStringLiteral("37.5"));
    QCOMPARE(form_->Edit26->text(), QStringLiteral("375"));
    QCOMPARE(form_->Edit27->text(), QStringLiteral("1125"));
    // The press moved the focus to the button, so Enter calculates again.
    QCOMPARE(FocusWidget(), form_->Button1);
    QVERIFY(form_->Button1->isDefault());
    form_->Edit3->setText(QStringLiteral("1"));
    Key(Qt::Key_Return);
    // With a hit chance of 1 the result is 100 / 2 * 1 = 50. The changed value proves that Enter
    // calculated anew.
    QCOMPARE(form_->Edit25->text(), QStringLiteral("50"));

    // Text typed into an output field is never read and gets replaced.
    form_->Edit26->setText(QStringLiteral("typed"));
    Key(Qt::Key_Space);
    QCOMPARE(form_->Edit26->text(), QStringLiteral("500"));
  }

  void clickPlacesTheCaretWithoutSelecting() {
    form_->Edit5->setText(QStringLiteral("12345"));
    // 80 pixels into a field 97 wide lies to the right of the five digits, so the caret is
    // expected after the last one.
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      form_->Edit5->mapTo(form_.get(), QPoint(80, 10)));
    QCOMPARE(FocusWidget(), form_->Edit5);
    QVERIFY(!form_->Edit5->hasSelectedText());
    QCOMPARE(form_->Edit5->cursorPosition(), 5);

    // Back from another window, the field has the selection it was left with.
    form_->Edit5->setSelection(1, 2);
    const QColor highlight = form_->Edit5->palette().color(QPalette::Active, QPalette::Highlight);
    // Renders the field and looks for one pixel of exactly the highlight colour, because
    // selectedText() does not tell whether a selection is painted.
    const auto showsHighlight = [&] {
      const QImage image = form_->Edit5->grab().toImage();
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (image.pixelColor(x, y) == highlight) {
            return true;
          }
        }
      }
      return false;
    };
    // Shows that the search does find a painted selection; without this the negative check further
    // down would prove nothing.
    QVERIFY(showsHighlight());
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The selection shows only while the field has the focus.
    QVERIFY(!showsHighlight());
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(FocusWidget(), form_->Edit5);
    // setSelection(1, 2) chose two characters from index 1 of "12345". Getting "23" back shows
    // that activation does not select the whole text as Tab does.
    QCOMPARE(form_->Edit5->selectedText(), QStringLiteral("23"));

    // A field takes text of any length.
    const QString longText(40000, u'7');
    // QLineEdit cuts text at 32767 characters by default, so 40000 characters survive just when
    // the field's limit has been raised.
    form_->Edit5->setText(longText);
    QCOMPARE(form_->Edit5->text(), longText);
  }

  void pressReleasedOutsideTheButtonDoesNotCalculate() {
    SetWeapon1("100", "2", "0.75");
    QTest::mousePress(form_->Button1, Qt::LeftButton);
    QCOMPARE(FocusWidget(), form_->Button1);
    // The pointer leaves the button while it is held down, so the release must not count as a
    // click.
    QTest::mouseMove(form_->Button1, QPoint(-30, -30));
    QTest::mouseRelease(form_->Button1, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
    QCOMPARE(Outputs(), (QStringList{"0", "0", "0"}));
  }

  void outputFieldsTakeTyping() {
    for (QLineEdit* output : {form_->Edit25, form_->Edit26, form_->Edit27}) {
      QTest::mouseClick(output, Qt::LeftButton);
      QCOMPARE(FocusWidget(), output);
      // The click selects nothing, so the caret is moved to the end and the single "0" is deleted
      // before typing.
      Key(Qt::Key_End);
      Key(Qt::Key_Backspace);
      QTest::keyClicks(output, QStringLiteral("4.5x"));
      QCOMPARE(output->text(), QStringLiteral("4.5x"));
    }
  }

  void errorReport_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");
    QTest::newRow("not a number") << 1 << "abc"
                                  << QString::fromUtf8("'abc' ist kein gültiger Gleitkommawert.");
    QTest::newRow("markup shows literally")
        << 4 << "<b>x</b>&amp;"
        << QString::fromUtf8("'<b>x</b>&amp;' ist kein gültiger Gleitkommawert.");
    // This is a well-formed number but above the single-precision limit of about 3.4E38, so it
    // brings up a different error from text that cannot be read.
    QTest::newRow("overflow") << 2 << "1E39" << QString::fromUtf8("Gleitkommaüberlauf.");
  }

  void errorReport() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, report);
    SetWeapon1("100", "2", "0.75");
    // Three different texts, none of them a possible result here, reveal even a single output
    // written before the error.
    form_->Edit25->setText(QStringLiteral("7"));
    form_->Edit26->setText(QStringLiteral("8"));
    form_->Edit27->setText(QStringLiteral("9"));
    Field(field)->setText(text);
    const QStringList before = AllTexts(*form_);

    QString clipboard;
    // Runs while the box is open, that is, inside the mouseClick below, so what it needs from the
    // test is captured by reference.
    ErrorBoxWatcher watcher([&](TErrorBox* box) {
      // While the box is up the main window takes no input.
      QTest::keyClick(form_->windowHandle(), Qt::Key_5);
      QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        form_->Edit9->mapTo(form_.get(), QPoint(5, 5)));
      QCOMPARE(QApplication::activeModalWidget(), box);
      QTest::keyClick(box->windowHandle(), Qt::Key_C, Qt::ControlModifier);
      clipboard = QGuiApplication::clipboard()->text();
    });
    QTest::mouseClick(form_->Button1, Qt::LeftButton);

    const SeenBox& seen = watcher.Seen();
    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QStringLiteral("Quorvane"));
    // The box may wrap the text onto several lines.
    QCOMPARE(QString(seen.text).remove(u'\n'), report);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttonCount, 1);
    QVERIFY(seen.okButton);
    QCOMPARE(seen.textFormat, Qt::PlainText);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    const QString separator = QStringLiteral("---------------------------\n");
    // The copied text is compared without removing line breaks, so the wrapping done for display
    // must not get into the clipboard.
    QCOMPARE(clipboard, separator + "Quorvane\n" + separator + report + "\n" + separator +
                            "OK   \n" + separator);

    // Afterwards: no field changed, the window is active with the focus on
    // the button, and the next press calculates normally.
    QCOMPARE(AllTexts(*form_), before);
    QTRY_VERIFY(form_->isActiveWindow());
    QTRY_COMPARE(FocusWidget(), form_->Button1);
    // Resets weapon 2's damage in the row that used field 4. In the other rows SetWeapon1
    // overwrites this value at once.
    Field(field)->setText(QStringLiteral("0"));
    SetWeapon1("100", "2", "0.75");
    Key(Qt::Key_Return);
    QCOMPARE(form_->Edit25->text(), QStringLiteral("37.5"));
  }

  // The box shows the report's text by the shared rule (its cases are in the
  // rules' own tests): a full stop after "?", none after one.
  void reportTextEnding_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("report");
    QTest::newRow("question mark") << "Wie?"
                                   << "Wie?.";
    QTest::newRow("full stop") << "Ende."
                               << "Ende.";
  }

  void reportTextEnding() {
    QFETCH(QString, message);
    QFETCH(QString, report);
    ErrorBoxWatcher watcher;
    // Takes the route of a guarded handler without the form. Guard has to return normally after
    // the box, or the checks below would not be reached.
    TApplication::Guard([&] { throw quorvane::EConvertError(message.toStdString()); });
    QVERIFY(watcher.Seen().shown);
    QCOMPARE(watcher.Seen().text, report);
  }

  // Every error that leaves an event handler, the program's own or any other,
  // is reported in the box (EAbort silently), and the window goes on working.
  void errorsLeavingHandlers_data() {
    QTest::addColumn<bool>("throughNotify");
    QTest::addColumn<Raised>("raised");
    QTest::addColumn<QString>("report");
    for (const bool throughNotify : {false, true}) {
      const char* path = throughNotify ? "any event handler" : "a guarded handler";
      const auto row = [&](const char* name, Raised raised, const QString& report) {
        QTest::addRow("%s from %s", name, path) << throughNotify << raised << report;
      };
      // An empty report stands for no box at all, which is how the test reads it.
      row("EAbort", Raised::kAbort, QString());
      row("EOverflow", Raised::kOverflow, QString::fromUtf8("Gleitkommaüberlauf."));
      row("std::bad_alloc", Raised::kOutOfMemory, QStringLiteral("Zu wenig Arbeitsspeicher."));
      row("std::runtime_error", Raised::kStandard, QStringLiteral("Datei fehlt."));
      row("an int", Raised::kUnknown, QStringLiteral("Unbekannter Fehler."));
    }
  }

  void errorsLeavingHandlers() {
    QFETCH(bool, throughNotify);
    QFETCH(Raised, raised);
    QFETCH(QString, report);
    const auto raise = [raised] { Raise(raised); };
    ErrorBoxWatcher watcher;
    if (throughNotify) {
      // Throws straight out of event(), with no Guard in between. sendEvent() passes through the
      // application's notify(), so the error has to be stopped there.
      class Raiser : public QObject {
       public:
        explicit Raiser(std::function<void()> raise) : raise_(std::move(raise)) {}
        bool event(QEvent* event) override {
          if (event->type() == QEvent::User) {
            raise_();
          }
          return QObject::event(event);
        }
        std::function<void()> raise_;
      } raiser(raise);
      QEvent event(QEvent::User);
      QCoreApplication::sendEvent(&raiser, &event);
    } else {
      TApplication::Guard(raise);
    }
    QCOMPARE(watcher.Seen().shown, !report.isEmpty());
    // Counting as well as looking at the last box makes sure that one error is not reported twice.
    QCOMPARE(watcher.Count(), report.isEmpty() ? 0 : 1);
    if (!report.isEmpty()) {
      QCOMPARE(watcher.Seen().text, report);
    }
    // The window carries on.
    SetWeapon1("1", "1", "75");
    form_->Button1->setFocus();
    Key(Qt::Key_Return);
    QCOMPARE(form_->Edit27->text(), QStringLiteral("2250"));
  }

  void decimalSymbolFollowsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<char>("symbol");
    QTest::newRow("German") << "de_DE" << ',';
    QTest::newRow("English") << "en_US" << '.';
    // The symbol is a single char and cannot hold a decimal point outside ASCII, so a full stop is
    // expected in its place.
    QTest::newRow("non-ASCII decimal point") << "ar_EG" << '.';
  }

  void decimalSymbolFollowsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(char, symbol);
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    QEvent change(QEvent::LocaleChange);
    // The symbol is read after the application has been told of the change. The event is delivered
    // directly, before sendEvent() returns.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    const char read = quorvane::DecimalSymbol();
    // Restored before the comparison, because a failing QCOMPARE leaves the function and would
    // hand the foreign locale to the tests after it.
    QLocale::setDefault(previous);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QCOMPARE(read, symbol);
  }
};

int main(int argc, char** argv) { return RunWindowTests<MainWindowTest>(argc, argv); }

#include "main_window_test.moc"
