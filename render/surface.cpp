#include "render/surface.h"

#include "render/picture_file.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr QRgb kBlack = 0xFF000000u;

QRgb* Row(uchar* bits, qsizetype bytesPerLine, qint64 y) { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); }

// A source picture's rows, read without a call into the picture per row.
class TSourceRows {
public:
  explicit TSourceRows(const QImage& from)
      : bits(from.constBits()), bytesPerLine(from.bytesPerLine()), width(from.width()), height(from.height()) {}

  // n pixels of row sy, starting at column sx; what lies outside the picture is black.
  void Copy(QRgb* out, qint64 sx, qint64 sy, qint64 n) const {
    if (sy < 0 || sy >= height) {
      std::fill(out, out + n, kBlack);
      return;
    }
    const auto* in = reinterpret_cast<const QRgb*>(bits + sy * bytesPerLine);
    const qint64 begin = std::clamp<qint64>(-sx, 0, n);
    const qint64 end = std::clamp<qint64>(width - sx, begin, n);
    std::fill(out, out + begin, kBlack);
    if (end > begin) std::memcpy(out + begin, in + sx + begin, size_t(end - begin) * sizeof(QRgb));
    std::fill(out + end, out + n, kBlack);
  }

private:
  const uchar* bits;
  qsizetype bytesPerLine;
  qint64 width, height;
};

// Families that exist on this machine; names from Windows projects ("MS Sans Serif")
// fall back to a stand-in sans family so text keeps its size and look.
QString ResolveFamily(const QString& name) {
  static QHash<QString, QString> resolved;
  const auto known = resolved.constFind(name);
  if (known != resolved.constEnd()) return *known;
  const QStringList families = QFontDatabase::families();
  QString family = name;
  if (!families.contains(name, Qt::CaseInsensitive)) {
    family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    for (const QString& standIn : StandInFamilies())
      if (families.contains(standIn)) {
        family = standIn;
        break;
      }
  }
  resolved.insert(name, family);
  return family;
}

// The height of the text box above the baseline. The toolkit's ascent is rounded and some
// fonts' accents rise past it: the box then reaches up to the accented capitals' ink, so
// that nothing is drawn above the box's top. Fonts whose ascent holds them keep it.
int TextBoxAscent(const QFontMetrics& metrics) {
  static const QString accentedCapitals = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝŠŽŸ");
  return std::max(metrics.ascent(), -metrics.tightBoundingRect(accentedCapitals).top());
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont qfont(ResolveFamily(font.name));
  qfont.setStyleStrategy(QFont::NoAntialias);
  qfont.setBold(font.style & fsBold);
  qfont.setItalic(font.style & fsItalic);
  qfont.setUnderline(font.style & fsUnderline);
  qfont.setStrikeOut(font.style & fsStrikeOut);
  if (font.height < 0) {
    qfont.setPixelSize(-font.height);
  } else if (font.height > 0) {
    // A positive height is the whole cell (ascent + descent), not the character height.
    qfont.setPixelSize(font.height);
    const int cell = QFontMetrics(qfont).height();
    if (cell > font.height) qfont.setPixelSize(std::max(1, font.height * font.height / cell));
  }
  return qfont;
}

const QStringList& StandInFamilies() {
  static const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  return families;
}

TSurface::TSurface(int width, int height) { SetSize(width, height); }

void TSurface::LoadFromFile(const QString& path) { image = ReadPictureFile(path); }

void TSurface::SetSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  if (width <= 0 || height <= 0) {
    image = QImage();
    return;
  }
  image = QImage(width, height, QImage::Format_RGB32);
  image.fill(kBlack);
}

void TSurface::Fill(TColor colour) {
  if (!image.isNull()) image.fill(ColorToRgb(colour));
}

