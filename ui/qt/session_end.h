// The end of the user's session. On Linux it reaches a program as SIGTERM or
// SIGHUP (log-off, shutdown, a closed terminal) or SIGINT (Ctrl+C where it
// was started); each ends the event loop, and with it the program, normally.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class TSessionEnd : public QObject {
  Q_OBJECT

 public:
  // Installs the signal handlers for the life of this object; the first
  // signal ends every running event loop, an error report's included, with
  // exit code 0.
  explicit TSessionEnd(QObject* parent = nullptr);
  ~TSessionEnd() override;

  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

 private:
  void Ended();

  std::unique_ptr<QSocketNotifier> notifier_;
};
