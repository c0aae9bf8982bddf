#include "render/bmp_file.h"

#include "model/reason_texts.h"
#include "render/picture_rules.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr qint64 kMaxDensity = 1000000;  // pixels per metre, about 25,400 dpi
constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kLargestInfoHeader = 124;

// Later codes (embedded JPEG and PNG, alpha bitfields) are refused.
enum TCompression : uint32_t { biRgb = 0, biRle8 = 1, biRle4 = 2, biBitfields = 3 };
enum TInfoHeader : uint32_t { ihOs2 = 12, ihWindows = 40, ihOs2v2 = 64, ihV4 = 108, ihV5 = 124 };
constexpr std::array kInfoSizes{ihOs2, ihWindows, ihOs2v2, ihV4, ihV5};
constexpr std::array kBitDepths{1, 4, 8, 16, 24, 32};

uint16_t U16(const uchar* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uchar* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t I32(const uchar* p) { return int32_t(U32(p)); }

const QString kReadError = ReadErrorReason();
const QString kNoMemory = NoMemoryReason();

TBmpReadHook readHook = nullptr;

// Why Qt's reader gave up on a file whose headers are sound: the device, the file cut
// short since, the memory left for the picture, or the data.
QString ReaderFault(const QFile& file, qint64 dataEnd, qint64 width, qint64 rows) {
  if (file.error() == QFileDevice::ReadError) return kReadError;
  if (file.size() < dataEnd) return Said(picture_reason::kTruncated);
  // The picture as it will be held; Qt's own formats take no more.
  if (QImage(int(width), int(rows), QImage::Format_RGB32).isNull()) return kNoMemory;
  return Said(picture_reason::kNotBmp);
}

// What the file's two headers declare.
struct TBmpHeader {
  qint64 declaredFileSize = 0;
  qint64 dataOffset = 0;
  uint32_t infoSize = 0;
  qint64 width = 0, height = 0;  // height < 0: rows stored top-down
  int planes = 0, bitCount = 0;
  uint32_t compression = biRgb;
  qint64 imageSize = 0;
  qint64 xDensity = 0, yDensity = 0;
  qint64 paletteCount = 0;  // entries the palette holds
  qint64 paletteEntrySize = 4;
  qint64 tableStart = 0;            // where masks following the header, then the palette, begin
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  qint64 masksSize = 0;             // masks stored after a 40-byte header

  bool Rle() const { return compression == biRle8 || compression == biRle4; }
  bool Bitfields() const { return compression == biBitfields; }
  qint64 Rows() const { return height < 0 ? -height : height; }
  // Bytes per row of uncompressed pixels, rows padded to 32 bits.
  qint64 Stride() const { return (width * bitCount + 31) / 32 * 4; }
};

TBmpHeader ParseHeader(const QByteArray& head) {
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  TBmpHeader h;
  h.declaredFileSize = U32(p + 2);
  h.dataOffset = U32(p + 10);
  h.infoSize = U32(p + 14);
  const uchar* info = p + kFileHeaderSize;
  if (h.infoSize == ihOs2) {
    h.width = U16(info + 4);
    h.height = U16(info + 6);
    h.planes = U16(info + 8);
    h.bitCount = U16(info + 10);
    h.paletteEntrySize = 3;
    h.paletteCount = h.bitCount <= 8 ? qint64(1) << h.bitCount : 0;
  } else {
    h.width = I32(info + 4);
    h.height = I32(info + 8);
    h.planes = U16(info + 12);
    h.bitCount = U16(info + 14);
    h.compression = U32(info + 16);
    h.imageSize = U32(info + 20);
    h.xDensity = I32(info + 24);
    h.yDensity = I32(info + 28);
    const qint64 used = U32(info + 32);
    h.paletteCount = h.bitCount <= 8 && used == 0 ? qint64(1) << h.bitCount : used;
    if (h.infoSize >= ihV4) {
      for (int i = 0; i < 4; ++i) h.masks[i] = U32(info + 40 + 4 * i);
    } else if (h.infoSize == ihWindows && h.Bitfields()) {
      h.masksSize = 12;
      for (int i = 0; i < 3; ++i) h.masks[i] = U32(info + 40 + 4 * i);
    }
  }
  h.tableStart = kFileHeaderSize + h.infoSize + h.masksSize;
  return h;
}

bool CompressionSupported(const TBmpHeader& h) {
  switch (h.compression) {
    case biRgb: return true;
    case biRle8: return h.bitCount == 8;
    case biRle4: return h.bitCount == 4;
    // OS/2 2.x uses the same code for its Huffman compression.
    case biBitfields: return h.infoSize != ihOs2v2 && (h.bitCount == 16 || h.bitCount == 32);
    default: return false;
  }
}

// Each colour mask one run of at most 8 bits (what Qt's reader scales correctly),
// no two masks sharing a bit, all inside the pixel.
bool MasksSupported(const TBmpHeader& h) {
  const uint32_t pixelBits = h.bitCount == 32 ? 0xFFFFFFFFu : (1u << h.bitCount) - 1;
  uint32_t seen = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t mask = h.masks[i];
    if (mask == 0 && i == 3) continue;  // no alpha
    if (mask == 0) return false;
    const uint32_t run = mask >> std::countr_zero(mask);
    if ((run & (run + 1)) != 0 || std::popcount(run) > 8) return false;
    if ((mask & seen) != 0 || (mask & ~pixelBits) != 0) return false;
    seen |= mask;
  }
  return true;
}

