// vialu-render of the demo film (1001 frames: the demo route traced from the command
// line, the follow camera) to MP4 H.264 and AVI Motion JPEG, against FFmpeg's command
// line encoding the same frames alone with the same settings, in the same run. Each
// repetition runs both, one after the other, so a busy machine slows both alike; the
// median of five is the figure.
#include "cli/render_job.h"
#include "render/composer.h"
#include "trace/tracer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "../samples/demo_route.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFrames = 1001;

using TClock = std::chrono::steady_clock;
double Seconds(TClock::time_point since) { return std::chrono::duration<double>(TClock::now() - since).count(); }

QTemporaryDir& Scratch() {
  static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                           QStringLiteral("/vialu_render_XXXXXX"));
  return dir;
}

// The demo film as vialu-render makes it from the bare map: the route traced, the camera
// following it, for `duration`.
QStringList FilmArguments(const QString& output, const QString& duration = QStringLiteral("40:00")) {
  return {QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"),
          "--trace",
          QStringLiteral("%1,%2").arg(demo::kRouteStartX).arg(demo::kRouteStartY),
          "--colour",
          "0080FF",
          "--follow",
          "--duration",
          duration,
          "--quiet",
          "--force",
          "-o",
          output};
}

// The film's frames as the renderer composes them, top-down BGR24, for FFmpeg to read.
QString RawFrames() {
  static const QString path = [] {
    auto session = std::make_unique<TFilmSession>();
    QStringList warnings;
    PrepareSession(ParseRenderArguments(FilmArguments(QStringLiteral("unused.mp4"))), *session, warnings);
    const QString file = Scratch().filePath(QStringLiteral("frames.bgr24"));
    std::ofstream out(QFile::encodeName(file).toStdString(), std::ios::binary);
    for (int n = 0; n < kFrames; ++n) {
      const QImage bgr = session->ComposeFrame(n).convertToFormat(QImage::Format_BGR888);
      for (int y = 0; y < kViewHeight; ++y)
        out.write(reinterpret_cast<const char*>(bgr.constScanLine(y)), kViewWidth * 3);
    }
    return out ? file : QString();
  }();
  return path;
}

// Frames per second of a process that writes the film, or 0 when it fails.
double Run(const QString& program, const QStringList& arguments, int frames = kFrames) {
  const auto start = TClock::now();
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return 0;
  return frames / Seconds(start);
}

// Our render and FFmpeg's, one after the other in each repetition; both outputs go.
void Compare(benchmark::State& state, const QStringList& ours, const QStringList& theirs, int frames,
             const QStringList& outputs) {
  double fps = 0, ffmpeg = 0;
  for (auto _ : state) {
    fps = Run(QStringLiteral(VIALU_RENDER_EXE), ours, frames);
    ffmpeg = Run(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + theirs, frames);
    if (fps == 0 || ffmpeg == 0) state.SkipWithError("a render failed");
  }
  state.counters["frames_per_s"] = fps;
  state.counters["ffmpeg_frames_per_s"] = ffmpeg;
  state.counters["ratio"] = ffmpeg > 0 ? fps / ffmpeg : 0;
  for (const QString& output : outputs) QFile::remove(output);
}

void Render(benchmark::State& state, const QString& name, const QStringList& ours, const QStringList& ffmpegCodec) {
  const QString raw = RawFrames();
  if (raw.isEmpty()) return state.SkipWithError("no frames for FFmpeg");
  const QString output = Scratch().filePath(name), reference = Scratch().filePath("ffmpeg_" + name);
  Compare(state, FilmArguments(output) + ours,
          QStringList{"-f", "rawvideo", "-pix_fmt", "bgr24", "-s", "720x576", "-r", "25", "-i", raw} + ffmpegCodec +
              QStringList{reference},
          kFrames, {output, reference});
}

