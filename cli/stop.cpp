#include "cli/stop.h"

#include "cli/render_options.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
// Written as it stands by the handler, which may call only what is async-signal-safe.
constexpr char kClearLine[] = "\r\033[K";
// The line a stop says, in the user's language once the language table is read.
char stopped[512] = "vialu-render : interrompu, la sortie n'est pas écrite\n";
volatile sig_atomic_t stoppedLength = sizeof "vialu-render : interrompu, la sortie n'est pas écrite\n" - 1;
volatile sig_atomic_t onTerminal = 0;
bool installed = false;

// Whichever thread takes the signal ends the process: an encoder's own threads, the
// writer of a sequence, a read that waits for ever.
extern "C" void Stop(int signal) {
  if (onTerminal) (void)!::write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
  (void)!::write(STDERR_FILENO, stopped, size_t(stoppedLength));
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

void SayOnStop(const QString& line) {
  const QByteArray bytes = (line + '\n').toUtf8();
  if (bytes.size() >= qsizetype(sizeof stopped)) return;
  // Shortened first, so that a signal meanwhile writes only what is there.
  stoppedLength = 0;
  std::memcpy(stopped, bytes.constData(), size_t(bytes.size()));
  stoppedLength = sig_atomic_t(bytes.size());
}

void FinishDespiteSignals() {
  if (!installed) return;
  for (int signal : kSignals) std::signal(signal, SIG_IGN);
}