enum class TRleCheck { Complete, Truncated, Invalid };

// Walks an RLE stream the way a decoder would, without writing: every run, literal and
// delta must stay inside the picture, and the data must reach the end-of-picture mark
// or the last pixel before it runs out. onSkip(row from the bottom, left, right) hears
// of the pixels the stream leaves out (end of line, delta, early end of picture).
template <class OnSkip>
TRleCheck WalkRleStream(const uchar* data, qint64 size, qint64 width, qint64 rows, bool fourBits, OnSkip onSkip) {
  qint64 x = 0, y = 0, i = 0;
  const auto skip = [&](qint64 row, qint64 left, qint64 right) {
    if (row < rows && left < right) onSkip(row, left, right);
  };
  // Skips from (x, y) up to, not including, (toX, toY).
  const auto skipTo = [&](qint64 toX, qint64 toY) {
    if (toY == y) {
      skip(y, x, toX);
      return;
    }
    skip(y, x, width);
    for (qint64 row = y + 1; row < std::min(toY, rows); ++row) skip(row, 0, width);
    skip(toY, 0, toX);
  };
  while (true) {
    if (i + 2 > size) {
      const bool pictureFilled = y >= rows || (y == rows - 1 && x == width);
      return pictureFilled ? TRleCheck::Complete : TRleCheck::Truncated;
    }
    const int count = data[i];
    const int code = data[i + 1];
    i += 2;
    if (count > 0) {
      if (y >= rows || x + count > width) return TRleCheck::Invalid;
      x += count;
      continue;
    }
    switch (code) {
      case 0:  // end of line
        skipTo(0, y + 1);
        x = 0;
        ++y;
        break;
      case 1:  // end of picture
        skipTo(0, rows);
        return TRleCheck::Complete;
      case 2: {  // delta
        if (i + 2 > size) return TRleCheck::Truncated;
        const qint64 toX = x + data[i], toY = y + data[i + 1];
        i += 2;
        if (toX > width) return TRleCheck::Invalid;
        skipTo(toX, toY);
        x = toX;
        y = toY;
        break;
      }
      default: {  // literal of `code` pixels, padded to a 16-bit boundary
        qint64 bytes = fourBits ? (code + 1) / 2 : code;
        bytes += bytes & 1;
        if (y >= rows || x + code > width) return TRleCheck::Invalid;
        if (i + bytes > size) return TRleCheck::Truncated;
        x += code;
        i += bytes;
      }
    }
  }
}

// Why the file cannot be read, judged from its headers and its size alone.
std::optional<QString> HeaderFault(const TBmpHeader& h, qint64 fileSize) {
  if (h.planes != 1) return Said(picture_reason::kPlanes);
  // Compression first: embedded JPEG and PNG pictures declare no depth.
  if (h.compression > biBitfields) return Said(picture_reason::kCompression);
  if (std::find(kBitDepths.begin(), kBitDepths.end(), h.bitCount) == kBitDepths.end())
    return Said(picture_reason::kBitDepth);
  if (!CompressionSupported(h)) return Said(picture_reason::kCompression);
  if (h.width <= 0 || h.height == 0 || (h.Rle() && h.height < 0)) return Said(picture_reason::kDimensions);
  if (PictureTooLarge(h.width, h.Rows())) return Said(picture_reason::kTooLarge);
  if (h.declaredFileSize > fileSize) return Said(picture_reason::kTruncated);
  if (h.xDensity < 0 || h.yDensity < 0 || h.xDensity > kMaxDensity || h.yDensity > kMaxDensity)
    return Said(picture_reason::kDensity);
  if (h.bitCount <= 8 && h.paletteCount > (qint64(1) << h.bitCount)) return Said(picture_reason::kPalette);
  if (h.tableStart + h.paletteCount * h.paletteEntrySize > h.dataOffset)
    return h.paletteCount > 0 ? Said(picture_reason::kPalette) : Said(picture_reason::kHeader);
  if (h.Bitfields() && !MasksSupported(h)) return Said(picture_reason::kMasks);
  if (!h.Rle() && h.dataOffset + h.Stride() * h.Rows() > fileSize) return Said(picture_reason::kTruncated);
  if (h.dataOffset + h.imageSize > fileSize) return Said(picture_reason::kTruncated);
  return std::nullopt;
}

