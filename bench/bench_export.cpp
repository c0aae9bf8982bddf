// The exports over 1001 frames: AVI films with Motion JPEG and H.264 against FFmpeg's
// own command line encoding the same frames, a BMP sequence against plain writes of the
// same bytes, and the export's peak memory for 100 and for 1001 frames.
#include "export/avi_export.h"
#include "export/bmp_export.h"
#include "export/encoders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kLastFrame = 1000;  // 1001 frames

using TClock = std::chrono::steady_clock;
double Seconds(TClock::time_point since) { return std::chrono::duration<double>(TClock::now() - since).count(); }

// In memory where the machine has it, so the figures are ours and not the disk's.
QString ScratchRoot() { return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath(); }
QTemporaryDir& Scratch() {
  static QTemporaryDir dir(ScratchRoot() + QStringLiteral("/vialu_bench_XXXXXX"));
  return dir;
}

// The demo map (1600 x 1200), or a stand-in of that size.
const QImage& Map() {
  static const QImage map = [] {
    QImage image(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
    if (image.isNull()) {
      image = QImage(1600, 1200, QImage::Format_RGB32);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x * y) & 255));
    }
    return image.convertToFormat(QImage::Format_RGB32);
  }();
  return map;
}

// Until the frame composer takes its place: the viewport window at a scroll that moves
// across the map over the film.
struct TScrollingComposer {
  TSurface viewport{kViewWidth, kViewHeight};
  void operator()(int n) {
    const QImage& map = Map();
    const int x = n * (map.width() - kViewWidth) / kLastFrame, y = n * (map.height() - kViewHeight) / kLastFrame;
    QImage& out = viewport.Image();
    for (int row = 0; row < kViewHeight; ++row)
      std::memcpy(out.scanLine(row), map.constScanLine(y + row) + x * 4, kViewWidth * 4);
  }
};

struct TChoice : IAviDialogs {
  TCodecOptions options;
  bool PickCodec(TCodecOptions& o, int) override {
    o = options;
    return true;
  }
  void ShowMessage(const QString&) override {}
};

TAviExportResult ExportFilm(const QString& encoder, int lastFrame, const QString& path) {
  TScrollingComposer composer;
  TChoice choice;
  choice.options.encoder = encoder;
  TFfmpegAviServices services;
  const TAviExportJob job{path, 25, lastFrame, &composer.viewport, [&](int n) { composer(n); }};
  return ExportAvi(job, services, choice);
}

// The film's 1001 frames as top-down BGR24, once, for FFmpeg's command line to read.
QString RawFrames() {
  static const QString path = [] {
    const QString file = Scratch().filePath(QStringLiteral("frames.bgr24"));
    TScrollingComposer composer;
    std::vector<uint8_t> frame(size_t(kViewWidth) * kViewHeight * 3);
    std::ofstream out(QFile::encodeName(file).toStdString(), std::ios::binary);
    for (int n = 0; n <= kLastFrame; ++n) {
      composer(n);
      const QImage bgr = composer.viewport.Image().convertToFormat(QImage::Format_BGR888);
      for (int y = 0; y < kViewHeight; ++y) std::memcpy(&frame[size_t(y) * kViewWidth * 3], bgr.constScanLine(y), kViewWidth * 3);
      out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
    }
    return out ? file : QString();
  }();
  return path;
}

// FFmpeg's command line encoding the same frames with the same settings; frames per second.
double FfmpegAlone(const QStringList& codecArguments) {
  const QString frames = RawFrames();
  if (frames.isEmpty()) return 0;
  QStringList arguments = {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgr24", "-s", "720x576",
                           "-r", "25", "-i", frames};
  arguments << codecArguments << Scratch().filePath(QStringLiteral("ffmpeg.avi"));
  const auto start = TClock::now();
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
  if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) return 0;
  return (kLastFrame + 1) / Seconds(start);
}

void AviExport(benchmark::State& state, const QString& encoder, const QStringList& sameWithFfmpeg) {
  if (!FindOfferedEncoder(encoder)) {
    state.SkipWithError("encoder not in this FFmpeg");
    return;
  }
  const double reference = FfmpegAlone(sameWithFfmpeg);
  const QString path = Scratch().filePath(QStringLiteral("ours.avi"));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    if (!ExportFilm(encoder, kLastFrame, path).saved) state.SkipWithError("export failed");
    seconds += Seconds(start);
  }
  const double fps = (kLastFrame + 1) * double(state.iterations()) / seconds;
  state.counters["frames_per_s"] = fps;
  state.counters["ffmpeg_frames_per_s"] = reference;
  state.counters["ratio"] = reference > 0 ? fps / reference : 0;
  QFile::remove(path);
}

void BM_AviExport_MotionJpeg(benchmark::State& state) {
  AviExport(state, "mjpeg", {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"});
}
BENCHMARK(BM_AviExport_MotionJpeg)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AviExport_H264(benchmark::State& state) {
  AviExport(state, "libx264",
            {"-c:v", "libx264", "-preset", "medium", "-crf", "20", "-bf", "0", "-pix_fmt", "yuv420p"});
}
BENCHMARK(BM_AviExport_H264)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A BMP sequence as the window writes it (compose, convert, write), against writing
// the same bytes from a ready buffer; both into new files.
void BM_BmpSequence(benchmark::State& state) {
  QTemporaryDir dir(ScratchRoot() + QStringLiteral("/vialu_bmp_XXXXXX"));
  const QString base = SequenceBaseName(dir.filePath(QStringLiteral("seq.bmp")));
  auto removeSequence = [&] {
    for (int n = 0; n <= kLastFrame; ++n) QFile::remove(SequenceFrameName(base, n));
  };
  TScrollingComposer composer;

  const QString one = dir.filePath(QStringLiteral("one.bmp"));
  WriteBmp24(composer.viewport, one);
  QFile oneFile(one);
  oneFile.open(QIODevice::ReadOnly);
  const QByteArray bytes = oneFile.readAll();
  const auto plainStart = TClock::now();
  for (int n = 0; n <= kLastFrame; ++n) {
    QFile f(SequenceFrameName(base, n));
    f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    f.write(bytes);
  }
  const double plain = (kLastFrame + 1) / Seconds(plainStart);

  double seconds = 0;
  for (auto _ : state) {
    removeSequence();
    const auto start = TClock::now();
    for (int n = 0; n <= kLastFrame; ++n) {
      composer(n);
      WriteBmp24(composer.viewport, SequenceFrameName(base, n));
    }
    seconds += Seconds(start);
  }
  const double files = (kLastFrame + 1) * double(state.iterations()) / seconds;
  state.counters["files_per_s"] = files;
  state.counters["plain_files_per_s"] = plain;
  state.counters["ratio"] = files / plain;
}
BENCHMARK(BM_BmpSequence)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// kB from /proc/self/status.
double StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field)));
  return 0;
}

// The export's peak resident memory (Motion JPEG): it must not grow with the film's length.
void BM_AviExportPeakMemory(benchmark::State& state) {
  const int lastFrame = int(state.range(0)) - 1;
  const QString path = Scratch().filePath(QStringLiteral("memory.avi"));
  double before = 0, peak = 0;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the high-water mark from here
    before = StatusKb("VmRSS:");
    if (!ExportFilm("mjpeg", lastFrame, path).saved) state.SkipWithError("export failed");
    peak = StatusKb("VmHWM:");
  }
  state.counters["peak_MiB"] = peak / 1024;
  state.counters["growth_MiB"] = (peak - before) / 1024;
  QFile::remove(path);
}
BENCHMARK(BM_AviExportPeakMemory)->Arg(100)->Arg(1001)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
