// Thousands of random key presses, clicks and pastes on the real window.
// After every press of "Calculate" the output fields hold exactly what the
// calculation gives for the current inputs, or, after an error, the texts
// they had and an error report was shown; no other action calculates, and
// nothing crashes or hangs.
//
// QUORVANE_MONKEY_SEED and QUORVANE_MONKEY_ACTIONS change the seed and the
// number of actions.
#include <QClipboard>
#include <QTest>
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "calc/weapon_output.h"
#include "tests/ui/error_box_watcher.h"
#include "tests/ui/form_fields.h"
#include "tests/ui/qt_test_main.h"
#include "ui/qt/application.h"
#include "ui/qt/unit1.h"
#include "ui/report_text.h"

namespace {

// Steers one form with a seeded random generator for the whole run. Each round first notes the
// focus, the outputs, the inputs and the number of boxes so far, then does one weighted random
// action and decides from the noted state whether it pressed the button. After a press the same
// inputs go through CalculateOutputs, whose result or error says what the window must show. The
// final counts make sure that both outcomes came up often enough. A variable that is unset or not
// a whole number leaves the default in place.
int EnvironmentNumber(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok ? value : fallback;
}

struct Stroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  // Counts from 0, so index 0 is field 1, indexes 0 to 23 are inputs and 24 to 26 outputs. The
  // form owns the widgets, and init() refills the array for each new form.
  std::array<QLineEdit*, 27> fields_{};

