// The exports of the demo film through the real window over 1001 frames. An AVI film
// with each encoder of the codec dialog against two references measured in the same run:
// our own AVI layer encoding the same frames alone (in process: no window, no
// composition), the one to beat, and FFmpeg's command line. A BMP sequence against plain
// writes of the same bytes, a PNG sequence against FFmpeg writing the same frames as PNG.
// Motion JPEG, H.264 and the sequence also with the legend, its
// shadow and the lens on; and the export's peak memory for 100 and 1001 frames.
#include "bench_window.h"
#include "export/avi_export.h"
#include "export/bmp_export.h"
#include "export/encoders.h"
#include "export/png_encoder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <benchmark/benchmark.h>

#include "../samples/demo_route.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kLastFrame = 1000;  // 1001 frames
constexpr int kRate = 25;

using TClock = std::chrono::steady_clock;
double Seconds(TClock::time_point since) { return std::chrono::duration<double>(TClock::now() - since).count(); }

QString ScratchFile(const QString& name) { return BenchScratch() + '/' + name; }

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
    return form.session.Surfaces().fond.Image();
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

TDemoFilm& Film(bool overlays = false) {
  if (overlays) {
    static TDemoFilm& film = UntilBenchEnd(new TDemoFilm(kLastFrame, true));
    return film;
  }
  static TDemoFilm& film = UntilBenchEnd(new TDemoFilm(kLastFrame));
  return film;
}

// The film's 1001 frames as the export hands them to the AVI layer (24-bit rows, bottom
// row first), made once for the run, mapped into memory for our layer and read by FFmpeg's
// command line.
struct TFilmFrames {
  QString path;
  uint32_t frameSize = 0;
  const uint8_t* frames = nullptr;  // mapped, pages already in memory
  size_t size = 0;
  std::vector<uint8_t> header;

  explicit TFilmFrames(bool overlays) {
    path = ScratchFile(overlays ? QStringLiteral("overlays.dib24") : QStringLiteral("frames.dib24"));
    const TDibSizes sizes = MeasureDib24(Film(overlays).Frame(0));
    frameSize = sizes.imageSize;
    header.assign(sizes.headerSize, 0);
    std::vector<uint8_t> pixels(frameSize);
    {
      std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
      for (int n = 0; n <= kLastFrame; ++n) {
        FillDib24(Film(overlays).Frame(n), header.data(), pixels.data());
        out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
      }
      if (!out) return;
    }
    size = size_t(frameSize) * (kLastFrame + 1);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapped != MAP_FAILED) frames = static_cast<const uint8_t*>(mapped);
  }
  ~TFilmFrames() {
    if (frames) ::munmap(const_cast<uint8_t*>(frames), size);
  }
  const uint8_t* Frame(int n) const { return frames + size_t(frameSize) * size_t(n); }
};

const TFilmFrames& FilmFrames(bool overlays) {
  if (overlays) {
    static const TFilmFrames& frames = UntilBenchEnd(new TFilmFrames(true));
    return frames;
  }
  static const TFilmFrames& frames = UntilBenchEnd(new TFilmFrames(false));
  return frames;
}

// Our AVI layer alone writing the film's frames; seconds, 0 when it failed.
double LayerAlone(const QString& encoder, bool overlays) {
  const TFilmFrames& film = FilmFrames(overlays);
  if (!film.frames) return 0;
  TFfmpegAviServices services;
  TAviResources r;
  const auto start = TClock::now();
  services.FileInit();
  bool written = services.FileOpen(r.file, ScratchFile(QStringLiteral("layer.avi"))) == 0;
  TAviStreamInfo info;
  info.fccType = kStreamTypeVideo;
  info.dwScale = 1;
  info.dwRate = kRate;
  info.dwSuggestedBufferSize = film.frameSize;
  info.rcFrame = {0, 0, kViewWidth, kViewHeight};
  TCodecOptions& options = r.options.emplace();
  written = written && services.FileCreateStream(r.file, r.rawStream, info) == 0;
  written = written && services.SaveOptions(TCodecOptions{encoder}, &options) == 1;
  written = written && services.MakeCompressedStream(r.compressedStream, r.rawStream, options) == 0;
  written = written &&
            services.StreamSetFormat(r.compressedStream, 1, film.header.data(), int32_t(film.header.size())) == 0;
  for (int n = 0; written && n <= kLastFrame; ++n)
    written = services.StreamWrite(r.compressedStream, n, 1, film.Frame(n), int32_t(film.frameSize), kAviKeyFrame) == 0;
  ReleaseAviResources(r, services);
  const double seconds = Seconds(start);
  QFile::remove(ScratchFile(QStringLiteral("layer.avi")));
  return written ? seconds : 0;
}

