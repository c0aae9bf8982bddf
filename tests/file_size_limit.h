// Makes writes fail as on a full disk, without one: while it lives, no file may grow past
// a given size, and a write beyond fails with EFBIG (the signal it would raise is ignored).
#pragma once
#include <csignal>
#include <sys/resource.h>

struct TFileSizeLimit {
  rlimit old{};
  explicit TFileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
};
