// Mutated BMP files through the map reader: any input is refused with a message or read
// into a picture of the size its header gives; nothing else may happen.
#include "model/errors.h"
#include "render/bmp_file.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file for every input: the reader takes a path, and a disk file per input
// would make the run slow.
int InputFile() {
  static const int fd = ::memfd_create("carte.bmp", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = InputFile();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
  try {
    const QImage image = ReadBmpFile(path);
    if (image.isNull() || image.format() != QImage::Format_RGB32) std::abort();
  } catch (const EFileError&) {
  }
  return 0;
}
