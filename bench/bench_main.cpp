// Benchmarks run with a real QApplication: on the display when there is one (the window
// shown as a user has it), on the offscreen platform otherwise. Objects that hold widgets
// end before the application object, and the scratch folder goes on every way out.
#include "bench_run.h"

#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::function<void()>>& EndActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

QString& ScratchPath() {
  static QString path;
  return path;
}

// What a fatal signal's handler runs: only async-signal-safe calls (fork, execv, waitpid).
char scratchForSignal[4096];
char rmPath[] = "/bin/rm", rmFlags[] = "-rf";

void RemoveScratchOnSignal(int signal) {
  if (scratchForSignal[0] != 0) {
    const pid_t child = fork();
    if (child == 0) {
      char* arguments[] = {rmPath, rmFlags, scratchForSignal, nullptr};
      execv(rmPath, arguments);
      _exit(127);
    }
    if (child > 0) waitpid(child, nullptr, 0);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// In memory where the machine has it, so the figures are ours and not the disk's.
QString ScratchRoot() {
  return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// Folders that runs killed beyond any handler left behind: their process is gone.
void RemoveScratchOfEndedRuns(const QString& root) {
  const QStringList folders = QDir(root).entryList({QStringLiteral("vialu_bench_*")}, QDir::Dirs);
  for (const QString& folder : folders) {
    bool isPid = false;
    const qint64 pid = folder.mid(int(strlen("vialu_bench_"))).toLongLong(&isPid);
    if (isPid && pid != getpid() && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
      QDir(root + '/' + folder).removeRecursively();
  }
}

void MakeScratch() {
  const QString root = ScratchRoot();
  RemoveScratchOfEndedRuns(root);
  ScratchPath() = QStringLiteral("%1/vialu_bench_%2").arg(root).arg(getpid());
  QDir().mkpath(ScratchPath());
  const QByteArray native = QFile::encodeName(ScratchPath());
  if (size_t(native.size()) < sizeof scratchForSignal)
    std::memcpy(scratchForSignal, native.constData(), size_t(native.size()) + 1);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
    std::signal(signal, RemoveScratchOnSignal);
}

}  // namespace

void AtBenchEnd(std::function<void()> action) { EndActions().push_back(std::move(action)); }

QString BenchScratch() { return ScratchPath(); }

int main(int argc, char** argv) {
  // The window shown as a user has it wherever there is a screen to show it on.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  MakeScratch();
  int status = 0;
  {
    QApplication app(argc, argv);
    SetUpApplication();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      ::benchmark::RunSpecifiedBenchmarks();
      ::benchmark::Shutdown();
    }
    // Last made, first ended: windows before the application object.
    auto& actions = EndActions();
    while (!actions.empty()) {
      auto action = std::move(actions.back());
      actions.pop_back();
      action();
    }
  }
  QDir(ScratchPath()).removeRecursively();
  return status;
}
