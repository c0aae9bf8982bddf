#include "export/bmp_export.h"

#include "export/replacement.h"
#include "model/notation.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Where the file-name part of a path begins: after its last "/" or ":".
qsizetype FileNameStart(const QString& path) {
  return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))) + 1;
}

void PutU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

TDibSizes MeasureDib24(const QImage& image) {
  return {sizeof(TBitmapInfoHeader), DibRowSize(image.width()) * uint32_t(image.height())};
}

void FillDib24(const QImage& image, uint8_t* header, uint8_t* pixels) {
  const bool packed32 = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
  const QImage source = packed32 ? image : image.convertToFormat(QImage::Format_RGB32);
  const int width = source.width(), height = source.height();
  const uint32_t rowSize = DibRowSize(width);

  TBitmapInfoHeader info;
  info.biWidth = width;
  info.biHeight = height;
  info.biSizeImage = rowSize * uint32_t(height);
  std::memcpy(header, &info, sizeof info);

  if (width == 0) return;
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = reinterpret_cast<const uint32_t*>(source.constScanLine(height - 1 - y));
    uint8_t* to = pixels + size_t(y) * rowSize;
    // Each QRgb is B, G, R, A in memory: a 4-byte store that the next pixel overwrites
    // leaves B, G, R. The row's last pixel gets its own 3 bytes so nothing passes the row.
    for (int x = 0; x < width - 1; ++x, to += 3) std::memcpy(to, from + x, 4);
    std::memcpy(to, from + width - 1, 3);
    std::memset(to + 3, 0, rowSize - uint32_t(width) * 3);
  }
}

void WriteBmp24(const QImage& image, const QString& path) {
  // One buffer for every file of a sequence: no allocation and no page faults per frame.
  thread_local std::vector<uint8_t> file;
  const TDibSizes sizes = MeasureDib24(image);
  const uint32_t offset = kBmpFileHeaderSize + sizes.headerSize;
  file.resize(offset + size_t(sizes.imageSize));
  file[0] = 'B';
  file[1] = 'M';
  PutU32(&file[2], uint32_t(file.size()));
  PutU16(&file[6], 0);
  PutU16(&file[8], 0);
  PutU32(&file[10], offset);
  FillDib24(image, file.data() + kBmpFileHeaderSize, file.data() + offset);
  WriteFileReplacing(path, file.data(), file.size());
}

QString SingleBmpName(const QString& path) {
  const qsizetype start = FileNameStart(path);
  const QString fileName = path.mid(start);
  if (fileName.isEmpty()) return {};
  return path.left(start) + SplitField(fileName, 1, QLatin1Char('.')) + QStringLiteral(".bmp");
}

QString SequenceBaseName(const QString& path) {
  const qsizetype start = FileNameStart(path);
  const QString prefix = SplitField(path.mid(start), 1, QLatin1Char('.')).left(4);
  if (prefix.isEmpty()) return {};
  return path.left(start) + prefix;
}

QString SequenceFrameName(const QString& base, int n) {
  return base + (QStringLiteral("0000") + QString::number(n)).right(4) + QStringLiteral(".bmp");
}

QString AviOutputName(const QString& path) {
  const qsizetype start = FileNameStart(path);
  const QString name = path.left(start) + path.mid(start).toLower();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot >= start ? name.mid(dot) : QString();
  return extension == QStringLiteral(".avi") ? name : name + QStringLiteral(".avi");
}
