// Shared by both start-up probes: reports when a window has been painted for
// the first time and the process's peak memory, then closes the window.
#pragma once

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

// Watches for the first paint event in any window, installed before the
// window exists. The frame is complete once the event loop turns again after
// it, so the time is taken from a zero timer.
class FirstPaint : public QObject {
 public:
  FirstPaint() { QCoreApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window covered by opaque children gets no paint event of its own:
    // any widget's paint counts for the window it is in.
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType()) {
      seen_ = true;
      window_ = static_cast<QWidget*>(watched)->window();
      QTimer::singleShot(0, window_, [this] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("first-paint-us %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000);
        window_->close();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_ = nullptr;
  bool seen_ = false;
};

// Peak resident memory of the process in KiB.
inline void ReportPeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("max-rss-kib %ld\n", usage.ru_maxrss);
  std::fflush(stdout);
}
