// The main() of the window's Qt Test programs: the application object that
// every window needs, titled as the entry function titles it, then the tests.
#pragma once

#include <QTest>

#include "ui/entry.h"
#include "ui/qt/application.h"

// Runs the test functions of Test named on the command line, or all of them.
// titled: whether the application carries its title already, as it does
// once the entry function has set it.
template <class Test>
int RunWindowTests(int argc, char** argv, bool titled = true) {
  TApplication application(argc, argv);
  if (titled) {
    application.SetTitle(quorvane::ui::kApplicationTitle);
  }
  Test test;
  return QTest::qExec(&test, argc, argv);
}
