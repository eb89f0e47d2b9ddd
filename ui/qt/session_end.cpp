#include "ui/qt/session_end.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <csignal>

namespace {

// The signals that end a session, and the handlers they had before.
constexpr std::array<int, 3> kSessionSignals{SIGTERM, SIGHUP, SIGINT};
std::array<struct sigaction, kSessionSignals.size()> previousActions{};

// Written by the signal handler, read by the event loop. A signal handler may
// do almost nothing safely; writing one byte to a socket is one of the few
// things it may, so all else happens in the loop.
std::array<int, 2> wakeUp{-1, -1};

extern "C" void OnSessionSignal(int /*signal*/) {
  const int savedErrno = errno;
  const char byte = 1;
  // A full socket already holds a wake-up; nothing is lost by dropping this.
  [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TSessionEnd::TSessionEnd(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp.data()) != 0) {
    // Without the socket the signals keep their default action: they still
    // end the program, only not through the loop.
    wakeUp = {-1, -1};
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(wakeUp[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Ended(); });

  struct sigaction action {};
  action.sa_handler = OnSessionSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSessionSignals.size(); ++i) {
    sigaction(kSessionSignals[i], &action, &previousActions[i]);
  }
}

TSessionEnd::~TSessionEnd() {
  if (wakeUp[0] < 0) {
    return;
  }
  for (std::size_t i = 0; i < kSessionSignals.size(); ++i) {
    sigaction(kSessionSignals[i], &previousActions[i], nullptr);
  }
  notifier_.reset();
  ::close(wakeUp[0]);
  ::close(wakeUp[1]);
  wakeUp = {-1, -1};
}

void TSessionEnd::Ended() {
  char bytes[16];
  while (::read(wakeUp[0], bytes, sizeof bytes) > 0) {
  }
  // Ends the loop of an open error box too, and then the main loop; nothing
  // is saved.
  QCoreApplication::exit(0);
}