// FFmpeg's command line, with its default threads, encoding the same frames with the same
// settings (vflip turns the bottom-up rows over without a copy) into output; seconds, 0
// when it failed.
double CommandLine(const QStringList& codecArguments, bool overlays,
                   const QString& output = ScratchFile(QStringLiteral("ffmpeg.avi"))) {
  const TFilmFrames& film = FilmFrames(overlays);
  if (!film.frames) return 0;
  QStringList arguments = {"-v",
                           "error",
                           "-y",
                           "-f",
                           "rawvideo",
                           "-pix_fmt",
                           "bgr24",
                           "-s",
                           QStringLiteral("%1x%2").arg(kViewWidth).arg(kViewHeight),
                           "-r",
                           QString::number(kRate),
                           "-i",
                           film.path,
                           "-vf",
                           "vflip"};
  arguments << codecArguments << output;
  const auto start = TClock::now();
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
  const bool ok = ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
  const double seconds = Seconds(start);
  QFile::remove(output);
  return ok ? seconds : 0;
}

// Each iteration times the three in turn, so that a machine shared with other work loads
// them alike: the export through the window, our layer alone, the command line.
void AviExport(benchmark::State& state, const QString& encoder, const QStringList& sameWithFfmpeg,
               bool overlays = false) {
  if (!FindOfferedEncoder(encoder)) {
    state.SkipWithError("encoder not in this FFmpeg");
    return;
  }
  // The film and its frames are made before the first timing: the first benchmark to run
  // would otherwise pay for them.
  Film(overlays);
  FilmFrames(overlays);
  const QString path = ScratchFile(QStringLiteral("ours.avi"));
  double ours = 0, layer = 0, commandLine = 0;
  for (auto _ : state) {
    QFile::remove(path);  // into a new file, as the references write
    const auto start = TClock::now();
    if (!Film(overlays).ExportAvi(encoder, path)) state.SkipWithError("export failed");
    ours += Seconds(start);
    state.PauseTiming();
    const double alone = LayerAlone(encoder, overlays), ffmpeg = CommandLine(sameWithFfmpeg, overlays);
    layer = alone > 0 && layer >= 0 ? layer + alone : -1;
    commandLine = ffmpeg > 0 && commandLine >= 0 ? commandLine + ffmpeg : -1;
    state.ResumeTiming();
  }
  const double frames = (kLastFrame + 1) * double(state.iterations());
  state.counters["frames_per_s"] = frames / ours;
  state.counters["layer_frames_per_s"] = layer > 0 ? frames / layer : 0;
  state.counters["ffmpeg_frames_per_s"] = commandLine > 0 ? frames / commandLine : 0;
  state.counters["ratio_layer"] = layer > 0 ? layer / ours : 0;
  state.counters["ratio_ffmpeg"] = commandLine > 0 ? commandLine / ours : 0;
  QFile::remove(path);
}

