#include "render/jpeg_file.h"

#include "model/reason_texts.h"
#include "render/picture_rules.h"

#include <QBuffer>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace {

// A progressive picture is refined scan by scan, each over the whole picture: encoders
// write about ten; thousands make a small file that takes minutes.
constexpr int kMaxScans = 100;

// What the segments say, walked before anything is decoded.
struct TJpegSegments {
  bool cutShort = true;  // the bytes run out before the end mark
  int scans = 0;
  qint64 width = 0, height = 0;  // from the frame header
};

bool FrameHeader(uchar marker) {
  // Start-of-frame marks: 0xC0 to 0xCF but for the Huffman table, JPEG-LS extension and
  // arithmetic coding conditioning ones.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Each segment by its length, a scan's data up to the first marker that is not a restart.
TJpegSegments WalkSegments(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  TJpegSegments walk;
  qsizetype i = 2;  // past the start mark
  while (true) {
    while (i < n && d[i] != 0xFF) ++i;  // stray bytes between segments, which decoders skip
    while (i < n && d[i] == 0xFF) ++i;  // fill bytes
    if (i >= n) return walk;
    const uchar marker = d[i++];
    if (marker == 0xD9) {  // end of picture
      walk.cutShort = false;
      return walk;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // marks without a length
    if (i + 2 > n) return walk;
    const qsizetype length = (qsizetype(d[i]) << 8) | d[i + 1];
    if (length < 2) {  // libjpeg skips no further than the length itself, and goes on
      i += 2;
      continue;
    }
    if (i + length > n) return walk;
    if (FrameHeader(marker) && length >= 7 && walk.width == 0) {
      walk.height = (qint64(d[i + 3]) << 8) | d[i + 4];
      walk.width = (qint64(d[i + 5]) << 8) | d[i + 6];
    }
    i += length;
    if (marker != 0xDA) continue;
    ++walk.scans;
    // A scan's entropy-coded data: 0xFF there is followed by 0 or by a restart mark.
    while (i + 1 < n && !(d[i] == 0xFF && d[i + 1] != 0 && (d[i + 1] < 0xD0 || d[i + 1] > 0xD7))) ++i;
  }
}

// libjpeg's error manager, with where to go back to and why.
struct TJpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
  std::jmp_buf back;
  int code = 0;  // the error's or the warning's message code
};

[[noreturn]] void Stop(j_common_ptr c) {
  auto* errors = reinterpret_cast<TJpegErrors*>(c->err);
  errors->code = errors->manager.msg_code;
  std::longjmp(errors->back, 1);
}

// Data that runs out (a marker or the file's end inside a scan) is filled in by libjpeg,
// which only warns: it stops the reading here. Other warnings, such as stray bytes
// between segments, are passed over as every reader does.
void OnMessage(j_common_ptr c, int level) {
  const int code = c->err->msg_code;
  if (level < 0 && (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF)) Stop(c);
}

// The CMYK that Adobe's encoders store inverted, as Qt's plugin reads it.
void CmykRowToRgb32(const uchar* in, QRgb* out, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, in += 4) {
    const int k = in[3];
    out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
  }
}

// Not a libjpeg message code: the frame's size is beyond what a map may have.
constexpr int kFrameTooLarge = -1;

// Decodes into picture; the message code that stopped it, or 0. Nothing here has a
// destructor that a jump back past it would skip.
int Decode(jpeg_decompress_struct& c, TJpegErrors& errors, const QByteArray& bytes, QImage& picture) {
  c.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = Stop;
  errors.manager.emit_message = OnMessage;
  if (setjmp(errors.back) != 0) return errors.code;
  jpeg_create_decompress(&c);
  // Working memory beside the picture: a progressive picture's coefficients, 1.5 GB for
  // the largest map in full colour.
  c.mem->max_memory_to_use = 2 * kMaxPictureBytes;
  jpeg_mem_src(&c, reinterpret_cast<const uchar*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) return JERR_NO_IMAGE;
  // The size the decoder found, whatever the walk made of the segments before it.
  if (PictureTooLarge(c.image_width, c.image_height)) return kFrameTooLarge;
  const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;  // BGRA: Format_RGB32's bytes, alpha 255
  jpeg_start_decompress(&c);
  picture = QImage(int(c.output_width), int(c.output_height), QImage::Format_RGB32);
  if (picture.isNull()) return JERR_OUT_OF_MEMORY;
  JSAMPARRAY cmykRow = cmyk ? (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                                     c.output_width * 4, 1)
                            : nullptr;
  while (c.output_scanline < c.output_height) {
    const int y = int(c.output_scanline);
    if (!cmyk) {
      JSAMPROW row = picture.scanLine(y);
      jpeg_read_scanlines(&c, &row, 1);
    } else {
      jpeg_read_scanlines(&c, cmykRow, 1);
      CmykRowToRgb32(cmykRow[0], reinterpret_cast<QRgb*>(picture.scanLine(y)), c.output_width);
    }
  }
  jpeg_finish_decompress(&c);
  return 0;
}

// How the file says the picture is turned (its EXIF orientation), as Qt's reader finds it
// in the header without decoding anything.
QImageIOHandler::Transformations Turn(const QByteArray& bytes) {
  QByteArray shared = bytes;  // the same bytes, not a copy: only read
  QBuffer device(&shared);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device, "jpeg");
  reader.setAutoDetectImageFormat(false);
  return reader.transformation();
}

QString DecodeFault(int code) {
  switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF: return Said(picture_reason::kTruncated);
    case JERR_OUT_OF_MEMORY: return NoMemoryReason();
    case kFrameTooLarge:
    case JERR_NO_BACKING_STORE:  // beyond the working memory allowed
      return Said(picture_reason::kTooLarge);
    default: return Said(picture_reason::kDamaged);
  }
}

}  // namespace

bool StartsAsJpeg(const QByteArray& head) {
  return head.size() >= 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

QImage ReadJpeg(const QString& path, const QByteArray& bytes) {
  const TJpegSegments segments = WalkSegments(bytes);
  const QImageIOHandler::Transformations turn = Turn(bytes);
  const QSize upright = UprightSize(QSize(int(segments.width), int(segments.height)), turn);
  if (PictureTooLarge(upright.width(), upright.height())) RefusePicture(path, Said(picture_reason::kTooLarge));
  if (segments.cutShort) RefusePicture(path, Said(picture_reason::kTruncated));
  if (segments.scans > kMaxScans)
    RefusePicture(path, Said(picture_reason::kTooManyScans, {QString::number(segments.scans)}));

  jpeg_decompress_struct c{};
  TJpegErrors errors;
  QImage picture;
  const int fault = Decode(c, errors, bytes, picture);
  jpeg_destroy_decompress(&c);
  if (fault != 0) RefusePicture(path, DecodeFault(fault));
  TurnUpright(picture, turn);
  if (picture.isNull()) RefusePicture(path, NoMemoryReason());
  return picture;
}
