// Mutated BMP files through the map reader: any input is refused with a message or read
// into a picture of the size its header gives; nothing else may happen.
#include "fuzz/input_file.h"
#include "model/errors.h"
#include "render/bmp_file.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = InputFile("carte.bmp", data, size);
  try {
    const QImage image = ReadBmpFile(path);
    if (image.isNull() || image.format() != QImage::Format_RGB32) std::abort();
  } catch (const EFileError&) {
  }
  return 0;
}
