// A file descriptor owned for a scope: closed on every way out.
#pragma once
#include <unistd.h>

class TDescriptor {
public:
  explicit TDescriptor(int d) : fd(d) {}
  ~TDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int fd;
};
