#include "render/picture_file.h"

#include "model/reason_texts.h"
#include "render/bmp_file.h"
#include "render/jpeg_file.h"
#include "render/picture_rules.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>

namespace {

// The formats pictures are read in, each with its name endings: every one has its size in
// a header that is read, and checked, before anything is decoded. Qt's other readers (MNG,
// ICO, CUR, ICNS, XPM, XBM, WBMP, SVG) allocate or draw what their data asks for first.
struct TTakenFormat {
  const char* format;  // as QImageReader names it
  std::array<const char*, 2> suffixes;
  bool ours = false;  // read without Qt's reader for it
};
constexpr std::array kTakenFormats{
    TTakenFormat{"bmp", {"bmp"}, true},    TTakenFormat{"png", {"png"}},   TTakenFormat{"jpeg", {"jpg", "jpeg"}, true},
    TTakenFormat{"tiff", {"tif", "tiff"}}, TTakenFormat{"webp", {"webp"}}, TTakenFormat{"gif", {"gif"}},
    TTakenFormat{"tga", {"tga"}},          TTakenFormat{"pbm", {"pbm"}},   TTakenFormat{"pgm", {"pgm"}},
    TTakenFormat{"ppm", {"ppm"}}};

bool Taken(const QByteArray& format) {
  return std::any_of(kTakenFormats.begin(), kTakenFormats.end(),
                     [&](const TTakenFormat& taken) { return format == taken.format; });
}

uint16_t U16(const uchar* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A TGA has no signature: an uncompressed true-colour picture (the only kind Qt reads)
// without a palette, of some size.
bool TgaHeader(const QByteArray& head) {
  if (head.size() < 18) return false;
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  return p[1] == 0 && p[2] == 2 && U16(p + 12) > 0 && U16(p + 14) > 0;
}

// Which taken format the first bytes are, or nothing.
QByteArray TakenFormatOf(const QByteArray& head) {
  if (head.startsWith("BM")) return "bmp";
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return "png";
  if (StartsAsJpeg(head)) return "jpeg";
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return "gif";
  const QByteArray tiff = head.left(4).toHex();
  if (tiff == "49492a00" || tiff == "4d4d002a") return "tiff";  // II*, MM*
  if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return "webp";
  if (head.size() >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6') {
    static constexpr std::array kNetpbm{"pbm", "pgm", "ppm"};
    return kNetpbm[size_t(head[1] - '1') % 3];
  }
  if (TgaHeader(head)) return "tga";
  return {};
}

// Why a picture that is not in a taken format is refused: named, when Qt knows it.
QString UntakenReason(QIODevice& device) {
  QImageReader reader(&device);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  if (format.isEmpty() || Taken(format)) return Said(picture_reason::kNotPicture);
  return Said(picture_reason::kFormatNotTaken, {QString::fromLatin1(format).toUpper()});
}

// Why a GIF's first frame cannot be read, from its blocks. Qt's reader makes up what a
// frame cut short lacks and clips a frame larger than its screen, and says nothing.
std::optional<QString> GifFault(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n < 13) return Said(picture_reason::kTruncated);
  const qint64 width = U16(d + 6), height = U16(d + 8);  // the screen, the picture's size
  if (PictureTooLarge(width, height)) return Said(picture_reason::kTooLarge);
  qsizetype i = 13;
  const auto skipColourTable = [&](uchar flags) {
    if (flags & 0x80) i += qsizetype(3) << ((flags & 7) + 1);
  };
  // Data sub-blocks, each its length then its bytes, up to one of length 0.
  const auto skipSubBlocks = [&] {
    while (i < n) {
      const int size = d[i++];
      if (size == 0) return true;
      i += size;
    }
    return false;
  };
  skipColourTable(d[10]);
  while (i < n) {
    const uchar block = d[i++];
    if (block == 0x21) {  // an extension: its label, then sub-blocks
      ++i;
      if (!skipSubBlocks()) return Said(picture_reason::kTruncated);
    } else if (block == 0x2C) {  // the first frame
      if (i + 9 > n) return Said(picture_reason::kTruncated);
      const qint64 left = U16(d + i), top = U16(d + i + 2), w = U16(d + i + 4), h = U16(d + i + 6);
      const uchar flags = d[i + 8];
      i += 9;
      if (w == 0 || h == 0 || left + w > width || top + h > height) return Said(picture_reason::kDamaged);
      skipColourTable(flags);
      ++i;  // the smallest LZW code size
      return skipSubBlocks() ? std::nullopt : std::optional(Said(picture_reason::kTruncated));
    } else {
      return Said(picture_reason::kDamaged);  // the trailer before any frame, or no block at all
    }
  }
  return Said(picture_reason::kTruncated);
}

// Qt reads a TGA cut short as far as it goes, its 26-byte footer taken for pixels.
bool TgaCutShort(const QByteArray& head, qint64 fileSize) {
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const qint64 pixelBytes = (p[16] + 7) / 8;
  return 18 + p[0] + qint64(U16(p + 12)) * U16(p + 14) * pixelBytes + 26 > fileSize;
}

// Why Qt's reader gave up on a picture it recognised: the device, the memory the picture
// takes, the bytes running out, or the data itself.
QString ReaderFault(const QImageReader& reader, const QIODevice& device, QSize size) {
  if (reader.error() == QImageReader::DeviceError) return ReadErrorReason();
  if (const auto* file = qobject_cast<const QFile*>(&device); file && file->error() == QFileDevice::ReadError)
    return ReadErrorReason();
  if (size.isValid() && QImage(size, QImage::Format_RGB32).isNull()) return NoMemoryReason();
  if (device.pos() >= device.size()) return Said(picture_reason::kTruncated);
  return Said(picture_reason::kDamaged);
}

// The whole file, for the formats whose blocks are walked before they are decoded from
// the same bytes (the file may change in between).
QByteArray WholeFile(const QString& path, QFile& file) {
  if (file.size() > kMaxPictureBytes) RefusePicture(path, Said(picture_reason::kTooLarge));
  QByteArray bytes;
  try {
    bytes = file.readAll();
  } catch (const std::bad_alloc&) {
    RefusePicture(path, NoMemoryReason());
  }
  if (file.error() == QFileDevice::ReadError) RefusePicture(path, ReadErrorReason());
  return bytes;
}

}  // namespace

