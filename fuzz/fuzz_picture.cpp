// Mutated pictures of every taken format through the surfaces' reader: any input is refused
// with a message or read into a picture of an allowed size; nothing else may happen, and no
// allocation may pass the largest map's (fuzz_picture.options sets the fuzzer's limit).
#include "model/errors.h"
#include "render/picture_file.h"
#include "render/picture_rules.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file for every input, named without an ending: the bytes decide.
int InputFile() {
  static const int fd = ::memfd_create("carte", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = InputFile();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
  try {
    const QImage image = ReadPictureFile(path);
    if (image.isNull() || image.format() != QImage::Format_RGB32 || PictureTooLarge(image.width(), image.height()))
      std::abort();
  } catch (const EFileError&) {
  }
  return 0;
}
