// One in-memory file for every input of a fuzz target: the readers take a path, and a disk
// file per input would make the run slow.
#pragma once
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

// The path of a file holding exactly these bytes, named `name` (its ending may count).
inline QString InputFile(const char* name, const uint8_t* data, size_t size) {
  static const int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  return QStringLiteral("/proc/self/fd/%1").arg(fd);
}