bool LossyPictureFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray format = TakenFormatOf(file.read(18));
  if (format == "jpeg") return true;
  if (format != "webp") return false;
  // A WebP's image chunk says: "VP8 " lossy, "VP8L" lossless; an extended file ("VP8X")
  // has it after its other chunks (alpha, colour profile...).
  qint64 at = 12;
  for (int chunks = 0; chunks < 64 && file.seek(at); ++chunks) {
    const QByteArray header = file.read(8);
    if (header.size() < 8) return false;
    if (header.startsWith("VP8 ")) return true;
    if (header.startsWith("VP8L")) return false;
    const auto* p = reinterpret_cast<const uchar*>(header.constData()) + 4;
    const qint64 size = qint64(p[0]) | qint64(p[1]) << 8 | qint64(p[2]) << 16 | qint64(p[3]) << 24;
    at += 8 + size + (size & 1);
  }
  return false;
}

QImage ReadPictureFile(const QString& path) {
  if (path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) return ReadBmpFile(path);
  QFile file;
  OpenPictureFile(file, path);
  const QByteArray head = file.peek(18);
  if (file.error() == QFileDevice::ReadError) RefusePicture(path, ReadErrorReason());
  // What the bytes are, whatever the name says.
  QByteArray format = TakenFormatOf(head);
  if (format == "bmp") return ReadBmpFile(path);
  if (format == "jpeg") return ReadJpeg(path, WholeFile(path, file));

  // A GIF is walked and decoded from the same bytes in memory. Other formats stream from
  // the file, so a large map is not held twice.
  QByteArray gif;
  QBuffer gifDevice(&gif);
  if (format == "gif") {
    gif = WholeFile(path, file);
    if (auto fault = GifFault(gif)) RefusePicture(path, *fault);
    gifDevice.open(QIODevice::ReadOnly);
  }
  QIODevice& device = format == "gif" ? static_cast<QIODevice&>(gifDevice) : file;

  UseOurAllocationLimit();
  QImageReader reader(&device, format);
  reader.setAutoDetectImageFormat(false);  // that format's reader or none
  reader.setAutoTransform(true);           // turned the way up the file says; off by default
  if (format.isEmpty() || !reader.canRead()) RefusePicture(path, UntakenReason(device));
  // From the header, before anything is decoded or allocated.
  const QSize size = UprightSize(reader.size(), reader.transformation());
  if (size.isValid() && PictureTooLarge(size.width(), size.height()))
    RefusePicture(path, Said(picture_reason::kTooLarge));
  if (format == "tga" && TgaCutShort(head, file.size())) RefusePicture(path, Said(picture_reason::kTruncated));

  QImage image;
  if (!reader.read(&image)) RefusePicture(path, ReaderFault(reader, device, size));
  // A format whose header gave no size is held to the same limit once decoded.
  if (PictureTooLarge(image.width(), image.height())) RefusePicture(path, Said(picture_reason::kTooLarge));
  ToRgb32(image);
  if (image.isNull()) RefusePicture(path, NoMemoryReason());
  return image;
}

QStringList PictureSuffixes() {
  const QList<QByteArray> readable = QImageReader::supportedImageFormats();
  QStringList suffixes;
  for (const TTakenFormat& taken : kTakenFormats)
    if (taken.ours || readable.contains(taken.format))
      for (const char* suffix : taken.suffixes)
        if (suffix) suffixes << QString::fromLatin1(suffix);
  return suffixes;
}

QString PictureFilter(const QString& label) {
  QStringList patterns;
  for (const QString& suffix : PictureSuffixes()) patterns << QStringLiteral("*.") + suffix;
  return label + '|' + patterns.join(' ');
}
