#include "render/film_composer.h"

#include "render/composer.h"
#include "render/legend.h"
#include "render/magnifier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rows of pixels mixed byte by byte, w/256 of b: 16-bit lanes are wide enough, so the
// loops run on vector registers. w = 0 gives a exactly, so an unscaled map is copied as
// it is.
// Where the processor has wider vector registers, a copy of the loop uses them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VIALU_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VIALU_WIDE_VECTORS
#endif

VIALU_WIDE_VECTORS
void MixRows(const QRgb* __restrict a, const QRgb* __restrict b, uint16_t w, QRgb* __restrict out, int n) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a);
  const auto* pb = reinterpret_cast<const uint8_t*>(b);
  auto* po = reinterpret_cast<uint8_t*>(out);
  const uint16_t wa = uint16_t(256 - w);
  for (int i = 0; i < n * 4; ++i) po[i] = uint8_t((uint16_t(pa[i] * wa) + uint16_t(pb[i] * w)) >> 8);
}
// The same with a weight for each byte.
VIALU_WIDE_VECTORS
void MixRows(const QRgb* __restrict a, const QRgb* __restrict b, const uint16_t* __restrict w, QRgb* __restrict out,
             int n) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a);
  const auto* pb = reinterpret_cast<const uint8_t*>(b);
  auto* po = reinterpret_cast<uint8_t*>(out);
  for (int i = 0; i < n * 4; ++i)
    po[i] = uint8_t((uint16_t(pa[i] * uint16_t(256 - w[i])) + uint16_t(pb[i] * w[i])) >> 8);
}

// Where a film pixel's centre falls between two map pixels: the left (or top) one, and the
// weight of the next in 256ths; clamped to the map's edge pixels.
struct TTap {
  int index;
  uint32_t weight;
};
std::vector<TTap> Taps(int count, double origin, double scale, int mapSize) {
  std::vector<TTap> taps(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const double u = origin + (i + 0.5) / scale - 0.5;
    double whole = std::floor(u);
    int weight = int(std::lround((u - whole) * 256));
    if (weight == 256) {
      whole += 1;
      weight = 0;
    }
    if (whole < 0) {
      whole = 0;
      weight = 0;
    } else if (whole >= mapSize - 1) {
      whole = mapSize - 1;
      weight = 0;
    }
    taps[size_t(i)] = {int(whole), uint32_t(weight)};
  }
  return taps;
}

// The film pixel where map pixel m's block starts.
int BlockEdge(int64_t m, double origin, double scale) { return int(std::floor((double(m) - origin) * scale + 0.5)); }

}  // namespace

TFilmView FilmViewAt(const TFilmShape& shape, int scrollX, int scrollY, int mapWidth, int mapHeight) {
  const double spanX = shape.width / shape.scale, spanY = shape.height / shape.scale;
  // The same centre as the viewport's, then within the map.
  const double x = scrollX + kViewWidth / 2.0 - spanX / 2, y = scrollY + kViewHeight / 2.0 - spanY / 2;
  return {std::clamp(x, 0.0, std::max(0.0, mapWidth - spanX)), std::clamp(y, 0.0, std::max(0.0, mapHeight - spanY)),
          shape.scale};
}

void TFilmComposer::Render(const TProject& project, TSurfaces& surfaces, const TFilmShape& shape, TProgress progress) {
  frame.SetSize(shape.width, shape.height);
  const TFilmView view = FilmViewAt(shape, project.ScrollX, project.ScrollY, surfaces.Image1.Width(),
                                    surfaces.Image1.Height());
  DrawMap(surfaces.Image1, view);
  DrawRoute(project, view, progress);
  if (project.LegendActive)
    DrawLegend(project, frame, progress, view.scale, int(std::lround((shape.width - kViewWidth * view.scale) / 2)));
  if (project.MagnifierActive) DrawLens(project, surfaces, view, progress);
}

void TFilmComposer::DrawMap(const TSurface& map, const TFilmView& view) {
  QImage& out = frame.Image();
  const qint64 source = map.Image().cacheKey();
  const auto same = [&](const TFilmView& a) {
    return a.originX == view.originX && a.originY == view.originY && a.scale == view.scale && source == mapSource;
  };
  // A moving camera scales the map straight into the frame; once it stands still, the
  // scaled map is kept and each frame starts from a copy of it.
  if (!(backgroundKept && same(backgroundView))) {
    const bool still = same(lastView);
    mapSource = source;
    lastView = view;
    backgroundKept = false;
    if (!still) return ScaleMap(map.Image(), view, out);
    if (background.size() != out.size()) background = QImage(out.size(), QImage::Format_RGB32);
    ScaleMap(map.Image(), view, background);
    backgroundView = view;
    backgroundKept = true;
  }
  for (int y = 0; y < out.height(); ++y)
    std::memcpy(out.scanLine(y), background.constScanLine(y), size_t(out.width()) * sizeof(QRgb));
}

