// The frame conversions of the exports against their floor, a plain copy of the bytes:
// the composed 32-bit frame to bottom-up 24-bit rows, and those rows to 4:2:0; and the
// films' 32-bit frames to 4:2:0 by our converter and by swscale, side by side.
#include "export/bmp_export.h"
#include "export/colour_convert.h"
#include "render/surface.h"

#include <QImage>
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

namespace {

QImage Frame(int width = kViewWidth, int height = kViewHeight) {
  QImage image(width, height, QImage::Format_RGB32);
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

// A film frame of the height given (16:9 from 720 lines up, else the viewport's) into
// 4:2:0 planes, the way the film writer converts with convert.
template <typename TConvert>
void FilmFrameToYuv420(benchmark::State& state, TConvert convert) {
  const int h = int(state.range(0)), w = h >= 720 ? h * 16 / 9 : kViewWidth;
  const QImage frame = Frame(w, h);
  std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size());
  uint8_t* const planes[3] = {y.data(), u.data(), v.data()};
  const int strides[3] = {w, w / 2, w / 2};
  for (auto _ : state) {
    convert(frame, planes, strides);
    benchmark::ClobberMemory();
  }
}

void BM_FilmFrameToYuv420Own(benchmark::State& state) {
  const TYuvMatrix matrix = state.range(0) >= 720 ? TYuvMatrix::bt709 : TYuvMatrix::bt601;
  FilmFrameToYuv420(state, [&](const QImage& frame, uint8_t* const planes[3], const int strides[3]) {
    BgrToYuv420(TBgrLayout::bgrx32, matrix, TYuvRange::video, frame.constBits(), frame.bytesPerLine(), frame.width(),
                frame.height(), {planes[0], strides[0]}, {planes[1], strides[1]}, {planes[2], strides[2]});
  });
}
BENCHMARK(BM_FilmFrameToYuv420Own)->Arg(576)->Arg(1080)->Unit(benchmark::kMicrosecond);

// What the film writer used before: swscale, bicubic, one thread.
void BM_FilmFrameToYuv420Swscale(benchmark::State& state) {
  const int h = int(state.range(0)), w = h >= 720 ? h * 16 / 9 : kViewWidth;
  SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGR0, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                   nullptr);
  FilmFrameToYuv420(state, [&](const QImage& frame, uint8_t* const planes[3], const int strides[3]) {
    const uint8_t* from[1] = {frame.constBits()};
    const int fromStride[1] = {int(frame.bytesPerLine())};
    sws_scale(sws, from, fromStride, 0, frame.height(), planes, strides);
  });
  sws_freeContext(sws);
}
BENCHMARK(BM_FilmFrameToYuv420Swscale)->Arg(576)->Arg(1080)->Unit(benchmark::kMicrosecond);

}  // namespace