  // Copies the texts as UTF-8 in the order CalculateOutputs takes them, three fields to a weapon.
  std::array<std::string, 24> Inputs() const {
    std::array<std::string, 24> inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i] = fields_[i]->text().toStdString();
    return inputs;
  }

  QStringList Outputs() const {
    return {fields_[24]->text(), fields_[25]->text(), fields_[26]->text()};
  }

  // A null widget, as when nothing has the focus, matches none of the three.
  bool IsOutputField(const QWidget* widget) const {
    return widget == fields_[24] || widget == fields_[25] || widget == fields_[26];
  }

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    for (int i = 0; i < 27; ++i) {
      fields_[static_cast<std::size_t>(i)] = Field(*form_, i + 1);
    }
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  void cleanup() { form_.reset(); }

  void randomActions() {
    const int seed = EnvironmentNumber("QUORVANE_MONKEY_SEED", 20261216);
    const int actions = EnvironmentNumber("QUORVANE_MONKEY_ACTIONS", 10000);
    // The standard fixes the numbers of mt19937 but not how uniform_int_distribution uses them, so
    // a seed repeats a run with the same standard library but perhaps not with another.
    std::mt19937 random(static_cast<unsigned>(seed));
    // Returns 0 to count - 1, so it can index a list directly. The count must be at least 1.
    const auto pick = [&random](int count) {
      return std::uniform_int_distribution<int>(0, count - 1)(random);
    };

    const Stroke strokes[] = {
        {Qt::Key_0, {}},
        {Qt::Key_1, {}},
        {Qt::Key_2, {}},
        {Qt::Key_5, {}},
        {Qt::Key_9, {}},
        {Qt::Key_Period, {}},
        {Qt::Key_Comma, {}},
        {Qt::Key_E, {}},
        {Qt::Key_Minus, {}},
        {Qt::Key_Plus, {}},
        {Qt::Key_Space, {}},
        {Qt::Key_X, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_End, {}},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Return, {}},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Escape, {}},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Left, Qt::AltModifier},
    };
    // Mixes valid numbers with text that cannot be read and values at the limits: 34028235E31 is
    // 3.4028235E38, the top of single precision, and 1E39 lies above it.
    const QString pastes[] = {
        QStringLiteral("12.5"),     QStringLiteral("1E39"),
        QStringLiteral("-0"),       QStringLiteral("3"),
        QStringLiteral(" 7 "),      QStringLiteral("1e-45"),
        QStringLiteral("abc"),      QString(),
        QStringLiteral("<b>1</b>"), QStringLiteral("\t1"),
        QStringLiteral("1\n2"),     QString::fromUtf8("\xD9\xA1\xD9\xA2"),
        QStringLiteral("2E37"),     QStringLiteral("0.1"),
        QString(5000, u'9'),        QStringLiteral("34028235E31"),
    };

    const QString numbers[] = {
        QStringLiteral("0"),   QStringLiteral("1"),     QStringLiteral("2.5"),
        QStringLiteral("100"), QStringLiteral("0.75"),  QStringLiteral("-3"),
        QStringLiteral("1e3"), QStringLiteral("0.001"), QStringLiteral("1E30"),
    };

    QList<QWidget*> targets;
    for (QLineEdit* field : fields_) targets << field;
    // The labels and the bare form are there as places where a click must do nothing.
    targets << form_->Button1 << form_->Label1 << form_->Label14 << form_.get();

    // Has to outlive the loop, because any press may bring up a box. Its count keeps growing, so
    // each round compares it with the count taken before.
    ErrorBoxWatcher closer;
    int presses = 0;
    int reports = 0;
    for (int action = 0; action < actions; ++action) {
      // This has to be read before the action, since a key goes to the control that has the focus
      // at that moment and may then move it.
      QWidget* const focusBefore = QApplication::focusWidget();
      const QStringList outputsBefore = Outputs();
      const int countBefore = closer.Count();
      const std::array<std::string, 24> inputs = Inputs();

      bool press = false;
      const int kind = pick(100);
      // The limits split 100 into 40 parts keys, 25 clicks, 10 pastes, 13 typed numbers and 12
      // direct presses of the button.
      if (kind < 40) {
        const Stroke& stroke = strokes[pick(static_cast<int>(std::size(strokes)))];
        // Return counts without modifiers alone, matching the rows of keysThatCalculate. Space
        // needs no such check because the table holds it without modifiers.
        press = focusBefore == form_->Button1 &&
                ((stroke.key == Qt::Key_Return && stroke.modifiers == Qt::NoModifier) ||
                 stroke.key == Qt::Key_Space);
        QTest::keyClick(form_->windowHandle(), stroke.key, stroke.modifiers);
      } else if (kind < 65) {
        QWidget* target = targets[pick(static_cast<int>(targets.size()))];
        const QPoint where(pick(target->width()), pick(target->height()));
        // The event goes to the chosen widget itself, so a point on the form that lies over the
        // button is no press.
        press = target == form_->Button1;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, where);
      } else if (kind < 75) {
        QGuiApplication::clipboard()->setText(pastes[pick(static_cast<int>(std::size(pastes)))]);
        QTest::keyClick(form_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
      } else if (kind < 88) {
        // A number typed over a whole input field, preferring one that is
        // not a number now, keeps some presses succeeding.
        QList<QLineEdit*> invalid;
        for (std::size_t i = 0; i < 24; ++i) {
          try {
            quorvane::TextToNumber(inputs[i]);
          } catch (const quorvane::EConvertError&) {
            invalid << fields_[i];
          }
        }
        // The test for an empty list also keeps pick() from being called with 0.
        QLineEdit* field = invalid.isEmpty() ? fields_[static_cast<std::size_t>(pick(24))]
                                             : invalid[pick(static_cast<int>(invalid.size()))];
        QTest::mouseClick(field, Qt::LeftButton);
        // Selects the old text, as the click alone does not, so that the typed number replaces it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, numbers[pick(static_cast<int>(std::size(numbers)))]);
      } else {
        press = true;
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
      }

      const QString where = QStringLiteral("action %1 (seed %2)").arg(action).arg(seed);
      if (press) {
        ++presses;
        std::optional<std::array<std::string, 3>> expected;
        QString message;
        try {
          // The expected texts come from the calculation itself, so this checks how the window
          // passes texts in and out, not the arithmetic.
          expected = quorvane::CalculateOutputs(inputs);
        } catch (const quorvane::Exception& error) {
          message = QString::fromStdString(quorvane::ui::ReportText(error.Message()));
        }
        if (expected) {
          const QStringList want{QString::fromStdString((*expected)[0]),
                                 QString::fromStdString((*expected)[1]),
                                 QString::fromStdString((*expected)[2])};
          QVERIFY2(Outputs() == want, qPrintable(where));
          QVERIFY2(closer.Count() == countBefore, qPrintable(where));
        } else {
          ++reports;
          QVERIFY2(closer.Count() == countBefore + 1, qPrintable(where));
          // Compares fullText because the shown text may have been wrapped onto several lines.
          QVERIFY2(closer.Seen().fullText == message, qPrintable(where));
          QVERIFY2(Outputs() == outputsBefore, qPrintable(where));
          // The focus has to be back before the next round, which uses it to predict whether a key
          // presses the button.
          QTRY_VERIFY2(QApplication::focusWidget() == form_->Button1, qPrintable(where));
        }
      } else {
        // Nothing else calculates; only typing into an output field changes it.
        QVERIFY2(closer.Count() == countBefore, qPrintable(where));
        if (Outputs() != outputsBefore) {
          QVERIFY2(IsOutputField(focusBefore) || IsOutputField(QApplication::focusWidget()),
                   qPrintable(where));
        }
      }
    }
    qInfo("%d actions, %d presses of Calculate, %d error reports", actions, presses, reports);
    QVERIFY(presses > actions / 20);
    // Both outcomes need more than a twentieth of the presses: with 1000 presses, 51 to 949
    // reports pass. A run with very few actions can miss these bounds by chance.
    QVERIFY(reports > presses / 20 && reports < presses - presses / 20);
    QVERIFY(form_->isVisible());
  }
};

int main(int argc, char** argv) { return RunWindowTests<MonkeyTest>(argc, argv); }

#include "monkey_test.moc"