// The command line's settings are those ConfigureEncoder gives each encoder.
BENCHMARK_CAPTURE(AviExport, Uncompressed, QStringLiteral("rawvideo"), {"-c:v", "rawvideo", "-pix_fmt", "bgr24"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(AviExport, MotionJpeg, QStringLiteral("mjpeg"),
                  {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(AviExport, Ffv1, QStringLiteral("ffv1"),
                  {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-pix_fmt", "bgr0"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(AviExport, Mpeg4, QStringLiteral("mpeg4"),
                  {"-c:v", "mpeg4", "-q:v", "3", "-bf", "0", "-vtag", "XVID", "-pix_fmt", "yuv420p"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(AviExport, H264, QStringLiteral("libx264"),
                  {"-c:v", "libx264", "-preset", "medium", "-crf", "20", "-bf", "0", "-pix_fmt", "yuv420p"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(AviExport, MotionJpeg_Overlays, QStringLiteral("mjpeg"),
                  {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"}, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(AviExport, H264_Overlays, QStringLiteral("libx264"),
                  {"-c:v", "libx264", "-preset", "medium", "-crf", "20", "-bf", "0", "-pix_fmt", "yuv420p"}, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A BMP sequence as the window writes it ("BmpS": compose, pump, copy, write), against
// writing the same bytes from a ready buffer; both into new files.
void BmpSequence(benchmark::State& state, bool overlays) {
  const QString dir = ScratchFile(QStringLiteral("sequence"));
  QDir().mkpath(dir);
  const QString chosen = dir + QStringLiteral("/seq.bmp");
  const QString base = SequenceBaseName(chosen);
  auto removeSequence = [&] {
    for (int n = 0; n <= kLastFrame; ++n) QFile::remove(SequenceFrameName(base, n));
  };
  TDemoFilm& film = Film(overlays);

  const QString one = dir + QStringLiteral("/one.bmp");
  WriteBmp24(film.Frame(0), one);
  QFile oneFile(one);
  oneFile.open(QIODevice::ReadOnly);
  const QByteArray bytes = oneFile.readAll();

  // Each iteration times both in turn, into new files: plain writes, then the window's.
  double seconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    removeSequence();
    const auto plainStart = TClock::now();
    for (int n = 1; n <= kLastFrame; ++n) {
      QFile f(SequenceFrameName(base, n));
      f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
      f.write(bytes);
    }
    plainSeconds += Seconds(plainStart);
    removeSequence();
    film.dialogs.messages.clear();
    film.dialogs.saveAnswers.push_back(chosen);
    state.ResumeTiming();
    const auto start = TClock::now();
    film.form.Suite->click();
    seconds += Seconds(start);
    if (film.dialogs.messages != QStringList{QStringLiteral("Suite BMP OK")}) state.SkipWithError("sequence failed");
  }
  const double files = kLastFrame * double(state.iterations());
  state.counters["files_per_s"] = files / seconds;
  state.counters["plain_files_per_s"] = files / plainSeconds;
  state.counters["ratio"] = plainSeconds / seconds;
  QDir(dir).removeRecursively();
}
BENCHMARK_CAPTURE(BmpSequence, Plain, false)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BmpSequence, Overlays, true)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A PNG sequence of the demo film as vialu-render writes it (the session composing and
// encoding on every core), against FFmpeg's command line writing the same frames as PNG
// with all its threads and the zlib level Qt's writer uses (libpng's default, 6): with a
// filter chosen row by row as libpng does ("mixed"), the same work, and with FFmpeg's
// default of no filter, less work for larger files.
// The bytes of the files in dir.
double FolderBytes(const QString& dir) {
  double bytes = 0;
  for (const QFileInfo& file : QDir(dir).entryInfoList(QDir::Files)) bytes += double(file.size());
  return bytes;
}

void PngSequence(benchmark::State& state) {
  const QString dir = ScratchFile(QStringLiteral("png"));
  TExportJob job;
  job.kind = TExportKind::pictures;
  job.pictures = TPictureFormat::png;
  job.nameOf = [&dir](int n) { return dir + QStringLiteral("/f_%1.png").arg(n, 4, 10, QChar('0')); };
  TDemoFilm& film = Film();
  FilmFrames(false);
  const QStringList png = {"-c:v", "png", "-compression_level", "6", "-threads", "0"};
  double seconds = 0, mixedSeconds = 0, unfilteredSeconds = 0;
  double bytes = 0, mixedBytes = 0, unfilteredBytes = 0;
  const auto addUp = [](double& total, double run) { total = run > 0 && total >= 0 ? total + run : -1; };
  // Emptied before each writer: the scratch folder is in memory.
  const auto emptyFolder = [&dir] {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  };
  for (auto _ : state) {
    state.PauseTiming();
    emptyFolder();
    state.ResumeTiming();
    const auto start = TClock::now();
    film.form.session.Export(job);
    seconds += Seconds(start);
    state.PauseTiming();
    bytes = FolderBytes(dir);
    emptyFolder();
    addUp(mixedSeconds,
          CommandLine(png + QStringList{"-pred", "mixed"}, false, dir + QStringLiteral("/mixed_%04d.png")));
    mixedBytes = FolderBytes(dir);
    emptyFolder();
    addUp(unfilteredSeconds, CommandLine(png, false, dir + QStringLiteral("/none_%04d.png")));
    unfilteredBytes = FolderBytes(dir);
    state.ResumeTiming();
  }
  const double files = (kLastFrame + 1) * double(state.iterations());
  const double filesPerRun = kLastFrame + 1;
  state.counters["files_per_s"] = files / seconds;
  state.counters["kB_per_file"] = bytes / 1000 / filesPerRun;
  state.counters["ffmpeg_mixed_files_per_s"] = mixedSeconds > 0 ? files / mixedSeconds : 0;
  state.counters["ffmpeg_mixed_kB_per_file"] = mixedBytes / 1000 / filesPerRun;
  state.counters["ratio_ffmpeg_mixed"] = mixedSeconds > 0 ? mixedSeconds / seconds : 0;
  state.counters["ffmpeg_unfiltered_files_per_s"] = unfilteredSeconds > 0 ? files / unfilteredSeconds : 0;
  state.counters["ffmpeg_unfiltered_kB_per_file"] = unfilteredBytes / 1000 / filesPerRun;
  state.counters["ratio_ffmpeg_unfiltered"] = unfilteredSeconds > 0 ? unfilteredSeconds / seconds : 0;
  QDir(dir).removeRecursively();
}
BENCHMARK(PngSequence)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The PNG settings the sequences' encoder was chosen from: libpng's row filters and
// zlib's strategies at level 6, each on one thread over every 20th frame of the demo film,
// plain, with its overlays (legend, shadow, lens), and transparent (the overlays alone).
// Time and size per frame; "All" is libpng's adaptive choice, what Qt's writer does.
enum class TPngFrames { plain, overlays, transparent };
const std::vector<QImage>& PngFrames(TPngFrames kind) {
  static std::map<TPngFrames, std::vector<QImage>> frames;
  std::vector<QImage>& held = frames[kind];
  if (held.empty()) {
    TDemoFilm& film = Film(kind != TPngFrames::plain);
    for (int n = 0; n <= kLastFrame; n += 20)
      held.push_back(kind == TPngFrames::transparent ? film.form.session.ComposeFilmFrame(n, true).copy()
                                                     : film.Frame(n).copy());
    film.form.TL->setValue(0);
  }
  return held;
}

// The calling thread's processor time: the machine may be shared.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void PngSettings(benchmark::State& state, TPngFrames kind, TPngSettings settings) {
  const std::vector<QImage>& frames = PngFrames(kind);
  std::vector<uint8_t> png;
  double bytes = 0, seconds = 0;
  for (auto _ : state) {
    bytes = 0;
    const double start = ThreadSeconds();
    for (const QImage& frame : frames) {
      if (!EncodePng(frame, png, settings)) state.SkipWithError("encoding failed");
      bytes += double(png.size());
    }
    seconds += ThreadSeconds() - start;
  }
  state.counters["ms_per_frame"] = seconds * 1000 / double(frames.size()) / double(state.iterations());
  state.counters["kB_per_frame"] = bytes / 1000 / double(frames.size());
}

const bool kPngSettingsRegistered = [] {
  struct TFilters {
    const char* name;
    int mask;
  };
  struct TStrategy {
    const char* name;
    int strategy;
  };
  const TFilters filters[] = {{"None", PNG_FILTER_NONE},
                              {"Sub", PNG_FILTER_SUB},
                              {"Up", PNG_FILTER_UP},
                              {"Paeth", PNG_FILTER_PAETH},
                              {"SubUp", PNG_FILTER_SUB | PNG_FILTER_UP},
                              {"All", PNG_ALL_FILTERS}};
  const TStrategy strategies[] = {{"Default", Z_DEFAULT_STRATEGY}, {"Filtered", Z_FILTERED}, {"Rle", Z_RLE}};
  const std::pair<const char*, TPngFrames> kinds[] = {{"Plain", TPngFrames::plain},
                                                      {"Overlays", TPngFrames::overlays},
                                                      {"Transparent", TPngFrames::transparent}};
  for (const auto& [kindName, kind] : kinds)
    for (const TStrategy& strategy : strategies)
      for (const TFilters& filter : filters) {
        const std::string name = std::string("PngSettings/") + kindName + '/' + filter.name + '/' + strategy.name;
        benchmark::RegisterBenchmark(name.c_str(), PngSettings, kind, TPngSettings{filter.mask, 6, strategy.strategy})
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
      }
  return true;
}();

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
  const QString path = ScratchFile(QStringLiteral("memory.avi"));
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
