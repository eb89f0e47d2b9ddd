// The main window's fields by their number, and the texts of all 27, for the
// window's tests.
#pragma once

#include <QLineEdit>
#include <QStringList>

#include "ui/qt/unit1.h"

// Edit1 ... Edit27.
inline QLineEdit* Field(const TForm1& form, int number) {
  return form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(number));
}

// The texts of Edit1 ... Edit27, in that order.
inline QStringList AllTexts(const TForm1& form) {
  QStringList texts;
  for (int number = 1; number <= 27; ++number) {
    texts << Field(form, number)->text();
  }
  return texts;
}