void BM_Renderer_Mp4H264(benchmark::State& state) {
  Render(state, "film.mp4", {},
         {"-c:v", "libx264", "-preset", "medium", "-crf", "20", "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
}
BENCHMARK(BM_Renderer_Mp4H264)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Renderer_AviMotionJpeg(benchmark::State& state) {
  Render(state, "film.avi", {"--codec", "mjpeg"}, {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"});
}
BENCHMARK(BM_Renderer_AviMotionJpeg)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A film of its own length: an hour of the demo's 40-second timeline (90001 frames at 25 a
// second, 720 x 576, MP4 H.264) against the demo film itself (1001 frames), both made by
// vialu-render in the same run: time a frame and peak memory of each, and their ratios.
struct TChildRun {
  double seconds = 0;
  long peakKb = 0;  // the process's largest resident set
  bool ok = false;
};

TChildRun RunChild(const QString& program, const QStringList& arguments) {
  std::vector<std::string> words{QFile::encodeName(program).toStdString()};
  for (const QString& a : arguments) words.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const auto start = TClock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  return {Seconds(start), usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void BM_Renderer_HourLongFilm(benchmark::State& state) {
  const QString demo = Scratch().filePath(QStringLiteral("demo.mp4")), hour = Scratch().filePath("hour.mp4");
  constexpr int kHourFrames = 3600 * 25 + 1;
  TChildRun short_, long_;
  for (auto _ : state) {
    short_ = RunChild(QStringLiteral(VIALU_RENDER_EXE), FilmArguments(demo));
    long_ = RunChild(QStringLiteral(VIALU_RENDER_EXE), FilmArguments(hour) + QStringList{"--length", "01:00:00"});
    if (!short_.ok || !long_.ok) state.SkipWithError("a render failed");
  }
  const double demoFrame = short_.seconds / kFrames, hourFrame = long_.seconds / kHourFrames;
  state.counters["demo_ms_a_frame"] = demoFrame * 1000;
  state.counters["hour_ms_a_frame"] = hourFrame * 1000;
  state.counters["time_ratio"] = demoFrame > 0 ? hourFrame / demoFrame : 0;
  state.counters["demo_peak_MB"] = double(short_.peakKb) / 1024;
  state.counters["hour_peak_MB"] = double(long_.peakKb) / 1024;
  state.counters["memory_ratio"] = short_.peakKb > 0 ? double(long_.peakKb) / double(short_.peakKb) : 0;
  QFile::remove(demo);
  QFile::remove(hour);
}
BENCHMARK(BM_Renderer_HourLongFilm)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The HD films: 120 frames (0 to 119) of the demo film at 1080p or 2160p, against FFmpeg
// encoding the same frames with the same settings: held as raw yuv420p (the encoder's own
// input, the figure to beat), and as raw bgra, as a user piping our frames to FFmpeg would
// give them, for FFmpeg to convert itself. Only one file of frames is held at a time: at
// 2160p the bgra frames take 4 GB.
constexpr int kSizedFrames = 120;

QStringList SizedArguments(const QString& output, int height) {
  return FilmArguments(output, QStringLiteral("04:19")) + QStringList{"--size", QStringLiteral("%1p").arg(height)};
}

// The frames in FFmpeg's pixel format `pixels`: yuv420p converted here, bgra as composed.
QString SizedRawFrames(int height, AVPixelFormat pixels) {
  const int width = height * 16 / 9;
  auto session = std::make_unique<TFilmSession>();
  QStringList warnings;
  const TFilmShape shape = PrepareSession(ParseRenderArguments(SizedArguments(QStringLiteral("unused.mp4"), height)),
                                          *session, warnings);
  const QString file = Scratch().filePath(QStringLiteral("frames_%1.%2").arg(height).arg(av_get_pix_fmt_name(pixels)));
  std::ofstream out(QFile::encodeName(file).toStdString(), std::ios::binary);
  SwsContext* convert = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_POINT,
                                       nullptr, nullptr, nullptr);
  std::vector<uint8_t> planes(size_t(width) * height * 3 / 2);
  uint8_t* const to[3] = {planes.data(), planes.data() + width * height, planes.data() + width * height * 5 / 4};
  const int toStride[3] = {width, width / 2, width / 2};
  for (int n = 0; n < kSizedFrames; ++n) {
    const QImage& frame = session->ComposeFilmFrame(n, false, shape);
    if (pixels == AV_PIX_FMT_BGRA) {
      for (int y = 0; y < height; ++y) out.write(reinterpret_cast<const char*>(frame.constScanLine(y)), width * 4);
      continue;
    }
    const uint8_t* from[1] = {frame.constBits()};
    const int fromStride[1] = {int(frame.bytesPerLine())};
    sws_scale(convert, from, fromStride, 0, height, to, toStride);
    out.write(reinterpret_cast<const char*>(planes.data()), std::streamsize(planes.size()));
  }
  sws_freeContext(convert);
  return out ? file : QString();
}

// FFmpeg's frames per second encoding the frames in `pixels`, made for it first and
// removed after, outside the timing; 0 when it fails.
double FfmpegSized(benchmark::State& state, int height, AVPixelFormat pixels, const QString& output) {
  state.PauseTiming();
  const QString raw = SizedRawFrames(height, pixels);
  state.ResumeTiming();
  if (raw.isEmpty()) return 0;
  const double fps = Run(QStringLiteral("ffmpeg"),
                         {"-v",
                          "error",
                          "-y",
                          "-f",
                          "rawvideo",
                          "-pix_fmt",
                          av_get_pix_fmt_name(pixels),
                          "-s",
                          QStringLiteral("%1x%2").arg(height * 16 / 9).arg(height),
                          "-r",
                          "25",
                          "-i",
                          raw,
                          "-c:v",
                          "libx264",
                          "-preset",
                          "medium",
                          "-crf",
                          "20",
                          "-pix_fmt",
                          "yuv420p",
                          "-movflags",
                          "+faststart",
                          output},
                         kSizedFrames);
  QFile::remove(raw);
  return fps;
}

void BM_Renderer_Mp4H264Sized(benchmark::State& state) {
  const int height = int(state.range(0));
  const QString output = Scratch().filePath("sized.mp4"), reference = Scratch().filePath("ffmpeg_sized.mp4");
  double fps = 0, ffmpeg = 0, ffmpegBgra = 0;
  for (auto _ : state) {
    fps = Run(QStringLiteral(VIALU_RENDER_EXE), SizedArguments(output, height), kSizedFrames);
    ffmpeg = FfmpegSized(state, height, AV_PIX_FMT_YUV420P, reference);
    ffmpegBgra = FfmpegSized(state, height, AV_PIX_FMT_BGRA, reference);
    if (fps == 0 || ffmpeg == 0 || ffmpegBgra == 0) state.SkipWithError("a render failed");
  }
  state.counters["frames_per_s"] = fps;
  state.counters["ffmpeg_frames_per_s"] = ffmpeg;
  state.counters["ratio"] = ffmpeg > 0 ? fps / ffmpeg : 0;
  state.counters["ffmpeg_bgra_frames_per_s"] = ffmpegBgra;
  state.counters["ratio_bgra"] = ffmpegBgra > 0 ? fps / ffmpegBgra : 0;
  QFile::remove(output);
  QFile::remove(reference);
}
BENCHMARK(BM_Renderer_Mp4H264Sized)
    ->Arg(1080)
    ->Arg(2160)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
