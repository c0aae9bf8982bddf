// Mutated pictures of every taken format through the surfaces' reader: any input is refused
// with a message or read into a picture of an allowed size; nothing else may happen, and no
// allocation may pass the largest map's (fuzz_picture.options sets the fuzzer's limit).
#include "fuzz/input_file.h"
#include "model/errors.h"
#include "render/picture_file.h"
#include "render/picture_rules.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = InputFile("carte", data, size);
  try {
    const QImage image = ReadPictureFile(path);
    if (image.isNull() || image.format() != QImage::Format_RGB32 || PictureTooLarge(image.width(), image.height()))
      std::abort();
  } catch (const EFileError&) {
  }
  return 0;
}
