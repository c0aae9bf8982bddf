// A disk that fills, without privileges: files limited to a size while some work runs
// (RLIMIT_FSIZE; SIGXFSZ ignored, so a write past the limit fails with EFBIG).
#pragma once
#include <csignal>
#include <functional>
#include <sys/resource.h>

inline void WithFileSizeLimit(rlim_t limit, const std::function<void()>& work) {
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = limit;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  work();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);
}
