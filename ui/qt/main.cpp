// The executable: checks that there is a display to open the window on, then
// hands over to the entry function.
#include <cstdio>

#include "ui/qt/application.h"

namespace {

// Qt would abort with a toolkit message when no display can be reached; tell
// the user in plain words instead.
bool DisplayMissing() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    return false;
  }
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main([[maybe_unused]] int argc, char** argv) {
  if (DisplayMissing()) {
    std::fputs(
        "quorvane: there is no display to open the window on; start it under a virtual X "
        "server instead, for example: xvfb-run -a quorvane\n",
        stderr);
    return 1;
  }
  // The window scales itself to the display's pixels per inch; Qt's own
  // scaling would enlarge it a second time.
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
  // The program takes no arguments: Qt's own (-stylesheet, -reverse,
  // -qwindowtitle ...) would change the window's design, so Qt sees only the
  // program's name. Its platform still comes from the environment.
  int qtArgc = 1;
  TApplication application(qtArgc, argv);
  return QuorvaneMain(application);
}