void TSurface::StretchDraw(const TRect& dest, const TRect& src, const TSurface& source) {
  if (dest.Empty() || src.Empty() || image.isNull()) return;
  // A second handle on the source: drawing a surface onto itself then copies it first.
  const QImage from = source.image;
  const qint64 x0 = std::max(dest.left, 0), x1 = std::min(dest.right, Width());
  const qint64 y0 = std::max(dest.top, 0), y1 = std::min(dest.bottom, Height());
  if (x0 >= x1 || y0 >= y1) return;
  const qint64 destWidth = qint64(dest.right) - dest.left, destHeight = qint64(dest.bottom) - dest.top;
  const qint64 srcWidth = qint64(src.right) - src.left, srcHeight = qint64(src.bottom) - src.top;
  uchar* bits = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();

  if (destWidth == srcWidth && destHeight == srcHeight) {
    const TSourceRows rows(from);
    for (qint64 y = y0; y < y1; ++y)
      rows.Copy(Row(bits, bytesPerLine, y) + x0, src.left + (x0 - dest.left), src.top + (y - dest.top), x1 - x0);
    return;
  }

  // Nearest neighbour: each destination pixel takes the source pixel under its centre;
  // a column outside the source is -1 and reads black.
  const qint64 fromWidth = from.width(), fromHeight = from.height();
  std::vector<qint64> columns(size_t(x1 - x0));
  for (qint64 x = x0; x < x1; ++x) {
    const qint64 sx = src.left + ((2 * (x - dest.left) + 1) * srcWidth) / (2 * destWidth);
    columns[size_t(x - x0)] = sx >= 0 && sx < fromWidth ? sx : -1;
  }
  for (qint64 y = y0; y < y1; ++y) {
    const qint64 sy = src.top + ((2 * (y - dest.top) + 1) * srcHeight) / (2 * destHeight);
    QRgb* out = Row(bits, bytesPerLine, y) + x0;
    if (sy < 0 || sy >= fromHeight) {
      std::fill(out, out + (x1 - x0), kBlack);
      continue;
    }
    const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(int(sy)));
    for (const qint64 sx : columns) *out++ = sx >= 0 ? in[sx] : kBlack;
  }
}

void TSurface::Draw(int x, int y, const TRect& src, const TSurface& source, bool transparent) {
  const QImage from = source.image;
  // Clip the source rectangle to the source, moving the destination with it, then to this surface.
  qint64 left = std::max(src.left, 0), top = std::max(src.top, 0);
  qint64 right = std::min(src.right, from.width()), bottom = std::min(src.bottom, from.height());
  qint64 destX = qint64(x) + (left - src.left), destY = qint64(y) + (top - src.top);
  if (destX < 0) {
    left -= destX;
    destX = 0;
  }
  if (destY < 0) {
    top -= destY;
    destY = 0;
  }
  right = std::min(right, left + (Width() - destX));
  bottom = std::min(bottom, top + (Height() - destY));
  if (left >= right || top >= bottom) return;

  uchar* bits = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  const QRgb key = ColorToRgb(source.TransparentColor) & RGB_MASK;
  // clNone, what a read outside a surface gives, equals no pixel: nothing is skipped.
  if (source.TransparentColor == clNone) transparent = false;
  const qint64 n = right - left;
  for (qint64 row = 0; row < bottom - top; ++row) {
    const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(int(top + row))) + left;
    QRgb* out = Row(bits, bytesPerLine, destY + row) + destX;
    if (!transparent) {
      std::memcpy(out, in, size_t(n) * sizeof(QRgb));
      continue;
    }
    // A select rather than a branch: the loop then runs on vector registers.
    for (qint64 i = 0; i < n; ++i) out[i] = (in[i] & RGB_MASK) != key ? in[i] : out[i];
  }
}

void TSurface::TextOut(int x, int y, const QString& text, const TFont& font) {
  if (image.isNull() || text.isEmpty()) return;
  QPainter painter(&image);
  painter.setFont(ToQFont(font));
  painter.setPen(QColor::fromRgb(ColorToRgb(font.colour)));
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(x, y + TextBoxAscent(painter.fontMetrics()), text);
}
