#include "cli/stop.h"

#include "cli/render_options.h"

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
// Written as it stands by the handler, which may call only what is async-signal-safe.
constexpr char kClearLine[] = "\r\033[K";
constexpr char kStopped[] = "vialu-render : interrompu, la sortie n'est pas écrite\n";
volatile sig_atomic_t onTerminal = 0;
bool installed = false;

// Whichever thread takes the signal ends the process: an encoder's own threads, the
// writer of a sequence, a read that waits for ever.
extern "C" void Stop(int signal) {
  if (onTerminal) (void)!::write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
  (void)!::write(STDERR_FILENO, kStopped, sizeof kStopped - 1);
  ::_exit(kExitSignal + signal);
}

}  // namespace

void StopOnSignals(bool terminal) {
  onTerminal = terminal;
  for (int signal : kSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction stop {};
    stop.sa_handler = Stop;
    sigemptyset(&stop.sa_mask);
    ::sigaction(signal, &stop, nullptr);
  }
  installed = true;
}

void FinishDespiteSignals() {
  if (!installed) return;
  for (int signal : kSignals) std::signal(signal, SIG_IGN);
}
