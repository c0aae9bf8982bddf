// Reading a picture in a child process left little memory: the reader must say so and name
// the file rather than call the file unreadable, or fail in some other way.
#pragma once
#include <QFile>
#include <QString>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Its allocator reserves memory of its own, which an address-space limit counts.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// This process's address space in bytes, as the kernel counts it against RLIMIT_AS.
inline qint64 VirtualSize() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

// Runs work in a child whose address space may grow by `headroom` bytes at most, and
// returns the child's exit code (work's result), or -1 when it did not exit.
inline int ExitCodeWithLittleMemory(qint64 headroom, const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(VirtualSize() + headroom);
    ::setrlimit(RLIMIT_AS, &limit);
    ::_exit(work());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Reads with `read` in such a child: 0 when it fails with exactly `expected`, 1 with
// another message, 2 when it loads.
template <class Error>
int RefusalWithLittleMemory(qint64 headroom, const std::function<void()>& read, const QString& expected) {
  return ExitCodeWithLittleMemory(headroom, [&] {
    try {
      read();
      return 2;
    } catch (const Error& e) {
      return e.Message() == expected ? 0 : 1;
    }
  });
}
