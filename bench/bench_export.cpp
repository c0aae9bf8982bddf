// The exports of the demo film through the real window over 1001 frames: AVI films with
// Motion JPEG and H.264 against FFmpeg's own command line encoding the same frames, a BMP
// sequence against plain writes of the same bytes, each also with the legend, its shadow
// and the lens on; and the peak memory for 100 and 1001 frames.
#include "bench_window.h"
#include "export/avi_export.h"
#include "export/bmp_export.h"
#include "export/encoders.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../samples/demo_route.h"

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

// The demo film in the real window: the demo map, its route traced, 1001 frames with
// the end-cap on and the camera panning to the far corner and back; with overlays, a
// shadowed distance legend and the sample lens at zoom 100 too.
struct TDemoFilm : TBenchWindow {
  explicit TDemoFilm(int lastFrame, bool overlays = false) {
    LoadMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
    dialogs.colourAnswers.push_back(TColor(0x00FF8000));
    form.calculiti->click();
    form.Chechecouleur({}, demo::kRouteStartX, demo::kRouteStartY);
    form.fondMouseDown(Qt::LeftButton, {}, demo::kRouteStartX, demo::kRouteStartY);
    SetTotalFrames(lastFrame);
    form.TL->setValue(lastFrame / 2);
    form.Ascl->setValue(form.Ascl->maximum());
    form.Asch->setValue(form.Asch->maximum());
    form.creerIC->click();
    form.CheckBox1->setChecked(true);
    if (overlays) ShowOverlays();
    form.TL->setValue(0);
  }
  void ShowOverlays() {
    form.montre->setChecked(true);
    form.km->setChecked(true);
    form.Lkm->setText(QStringLiteral("120"));
    dialogs.fontAnswers.push_back(TFont{QStringLiteral("DejaVu Sans"), -24, 0x0000FFFF, fsBold});
    form.Button2->click();
    form.okombre->setChecked(true);
    dialogs.openAnswers.push_back(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"));
    form.Button16->click();
    form.Okloupe->setChecked(true);
    form.txloupe->setValue(100);
  }
  // Through the duration buttons, as a user would.
  void SetTotalFrames(int total) {
    while (form.project.TotalFrames != total) {
      const int gap = total - form.project.TotalFrames;
      QPushButton* b = gap >= 25 ? form.Button4 : gap > 0 ? form.Button6 : gap <= -25 ? form.Button5 : form.Button7;
      b->click();
    }
  }
  // Frame n as the viewport shows it.
  const QImage& Frame(int n) {
    form.TL->setValue(n);
    return form.surfaces.fond.Image();
  }
  bool ExportAvi(const QString& encoder, const QString& path) {
    dialogs.messages.clear();
    dialogs.saveAnswers.push_back(path);
    dialogs.codecAnswer = [encoder](TCodecOptions& options, int) {
      options = TCodecOptions{encoder};
      return true;
    };
    form.Button11->click();
    return dialogs.messages == QStringList{QStringLiteral("Fichier sauvé")};
  }
};

// Made once and never destroyed: a window must not outlive the QApplication, and static
// objects are destroyed after main() has returned.
TDemoFilm& Film(bool overlays = false) {
  if (overlays) {
    static TDemoFilm* film = new TDemoFilm(kLastFrame, true);
    return *film;
  }
  static TDemoFilm* film = new TDemoFilm(kLastFrame);
  return *film;
}

// The film's 1001 frames as top-down BGR24, once, for FFmpeg's command line to read.
QString WriteRawFrames(bool overlays) {
  const QString file = Scratch().filePath(overlays ? QStringLiteral("overlays.bgr24") : QStringLiteral("frames.bgr24"));
  std::vector<uint8_t> frame(size_t(kViewWidth) * kViewHeight * 3);
  std::ofstream out(QFile::encodeName(file).toStdString(), std::ios::binary);
  for (int n = 0; n <= kLastFrame; ++n) {
    const QImage bgr = Film(overlays).Frame(n).convertToFormat(QImage::Format_BGR888);
    for (int y = 0; y < kViewHeight; ++y) std::memcpy(&frame[size_t(y) * kViewWidth * 3], bgr.constScanLine(y), kViewWidth * 3);
    out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
  }
  return out ? file : QString();
}

QString RawFrames(bool overlays) {
  if (overlays) {
    static const QString path = WriteRawFrames(true);
    return path;
  }
  static const QString path = WriteRawFrames(false);
  return path;
}

// FFmpeg's command line encoding the same frames with the same settings; frames per second.
double FfmpegAlone(const QStringList& codecArguments, bool overlays) {
  const QString frames = RawFrames(overlays);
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

void AviExport(benchmark::State& state, const QString& encoder, const QStringList& sameWithFfmpeg,
               bool overlays = false) {
  if (!FindOfferedEncoder(encoder)) {
    state.SkipWithError("encoder not in this FFmpeg");
    return;
  }
  const double reference = FfmpegAlone(sameWithFfmpeg, overlays);
  const QString path = Scratch().filePath(QStringLiteral("ours.avi"));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    if (!Film(overlays).ExportAvi(encoder, path)) state.SkipWithError("export failed");
    seconds += Seconds(start);
  }
  const double fps = (kLastFrame + 1) * double(state.iterations()) / seconds;
  state.counters["frames_per_s"] = fps;
  state.counters["ffmpeg_frames_per_s"] = reference;
  state.counters["ratio"] = reference > 0 ? fps / reference : 0;
  QFile::remove(path);
}

const QStringList kMotionJpegArguments = {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"};
const QStringList kH264Arguments = {"-c:v", "libx264", "-preset", "medium", "-crf", "20", "-bf", "0",
                                    "-pix_fmt", "yuv420p"};

void BM_AviExport_MotionJpeg(benchmark::State& state) { AviExport(state, "mjpeg", kMotionJpegArguments); }
BENCHMARK(BM_AviExport_MotionJpeg)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AviExport_H264(benchmark::State& state) { AviExport(state, "libx264", kH264Arguments); }
BENCHMARK(BM_AviExport_H264)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AviExport_MotionJpeg_Overlays(benchmark::State& state) {
  AviExport(state, "mjpeg", kMotionJpegArguments, true);
}
BENCHMARK(BM_AviExport_MotionJpeg_Overlays)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AviExport_H264_Overlays(benchmark::State& state) { AviExport(state, "libx264", kH264Arguments, true); }
BENCHMARK(BM_AviExport_H264_Overlays)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A BMP sequence as the window writes it ("BmpS": compose, pump, copy, write), against
// writing the same bytes from a ready buffer; both into new files.
void BmpSequence(benchmark::State& state, bool overlays) {
  QTemporaryDir dir(ScratchRoot() + QStringLiteral("/vialu_bmp_XXXXXX"));
  const QString chosen = dir.filePath(QStringLiteral("seq.bmp"));
  const QString base = SequenceBaseName(chosen);
  auto removeSequence = [&] {
    for (int n = 0; n <= kLastFrame; ++n) QFile::remove(SequenceFrameName(base, n));
  };
  TDemoFilm& film = Film(overlays);

  const QString one = dir.filePath(QStringLiteral("one.bmp"));
  WriteBmp24(film.Frame(0), one);
  QFile oneFile(one);
  oneFile.open(QIODevice::ReadOnly);
  const QByteArray bytes = oneFile.readAll();
  const auto plainStart = TClock::now();
  for (int n = 1; n <= kLastFrame; ++n) {
    QFile f(SequenceFrameName(base, n));
    f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    f.write(bytes);
  }
  const double plain = kLastFrame / Seconds(plainStart);

  double seconds = 0;
  for (auto _ : state) {
    removeSequence();
    film.dialogs.messages.clear();
    film.dialogs.saveAnswers.push_back(chosen);
    const auto start = TClock::now();
    film.form.Suite->click();
    seconds += Seconds(start);
    if (film.dialogs.messages != QStringList{QStringLiteral("Suite BMP OK")}) state.SkipWithError("sequence failed");
  }
  const double files = kLastFrame * double(state.iterations()) / seconds;
  state.counters["files_per_s"] = files;
  state.counters["plain_files_per_s"] = plain;
  state.counters["ratio"] = files / plain;
}
void BM_BmpSequence(benchmark::State& state) { BmpSequence(state, false); }
BENCHMARK(BM_BmpSequence)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BmpSequence_Overlays(benchmark::State& state) { BmpSequence(state, true); }
BENCHMARK(BM_BmpSequence_Overlays)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  TDemoFilm film(lastFrame);
  double before = 0, peak = 0;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the high-water mark from here
    before = StatusKb("VmRSS:");
    if (!film.ExportAvi("mjpeg", path)) state.SkipWithError("export failed");
    peak = StatusKb("VmHWM:");
  }
  state.counters["peak_MiB"] = peak / 1024;
  state.counters["growth_MiB"] = (peak - before) / 1024;
  QFile::remove(path);
}
BENCHMARK(BM_AviExportPeakMemory)->Arg(100)->Arg(1001)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
