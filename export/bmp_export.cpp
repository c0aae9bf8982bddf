#include "export/bmp_export.h"

#include "model/errors.h"
#include "model/notation.h"
#include "model/replacement.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VIALU_X86 1
#endif

namespace {

// Where the file-name part of a path begins: after its last "/" or ":".
qsizetype FileNameStart(const QString& path) {
  // With neither separator both searches give -1, so the name starts at 0.
  return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))) + 1;
}

#ifdef VIALU_X86
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Four pixels (B, G, R, A in memory) at a time lose their A in one shuffle; each store
// writes 16 bytes for 12, so it stops where the scalar code must finish the row.
__attribute__((target("ssse3"))) int PackRowVector(const uint32_t* from, uint8_t* to, int width) {
  // The -1 entries store zeros in the last 4 bytes; the next store or the scalar loop overwrites
  // them.
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  // A store at x needs 3 * x + 16 bytes within 3 * width, hence 6 pixels left, not 4: width 10
  // packs x = 0 and 4, returns 8 and leaves 2 pixels to the caller.
  for (; x + 6 <= width; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * x), _mm_shuffle_epi8(four, pack));
  }
  return x;
}
#endif

// A sequence name read once from left to right: its text, fields and first fault.
struct TPatternScan {
  TSequencePattern pattern;
  int fields = 0;
  QString fault;   // the first "%" sequence that is neither a field nor "%%"
  QString second;  // the second field
};

TPatternScan ScanPattern(const QString& name) {
  TPatternScan scan;
  QString* text = &scan.pattern.before;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] != QLatin1Char('%')) {
      *text += name[i];
      continue;
    }
    const QString rest = name.mid(i + 1);
    if (rest.startsWith(QLatin1Char('%'))) {
      *text += QLatin1Char('%');
      ++i;
      continue;
    }
    // "%d", or one digit N from 1 to 9 then "d", after a "0" or not: N digits at least,
    // padded with zeros as FFmpeg's picture sequences are either way.
    const qsizetype zero = rest.startsWith(QLatin1Char('0')) ? 1 : 0;
    const int width = rest.size() > zero + 1 && rest[zero + 1] == QLatin1Char('d') ? rest[zero].digitValue() : -1;
    const bool padded = width >= 1;
    const qsizetype length = rest.startsWith(QLatin1Char('d')) ? 2 : padded ? zero + 3 : 0;
    if (length == 0) {
      // What was written in its place: "%", its digits and the character after them
      // ("%s", "%10d", "%0d"), or "%" alone at the end.
      qsizetype end = i + 1;
      while (end < name.size() && name[end].isDigit()) ++end;
      if (end < name.size()) ++end;
      if (scan.fault.isEmpty()) scan.fault = name.mid(i, end - i);
      *text += name[i];
      continue;
    }
    if (++scan.fields == 1) {
      scan.pattern.digits = padded ? width : 0;
      text = &scan.pattern.after;
    } else if (scan.second.isEmpty()) {
      scan.second = name.mid(i, length);
    }
    i += length - 1;
  }
  return scan;
}

// memcpy because header fields such as the size at offset 2 are not aligned for their type.
void PutU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

TDibSizes MeasureDib24(const QImage& image) {
  return {sizeof(TBitmapInfoHeader), DibRowSize(image.width()) * uint32_t(image.height())};
}

void FillDib24(const QImage& image, uint8_t* header, uint8_t* pixels) {
  const bool packed32 = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
  // Both accepted formats hold blue in the low byte of each 32-bit word, which the packing below
  // relies on; alpha is dropped, not blended.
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
    int x = 0;
#ifdef VIALU_X86
    if (HasSsse3()) x = PackRowVector(from, to, width);
#endif
    for (; x < width; ++x) {
      const uint32_t p = from[x];
      to[3 * x] = uint8_t(p);
      to[3 * x + 1] = uint8_t(p >> 8);
      to[3 * x + 2] = uint8_t(p >> 16);
    }
    // Width 5 fills 15 of 16 bytes; a reused buffer would otherwise leave old bytes in the
    // padding.
    std::memset(to + 3 * width, 0, rowSize - uint32_t(width) * 3);
  }
}

void FillBmp24File(const QImage& image, std::vector<uint8_t>& file) {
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
}

void WriteBmp24(const QImage& image, const QString& path, TReplace mode) {
  // One buffer for every file of a sequence: no allocation and no page faults per frame.
  thread_local std::vector<uint8_t> file;
  FillBmp24File(image, file);
  WriteFileReplacing(path, file.data(), file.size(), mode);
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
  // 7 gives "00007", cut to "0007"; 12345 gives "2345".
  return base + (QStringLiteral("0000") + QString::number(n)).right(4) + QStringLiteral(".bmp");
}

QString TSequencePattern::FileName(int n) const {
  return before + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')) + after;
}

bool HoldsNumberField(const QString& name) { return ScanPattern(name).fields > 0; }

TSequencePattern ParseSequencePattern(const QString& name) {
  const TPatternScan scan = ScanPattern(name);
  if (!scan.fault.isEmpty())
    throw EVialuError(490,
                      QStringLiteral("%1 : « %2 » ne numérote pas les images (%d ou %0Nd, N de 1 à 9, et %% pour "
                                     "un %)"),
                      {name, scan.fault});
  if (scan.fields > 1)
    throw EVialuError(491, QStringLiteral("%1 : un seul numéro d'image par nom, « %2 » en est un second"),
                      {name, scan.second});
  if (scan.fields == 0)
    throw EVialuError(492, QStringLiteral("%1 : le nom d'une suite d'images numérote ses images par %d ou %0Nd"),
                      {name});
  return scan.pattern;
}

QString AviOutputName(const QString& path) {
  const qsizetype start = FileNameStart(path);
  const QString name = path.left(start) + path.mid(start).toLower();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot before start belongs to a directory: "a.b/Film" becomes "a.b/film.avi".
  const QString extension = dot >= start ? name.mid(dot) : QString();
  return extension == QStringLiteral(".avi") ? name : name + QStringLiteral(".avi");
}
