// Loading the largest map as a PNG: our reader (ReadPictureFile, as "Charger" and
// vialu-render load a map) beside Qt's reader decoding the same file and nothing else; and
// as a progressive JPEG of as many scans as are taken, each over the whole picture.
#include "bench_run.h"
#include "render/picture_file.h"
#include "tests/core/jpeg_writer.h"

#include <QFile>

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLargestSide = 16384;

// The demo map tiled over 16384 x 16384: a map's content, not a gradient that inflates
// faster than any map would.
QImage LargestMap() {
  const QImage tile(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  if (tile.isNull()) qFatal("cannot read the demo map");
  QImage map(kLargestSide, kLargestSide, QImage::Format_RGB32);
  QPainter painter(&map);
  painter.drawTiledPixmap(map.rect(), QPixmap::fromImage(tile));
  return map;
}

// Written once for the run.
const QString& LargestPngPath() {
  static const QString path = [] {
    const QString file = BenchScratch() + QStringLiteral("/carte16384.png");
    const QImage map = LargestMap();
    QImageWriter writer(file, "png");
    writer.setQuality(80);  // light compression: a quick write
    if (!writer.write(map)) qFatal("cannot write %s", qPrintable(file));
    return file;
  }();
  return path;
}

void BM_LoadPng16384_ReadPictureFile(benchmark::State& state) {
  const QString& path = LargestPngPath();
  for (auto _ : state) {
    const QImage map = ReadPictureFile(path);
    benchmark::DoNotOptimize(map.constBits());
  }
}
BENCHMARK(BM_LoadPng16384_ReadPictureFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadPng16384_QtReaderAlone(benchmark::State& state) {
  const QString& path = LargestPngPath();
  QImageReader::setAllocationLimit(1024);  // Qt's own limit refuses the map
  for (auto _ : state) {
    QImageReader reader(path);
    QImage map;
    if (!reader.read(&map)) state.SkipWithError("Qt's reader failed");
    benchmark::DoNotOptimize(map.constBits());
  }
}
BENCHMARK(BM_LoadPng16384_QtReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// The chroma halved, as cameras write it.
void BM_LoadProgressiveJpeg16384Of100Scans(benchmark::State& state) {
  static const QString path = [] {
    const QString file = BenchScratch() + QStringLiteral("/carte16384.jpg");
    QFile out(file);
    const QByteArray jpeg = LibjpegEncoded(LargestMap(), {.halvedChroma = true, .scans = 100});
    if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size()) qFatal("cannot write %s", qPrintable(file));
    return file;
  }();
  for (auto _ : state) {
    const QImage map = ReadPictureFile(path);
    benchmark::DoNotOptimize(map.constBits());
  }
}
BENCHMARK(BM_LoadProgressiveJpeg16384Of100Scans)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
