#include "app/termination_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>

namespace axo {
namespace {

int g_signal_pipe[2] = {-1, -1};
std::function<void()> g_quit;

// Only async-signal-safe work here: one byte wakes the user-interface thread.
void OnSignal(int) {
  char byte = 1;
  ssize_t ignored = write(g_signal_pipe[0], &byte, 1);
  (void)ignored;
}

}  // namespace

void QuitOnTerminationSignals(std::function<void()> quit) {
  g_quit = std::move(quit);
  if (g_signal_pipe[0] < 0) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signal_pipe) != 0) return;
    fcntl(g_signal_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(g_signal_pipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
  }
  // The notifier belongs to the application object and goes with it.
  static QPointer<QSocketNotifier> notifier;
  if (!notifier.isNull()) return;
  notifier =
      new QSocketNotifier(g_signal_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(g_signal_pipe[1], bytes, sizeof bytes) > 0) {
    }
    if (g_quit) g_quit();
  });
}

}  // namespace axo
