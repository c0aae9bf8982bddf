// The frame conversions of the exports against their floor, a plain copy of the bytes:
// the composed 32-bit frame to bottom-up 24-bit rows, and those rows to 4:2:0.
#include "export/bmp_export.h"
#include "export/colour_convert.h"
#include "render/surface.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

QImage Frame() {
  QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, (x + y) & 0xFF);
  }
  return image;
}

void BM_CopyFrameFloor(benchmark::State& state) {
  const QImage frame = Frame();
  std::vector<uint8_t> out(size_t(frame.sizeInBytes()));
  for (auto _ : state) {
    std::memcpy(out.data(), frame.constBits(), out.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrameFloor)->Unit(benchmark::kMicrosecond);

void BM_FillDib24(benchmark::State& state) {
  const QImage frame = Frame();
  const TDibSizes sizes = MeasureDib24(frame);
  std::vector<uint8_t> header(sizes.headerSize), pixels(sizes.imageSize);
  for (auto _ : state) {
    FillDib24(frame, header.data(), pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillDib24)->Unit(benchmark::kMicrosecond);

void BM_Dib24ToYuv420(benchmark::State& state) {
  const QImage frame = Frame();
  const TDibSizes sizes = MeasureDib24(frame);
  std::vector<uint8_t> header(sizes.headerSize), pixels(sizes.imageSize);
  FillDib24(frame, header.data(), pixels.data());
  const int w = kViewWidth, h = kViewHeight;
  std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size());
  const uint32_t rowSize = DibRowSize(w);
  for (auto _ : state) {
    // Bottom-up rows read from the top down: the last stored row first, a negative stride.
    Bgr24ToYuv420(TYuvRange::full, pixels.data() + size_t(rowSize) * (h - 1), -ptrdiff_t(rowSize), w, h, {y.data(), w},
                        {u.data(), w / 2}, {v.data(), w / 2});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Dib24ToYuv420)->Unit(benchmark::kMicrosecond);

}  // namespace
