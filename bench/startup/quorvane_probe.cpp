// The program's own start-up, exactly as main() runs it, with the time of
// the main window's first paint and the peak memory reported.
#include "bench/startup/first_paint.h"
#include "ui/qt/application.h"

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  TApplication application(argc, argv);
  const FirstPaint watcher;
  const int result = QuorvaneMain(application);
  ReportPeakMemory();
  return result;
}