void TFilmComposer::ScaleMap(const QImage& from, const TFilmView& view, QImage& into) {
  const int width = into.width(), height = into.height();
  if (from.isNull()) return into.fill(ColorToRgb(clBlack));
  if (view.scale < 1) {
    // Fewer film pixels than map pixels: each takes the mean of those it covers.
    const QRect region(int(std::lround(view.originX)), int(std::lround(view.originY)),
                       int(std::lround(width / view.scale)), int(std::lround(height / view.scale)));
    const QImage scaled = from.copy(region)
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      std::memcpy(into.scanLine(y), scaled.constScanLine(y), size_t(width) * sizeof(QRgb));
    return;
  }
  const std::vector<TTap> columns = Taps(width, view.originX, view.scale, from.width());
  const std::vector<TTap> rows = Taps(height, view.originY, view.scale, from.height());
  // Each column's weight, once for each of its four bytes.
  columnWeights.resize(size_t(width) * 4);
  for (int x = 0; x < width; ++x) std::fill_n(&columnWeights[size_t(x) * 4], 4, uint16_t(columns[size_t(x)].weight));
  left.resize(size_t(width));
  right.resize(size_t(width));
  upper.resize(size_t(width));
  lower.resize(size_t(width));
  // Each map row is scaled across once, then mixed into every film row between it and
  // the next: the two pixels of each column gathered, then mixed on vector registers.
  const int lastColumn = from.width() - 1;
  const auto scaleAcross = [&](int row, std::vector<QRgb>& across) {
    const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(row));
    for (int x = 0; x < width; ++x) {
      const int i = columns[size_t(x)].index;
      left[size_t(x)] = in[i];
      right[size_t(x)] = in[std::min(i + 1, lastColumn)];
    }
    MixRows(left.data(), right.data(), columnWeights.data(), across.data(), width);
  };
  int upperRow = -1, lowerRow = -1;
  for (int y = 0; y < height; ++y) {
    const TTap t = rows[size_t(y)];
    if (t.index != upperRow) {
      if (t.index == lowerRow) std::swap(upper, lower);
      else scaleAcross(t.index, upper);
      upperRow = t.index;
      lowerRow = -1;
    }
    auto* line = reinterpret_cast<QRgb*>(into.scanLine(y));
    if (t.weight == 0) {
      std::memcpy(line, upper.data(), size_t(width) * sizeof(QRgb));
      continue;
    }
    const int next = std::min(t.index + 1, from.height() - 1);
    if (lowerRow != next) {
      scaleAcross(next, lower);
      lowerRow = next;
    }
    MixRows(upper.data(), lower.data(), uint16_t(t.weight), line, width);
  }
}

void TFilmComposer::DrawRoute(const TProject& project, const TFilmView& view, TProgress progress) {
  const TRouteSpan span = RouteSpanAt(project, progress);
  if (span.last < 0) return;
  QImage& out = frame.Image();
  const int width = out.width(), height = out.height();
  // The film edges of the map columns and rows in view, one beyond at each end.
  const int64_t firstColumn = int64_t(std::floor(view.originX)) - 1, firstRow = int64_t(std::floor(view.originY)) - 1;
  const int columns = int(std::ceil(width / view.scale)) + 3, rows = int(std::ceil(height / view.scale)) + 3;
  columnStart.resize(size_t(columns) + 1);
  rowStart.resize(size_t(rows) + 1);
  for (int i = 0; i <= columns; ++i) columnStart[size_t(i)] = BlockEdge(firstColumn + i, view.originX, view.scale);
  for (int i = 0; i <= rows; ++i) rowStart[size_t(i)] = BlockEdge(firstRow + i, view.originY, view.scale);

  uchar* bits = out.bits();
  const qsizetype bytesPerLine = out.bytesPerLine();
  // Each route pixel is a block of the film's pixels, at least one: crisp at any scale.
  const auto put = [&](int32_t mapX, int32_t mapY, QRgb rgb) {
    const int64_t cx = int64_t(mapX) - firstColumn, cy = int64_t(mapY) - firstRow;
    if (cx < 0 || cy < 0 || cx >= columns || cy >= rows) return;
    const int x0 = std::max(columnStart[size_t(cx)], 0), y0 = std::max(rowStart[size_t(cy)], 0);
    const int x1 = std::min(std::max(columnStart[size_t(cx) + 1], columnStart[size_t(cx)] + 1), width);
    const int y1 = std::min(std::max(rowStart[size_t(cy) + 1], rowStart[size_t(cy)] + 1), height);
    for (int y = y0; y < y1; ++y)
      std::fill_n(reinterpret_cast<QRgb*>(bits + y * bytesPerLine) + x0, std::max(x1 - x0, 0), rgb);
  };
  const TRouteStore& route = project.Route;
  const int64_t right = firstColumn + columns, bottom = firstRow + rows;
  TColourRun run;
  ForPointsNear(route, 0, span.capStart - 1, firstColumn, firstRow, right, bottom,
                [&](int i) { put(route.X[i], route.Y[i], run.Resolve(route.C[i])); });
  const QRgb capRgb = ColorToRgb(project.EndCapColour);
  ForPointsNear(route, span.capStart, span.last, firstColumn, firstRow, right, bottom,
                [&](int i) { put(route.X[i], route.Y[i], capRgb); });
}

void TFilmComposer::DrawLens(const TProject& project, TSurfaces& surfaces, const TFilmView& view, TProgress progress) {
  const std::optional<TMapPoint> head = MagnifierHead(project, progress);
  if (!head) return;
  const TSurface& picture = surfaces.loupe;
  // The picture at the film's scale, pixel for pixel: its marker colours stay exact.
  if (lensSource != picture.Image().cacheKey() || lensScale != view.scale) {
    const int width = std::max(1, int(std::lround(picture.Width() * view.scale)));
    const int height = std::max(1, int(std::lround(picture.Height() * view.scale)));
    lens = TSurface(width, height);
    lens.StretchDraw({0, 0, width, height}, {0, 0, picture.Width(), picture.Height()}, picture);
    lensScratch = TSurface(width, height);
    lensSource = picture.Image().cacheKey();
    lensScale = view.scale;
  }
  // The head's block centre, which at scale 1 is the head pixel itself.
  const auto at = [&](int32_t m, double origin) {
    return int64_t(std::floor((double(m) - origin) * view.scale + (view.scale - 1) / 2 + 0.5));
  };
  ::DrawLens(lens, lensScratch, frame, int(std::lround(project.MagnifierZoom * view.scale)), at(head->x, view.originX),
             at(head->y, view.originY));
}
