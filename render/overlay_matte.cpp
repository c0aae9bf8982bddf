#include "render/overlay_matte.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

constexpr uint8_t kDown = 64, kNone = 255;
constexpr QRgb kColour = 0x00FFFFFFu;

// The pixel that shows b over black and w over white (both opaque RGB32).
QRgb Matted(QRgb b, QRgb w) {
  if (((b ^ w) & kColour) == 0) return b | 0xFF000000u;          // the same on both: opaque
  if ((b & kColour) == 0 && (w & kColour) == kColour) return 0;  // the background itself
  const int spread = std::max({qRed(w) - qRed(b), qGreen(w) - qGreen(b), qBlue(w) - qBlue(b), 0});
  const int alpha = 255 - spread;
  if (alpha == 0) return 0;
  const auto unblend = [alpha](int c) { return std::min(255, (c * 255 + alpha / 2) / alpha); };
  return qRgba(unblend(qRed(b)), unblend(qGreen(b)), unblend(qBlue(b)), alpha);
}

}  // namespace

const QImage& TOverlayMatte::Matte(const QImage& onBlack, const QImage& onWhite) {
  const int width = onBlack.width(), height = onBlack.height();
  if (overlay.size() != onBlack.size()) {
    overlay = QImage(width, height, QImage::Format_ARGB32);
    if (overlay.isNull() && !onBlack.isNull()) throw std::bad_alloc();  // as the vectors below would
    reach.resize(size_t(width) * size_t(height));
    rowShown.resize(size_t(height));
    nearShown.resize(size_t(height));
    sourceRow.resize(size_t(width));
    sourceColour.resize(size_t(width));
  }
  for (int y = 0; y < height; ++y) {
    const auto* b = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
    const auto* w = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
    uint8_t* r = &reach[size_t(y) * size_t(width)];
    QRgb shown = 0;
    for (int x = 0; x < width; ++x) {
      const QRgb o = Matted(b[x], w[x]);
      out[x] = o;
      r[x] = o != 0 ? 0 : kNone;
      shown |= o;
    }
    rowShown[size_t(y)] = shown != 0;
  }
  // Rows within kBleed of one that shows are the only ones the colour reaches.
  for (int y = 0; y < height; ++y) {
    bool near = false;
    for (int k = std::max(0, y - kBleed); k <= std::min(height - 1, y + kBleed) && !near; ++k)
      near = rowShown[size_t(k)];
    nearShown[size_t(y)] = near;
  }
  for (int y = 0; y < height; ++y)
    if (rowShown[size_t(y)]) BleedAcross(y);
  BleedDown();
  BleedUp();
  return overlay;
}

// Along a row, from the nearer pixel that shows on either side.
void TOverlayMatte::BleedAcross(int y) {
  const int width = overlay.width();
  auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(y));
  uint8_t* r = &reach[size_t(y) * size_t(width)];
  int last = INT_MIN / 2;
  QRgb colour = 0;
  for (int x = 0; x < width; ++x) {
    if (r[x] == 0) {
      last = x;
      colour = row[x] & kColour;
    } else if (x - last <= kBleed) {
      row[x] = colour;
      r[x] = uint8_t(x - last);
    }
  }
  last = INT_MAX / 2;
  for (int x = width - 1; x >= 0; --x) {
    if (r[x] == 0) {
      last = x;
      colour = row[x] & kColour;
    } else if (last - x <= kBleed && last - x < r[x]) {
      row[x] = colour;
      r[x] = uint8_t(last - x);
    }
  }
}

// Down the columns, from the nearest row above whose pixel shows or was coloured across.
void TOverlayMatte::BleedDown() {
  const int width = overlay.width();
  std::fill(sourceRow.begin(), sourceRow.end(), INT_MIN / 2);
  for (int y = 0; y < overlay.height(); ++y) {
    if (!NearShown(y)) continue;
    auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(y));
    uint8_t* r = &reach[size_t(y) * size_t(width)];
    for (int x = 0; x < width; ++x) {
      if (r[x] <= kBleed) {
        sourceRow[size_t(x)] = y;
        sourceColour[size_t(x)] = row[x] & kColour;
      } else if (y - sourceRow[size_t(x)] <= kBleed) {
        row[x] = sourceColour[size_t(x)];
        r[x] = uint8_t(kDown + y - sourceRow[size_t(x)]);
      }
    }
  }
}

// Up the columns, where the row below is nearer than the one the colour came down from.
void TOverlayMatte::BleedUp() {
  const int width = overlay.width();
  std::fill(sourceRow.begin(), sourceRow.end(), INT_MAX / 2);
  for (int y = overlay.height() - 1; y >= 0; --y) {
    if (!NearShown(y)) continue;
    auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(y));
    uint8_t* r = &reach[size_t(y) * size_t(width)];
    for (int x = 0; x < width; ++x) {
      const int distance = sourceRow[size_t(x)] - y;
      if (r[x] <= kBleed) {
        sourceRow[size_t(x)] = y;
        sourceColour[size_t(x)] = row[x] & kColour;
      } else if (distance <= kBleed && kDown + distance < r[x]) {
        row[x] = sourceColour[size_t(x)];
        r[x] = uint8_t(kDown + distance);
      }
    }
  }
}