// A file's RLE stream, read into memory with everything before it: checked before Qt
// decodes these very bytes, walked again afterwards to clear the pixels it skips, which Qt
// leaves undefined. The file may shrink once its size was checked: what was read is what
// counts (and a mapping would fault on the pages cut off).
class TRleData {
public:
  TRleData(const QString& path, QFile& file, const TBmpHeader& h, qint64 fileSize)
      : offset(h.dataOffset), size(h.imageSize > 0 ? h.imageSize : fileSize - h.dataOffset), width(h.width),
        rows(h.Rows()), fourBits(h.compression == biRle4) {
    if (size <= 0) RefusePicture(path, Said(picture_reason::kTruncated));
    // Held in memory: no picture this program reads takes a stream that long.
    if (offset + size > kMaxPictureBytes) RefusePicture(path, Said(picture_reason::kTooLarge));
    if (!file.seek(0)) RefusePicture(path, kReadError);
    bytes = file.read(offset + size);
    if (file.error() == QFileDevice::ReadError) RefusePicture(path, kReadError);
    if (bytes.size() < offset + size) RefusePicture(path, Said(picture_reason::kTruncated));
    const TRleCheck check = WalkRleStream(Stream(), size, width, rows, fourBits, [](qint64, qint64, qint64) {});
    if (check == TRleCheck::Truncated) RefusePicture(path, Said(picture_reason::kTruncated));
    if (check == TRleCheck::Invalid) RefusePicture(path, Said(picture_reason::kRleData));
  }

  // The headers, the palette and the stream, for Qt's reader.
  QByteArray& File() { return bytes; }

  // Skipped pixels become palette index 0.
  void ClearSkipped(QImage& image) const {
    if (image.format() != QImage::Format_Indexed8 || image.width() != width || image.height() != rows) return;
    WalkRleStream(Stream(), size, width, rows, fourBits, [&](qint64 row, qint64 left, qint64 right) {
      std::memset(image.scanLine(int(rows - 1 - row)) + left, 0, size_t(right - left));
    });
  }

private:
  const uchar* Stream() const { return reinterpret_cast<const uchar*>(bytes.constData()) + offset; }

  QByteArray bytes;
  qint64 offset, size, width, rows;
  bool fourBits;
};

// Qt shows an index beyond the palette as some colour of its own choosing; such a file is damaged.
bool IndexesInPalette(const QImage& image) {
  const int colours = image.colorCount();
  if (image.format() == QImage::Format_Indexed8) {
    for (int y = 0; y < image.height(); ++y) {
      const uchar* row = image.constScanLine(y);
      if (std::any_of(row, row + image.width(), [colours](uchar index) { return index >= colours; })) return false;
    }
    return true;
  }
  if ((image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) && colours < 2) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelIndex(x, y) >= colours) return false;
  }
  return true;
}

}  // namespace

void SetBmpReadHook(TBmpReadHook hook) { readHook = hook; }

QImage ReadBmpFile(const QString& path) {
  QFile file;
  OpenPictureFile(file, path);

  QByteArray head = file.read(kFileHeaderSize + kLargestInfoHeader);
  if (file.error() == QFileDevice::ReadError) RefusePicture(path, kReadError);
  const qint64 headRead = head.size();
  if (headRead < 2 || !head.startsWith("BM")) RefusePicture(path, Said(picture_reason::kNotBmp));
  if (headRead < kFileHeaderSize + 4) RefusePicture(path, Said(picture_reason::kTruncated));
  const uint32_t infoSize = U32(reinterpret_cast<const uchar*>(head.constData()) + kFileHeaderSize);
  if (std::find(kInfoSizes.begin(), kInfoSizes.end(), infoSize) == kInfoSizes.end())
    RefusePicture(path, Said(picture_reason::kHeaderNotTaken));
  head.resize(kFileHeaderSize + kLargestInfoHeader, '\0');  // parsing a short file reads zeros, then is refused
  const TBmpHeader header = ParseHeader(head);
  if (headRead < header.tableStart) RefusePicture(path, Said(picture_reason::kTruncated));
  const qint64 fileSize = file.size();
  if (auto fault = HeaderFault(header, fileSize)) RefusePicture(path, *fault);
  if (readHook) readHook(path);

  std::optional<TRleData> rle;
  if (header.Rle()) rle.emplace(path, file, header, fileSize);
  QBuffer rleFile;
  if (rle) {
    rleFile.setBuffer(&rle->File());
    rleFile.open(QIODevice::ReadOnly);
  }
  QIODevice& device = rle ? static_cast<QIODevice&>(rleFile) : file;
  // Uncompressed rows end here; on a file cut short Qt stops early, and says nothing.
  const qint64 dataEnd = header.dataOffset + header.Stride() * header.Rows();

  UseOurAllocationLimit();  // an 8000 x 8000 map is beyond Qt's own
  if (!device.seek(0)) RefusePicture(path, kReadError);
  QImageReader reader(&device, "bmp");
  QImage image;
  if (!reader.read(&image)) RefusePicture(path, ReaderFault(file, rle ? 0 : dataEnd, header.width, header.Rows()));
  if (!rle && file.pos() < dataEnd)
    RefusePicture(path, file.error() == QFileDevice::ReadError ? kReadError : Said(picture_reason::kTruncated));
  if (rle) rle->ClearSkipped(image);
  if (!IndexesInPalette(image)) RefusePicture(path, Said(picture_reason::kOutsidePalette));
  ToRgb32(image);
  if (image.isNull()) RefusePicture(path, kNoMemory);
  return image;
}
