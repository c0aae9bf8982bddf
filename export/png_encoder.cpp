#include "export/png_encoder.h"

#include <QtEndian>
#include <csetjmp>

namespace {

struct TPngOutput {
  std::vector<uint8_t>& bytes;
  bool full = false;  // the bytes could not grow
};

void Append(png_structp png, png_bytep data, size_t size) {
  auto* output = static_cast<TPngOutput*>(png_get_io_ptr(png));
  try {
    output->bytes.insert(output->bytes.end(), data, data + size);
  } catch (...) {
    output->full = true;
  }
  // Out of the handler: libpng's error jumps over it.
  if (output->full) png_error(png, "out of memory");
}
void NoFlush(png_structp) {}

// The caller learns of a failure from the result; nothing is printed.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Only libpng and plain values from the setjmp on: an error long-jumps back here, past
// no destructor. image is RGB32 or ARGB32.
bool WriteImage(png_structp png, png_infop info, const QImage& image, const TPngSettings& settings) {
  const bool alpha = image.format() == QImage::Format_ARGB32;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The picture's resolution, as Qt's writer kept it.
  if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
    png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                 PNG_RESOLUTION_METER);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
  png_set_compression_level(png, settings.level);
  png_set_compression_strategy(png, settings.strategy);
  png_write_info(png, info);
  // Qt's 32-bit pixels are one 0xAARRGGBB word each: B, G, R, A in memory on a
  // little-endian machine, A, R, G, B on a big-endian one. libpng turns each row into
  // R, G, B (, A) as it reads it, without a copy of the picture.
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    if (alpha) png_set_swap_alpha(png);
    else png_set_filler(png, 0, PNG_FILLER_BEFORE);
  }
  for (int y = 0; y < image.height(); ++y) png_write_row(png, image.constScanLine(y));
  png_write_end(png, info);
  return true;
}

}  // namespace

bool EncodePng(const QImage& image, std::vector<uint8_t>& bytes, const TPngSettings& settings) {
  bytes.clear();
  if (image.isNull()) return false;
  const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  const QImage pixels = image.format() == format ? image : image.convertToFormat(format);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  TPngOutput output{bytes};
  bool written = false;
  if (info) {
    png_set_write_fn(png, &output, Append, NoFlush);
    written = WriteImage(png, info, pixels, settings);
  }
  png_destroy_write_struct(&png, &info);
  if (!written) bytes.clear();
  return written;
}
