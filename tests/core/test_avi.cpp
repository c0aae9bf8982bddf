// AVI films: each offered encoder's film read back with FFmpeg, the stream values, what
// each failing step shows and releases, and a film past AVI's first gigabyte.
#include "export/avi_export.h"
#include "export/bmp_export.h"
#include "export/encoders.h"
#include "tests/faulty_avi_services.h"
#include "tests/film_readback.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

// Readable failures: gtest prints these through ADL, in their own (global) namespace.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Without this, gtest would show a failing parameter as a dump of its bytes, because it has no
// other printer for the struct.
static void PrintTo(const TEncoderInfo& e, std::ostream* os) { *os << e.name.toStdString(); }

namespace {

// The index of the last frame, not a count: a film made with it holds 6 frames, 0 to 5, which is
// why lengths are compared with kLastFrame + 1. The 6 expected from ffprobe below follows from it
// and has to change with it.
constexpr int kLastFrame = 5;

// Smooth colours that move, and a sharp square that moves: something every encoder can take.
QImage SyntheticFrame(int n) {
  QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
  for (int y = 0; y < kViewHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The 40 added to the width leaves room for the drift of 4 pixels a frame, so red stays within
    // a byte: at x = 719 and n = 5 it is 739 * 255 / 760 = 247. Blue swings by 90 around 128, so
    // it stays between 38 and 218.
    for (int x = 0; x < kViewWidth; ++x)
      row[x] = qRgb((x + 4 * n) * 255 / (kViewWidth + 40), y * 255 / kViewHeight,
                    int(128 + 90 * std::sin((x + y) / 60.0 + n / 2.0)));
  }
  // A chequered square of 80 by 80 pixels in cells of 8, moving 24 pixels a frame. At n = 5 it
  // covers columns 180 to 259, still well inside the picture, so setPixel gets valid positions for
  // the frames 0 to 5 drawn here.
  for (int y = 100; y < 180; ++y)
    for (int x = 0; x < 80; ++x) image.setPixel(60 + 24 * n + x, y, (x / 8 + y / 8) % 2 ? 0xFFFFFFFF : 0xFF101010);
  return image;
}

const std::vector<QImage>& Frames() {
  // Built on the first call and then shared: exports draw from these pictures and the read-back is
  // compared with the same ones. Callers get a const reference, so one test cannot alter what the
  // next expects.
  static const std::vector<QImage> frames = [] {
    std::vector<QImage> f;
    for (int n = 0; n <= kLastFrame; ++n) f.push_back(SyntheticFrame(n));
    return f;
  }();
  return frames;
}

// Records each message, then calls the hook before returning to the export. A test can therefore
// look at the export's state at the very moment the user would be reading the message.
struct TTestDialogs : IAviDialogs {
  QStringList messages;
  std::function<void(const QString&)> onMessage;  // runs while the message shows
  void ShowMessage(const QString& text) override {
    messages << text;
    if (onMessage) onMessage(text);
  }
};

// One film from our export path, frames drawn into a real viewport surface.
struct TFilm {
  // Job() hands out a pointer to this surface and a callback holding `this`, so the TFilm must
  // stay alive, and in place, until the export returns.
  TSurface viewport{kViewWidth, kViewHeight};
  int lastComposed = -1;
  TCodecOptions codec;  // the default one: uncompressed
  // Replaces the whole options record, so settings made earlier in `codec` fall back to their
  // defaults.
  void Choose(const QString& encoder) { codec = TCodecOptions{encoder}; }
  // lastFrame is inclusive: 24 gives 25 frames, one second at rate 25. A film longer than the
  // prepared pictures starts them again, so frame 24 shows picture 24 % 6 = 0.
  TAviExportJob Job(const QString& name, int rate, int lastFrame = kLastFrame) {
    return {name,
            rate,
            lastFrame,
            &viewport,
            [this](int n) {
              // Set before the picture is replaced, so after an export it tells the last frame the
              // callback was asked for.
              lastComposed = n;
              viewport.Image() = Frames()[size_t(n) % Frames().size()];
            },
            TReplace::always,
            0,
            codec};
  }
};

// The video stream header as the file stores it.
struct TStreamHeader {
  // Frames per second are rate / scale. `frame` holds left, top, right and bottom as 16-bit
  // values, in the file's order.
  uint32_t scale = 0, rate = 0, length = 0;
  int16_t frame[4] = {};
};
// Finds the first "strh" chunk in the first 64 KB and copies its fields directly, so the test sees
// the stored values and not what a demuxer makes of them. The file's integers are little-endian
// and are not swapped, so the host must be little-endian too. A missing file, no such chunk, a
// truncated one or a stream that is not video gives nullopt.
std::optional<TStreamHeader> StreamHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = file.read(64 * 1024);
  const qsizetype at = head.indexOf("strh");
  // The 8 bytes skipped are the chunk's name and its size. The last field read starts at 48 and
  // takes 8 bytes, so 56 bytes must remain after them for the copies below to stay inside the
  // buffer.
  if (at < 0 || at + 8 + 56 > head.size() || head.mid(at + 8, 4) != "vids") return std::nullopt;
  const char* fields = head.constData() + at + 8;  // fccType onwards
  TStreamHeader h;
  std::memcpy(&h.scale, fields + 20, 4);
  std::memcpy(&h.rate, fields + 24, 4);
  std::memcpy(&h.length, fields + 32, 4);
  std::memcpy(h.frame, fields + 48, 8);
  return h;
}

// ---------------------------------------------------------------------------------------

TEST(AviEncoders, OfferWhatThisFfmpegHasUncompressedFirst) {
  const auto& offered = OfferedEncoders();
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front().name, "rawvideo");
  // Both sides are asked whether the encoder exists, so the test holds with an FFmpeg built
  // without some of them: an absent encoder must not be offered, and a present one must be.
  for (const char* name : {"rawvideo", "mjpeg", "ffv1", "mpeg4", "libx264"})
    EXPECT_EQ(FindOfferedEncoder(name) != nullptr, avcodec_find_encoder_by_name(name) != nullptr) << name;
  EXPECT_EQ(FindOfferedEncoder("libx264rgb"), nullptr);  // not one of ours
  EXPECT_EQ(FindOfferedEncoder(""), nullptr);
}

TEST(AviRates, FromTheFrameRateListIndex) {
  // The table is shifted by one so that index -1 can be looked up: index 5 reads rates[6], which
  // is 25. The zeros at both ends are the answers expected just outside the valid range 0 to 6.
  const int rates[] = {0, 10, 12, 15, 20, 24, 25, 30, 0};
  for (int index = -1; index <= 7; ++index) EXPECT_EQ(AviRateForCipsIndex(index), rates[index + 1]) << index;
}

struct EncodedFilms : ::testing::TestWithParam<TEncoderInfo> {
  QTemporaryDir dir;
};

// Exports the synthetic frames with one encoder, then checks the result twice: the raw header
// bytes through StreamHeader, and the streams and decoded pictures through ReadBack. It runs once
// for each encoder on offer.
TEST_P(EncodedFilms, ReadBackFrameForFrame) {
  const TEncoderInfo& encoder = GetParam();
  const QString path = dir.filePath("film.avi");
  TFilm film;
  TTestDialogs dialogs;
  film.Choose(encoder.name);
  TFfmpegAviServices services;
  // Index 5 of the frame rate list is 25 frames a second, the value the header and time base
  // checks below rely on.
  const TAviExportResult result = ExportAvi(film.Job(path, AviRateForCipsIndex(5)), services, dialogs);
  ASSERT_TRUE(result.saved) << result.reason.toStdString();
  EXPECT_TRUE(dialogs.messages.isEmpty());

  const auto header = StreamHeader(path);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->scale, 1u);
  EXPECT_EQ(header->rate, 25u);
  EXPECT_EQ(header->length, uint32_t(kLastFrame + 1));
  EXPECT_EQ((std::vector<int16_t>(header->frame, header->frame + 4)), (std::vector<int16_t>{0, 0, 720, 576}));

  const auto back = ReadBack(path);
  ASSERT_TRUE(back);
  // Codec ids are compared because an encoder's name is not its codec's: libx264, for one, writes
  // H.264.
  EXPECT_EQ(back->codec, avcodec_find_encoder_by_name(encoder.name.toLatin1().constData())->id);
  EXPECT_EQ(back->width, 720);
  EXPECT_EQ(back->height, 576);
  // av_cmp_q returns 0 when two fractions have the same value, so 2/50 would pass as 1/25.
  EXPECT_EQ(av_cmp_q(back->timeBase, {1, 25}), 0);
  EXPECT_EQ(av_cmp_q(back->frameRate, {25, 1}), 0);
  EXPECT_EQ(av_cmp_q(back->averageRate, {25, 1}), 0);
  // Players take 4:2:0 from lossy encoders; from RGB, x264 would pick 4:4:4.
  EXPECT_EQ(back->reorderDelay, 0);  // no B-frames: AVI has no room for reordering
  // Lossless encoders are left out: they have to give back the exact RGB pixels, which halved
  // chroma could not.
  if (!encoder.lossless) {
    EXPECT_TRUE(back->pixelFormat == AV_PIX_FMT_YUV420P || back->pixelFormat == AV_PIX_FMT_YUVJ420P);
  }
  ASSERT_EQ(back->frames.size(), size_t(kLastFrame + 1));
  for (int n = 0; n <= kLastFrame; ++n) {
    SCOPED_TRACE(n);
    // Lossless films must match pixel for pixel. Lossy ones get a floor of 35 dB, which for 8-bit
    // samples is a root mean square error of about 4.5 levels out of 255.
    if (encoder.lossless) EXPECT_TRUE(back->frames[size_t(n)] == Frames()[size_t(n)]);
    else EXPECT_GT(Psnr(back->frames[size_t(n)], Frames()[size_t(n)]), 35.0);
  }
}

// The list depends on the FFmpeg in use, so the number of tests does too. The encoder's name
// becomes part of the test's name, where gtest takes only letters, digits and underscores: an
// encoder with a hyphen would need its name converted here.
INSTANTIATE_TEST_SUITE_P(Avi, EncodedFilms, ::testing::ValuesIn(OfferedEncoders()),
                         [](const auto& info) { return info.param.name.toStdString(); });

TEST(AviFilms, RateFollowsTheListIndexWithTimeScaleOne) {
  QTemporaryDir dir;
  // The two ends of the list, 10 and 30 frames a second. The films have just two frames, since
  // only the header is read.
  for (const int index : {0, 6}) {
    SCOPED_TRACE(index);
    const QString path = dir.filePath(QStringLiteral("rate%1.avi").arg(index));
    TFilm film;
    TTestDialogs dialogs;  // the default codec: the film is uncompressed
    TFfmpegAviServices services;
    ASSERT_TRUE(ExportAvi(film.Job(path, AviRateForCipsIndex(index), 1), services, dialogs).saved);
    const auto header = StreamHeader(path);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->scale, 1u);
    EXPECT_EQ(header->rate, uint32_t(AviRateForCipsIndex(index)));
  }
}

TEST(AviFilms, FfprobeCountsEveryFrame) {
  const QString ffprobe = QStringLiteral("ffprobe");
  QTemporaryDir dir;
  const QString path = dir.filePath("probe.avi");
  TFilm film;
  TTestDialogs dialogs;
  film.Choose(QStringLiteral("mjpeg"));
  TFfmpegAviServices services;
  ASSERT_TRUE(ExportAvi(film.Job(path, 25), services, dialogs).saved);
  QProcess probe;
  // Counting frames makes ffprobe decode the whole film, and at this log level it prints errors
  // only. An empty error output therefore means that each frame decoded without complaint.
  probe.start(ffprobe, {"-v", "error", "-count_frames", "-show_streams", path});
  // The film is exported and checked before this point, so a machine without ffprobe still tests
  // the export and skips only the outside opinion.
  if (!probe.waitForStarted()) GTEST_SKIP() << "ffprobe is not installed";
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.exitCode(), 0);
  EXPECT_EQ(probe.readAllStandardError(), QByteArray());
  const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
  for (const char* expected : {"codec_name=mjpeg", "width=720", "height=576", "r_frame_rate=25/1",
                               "avg_frame_rate=25/1", "time_base=1/25", "nb_read_frames=6"})
    EXPECT_TRUE(lines.contains(QLatin1String(expected))) << expected;
}

// What the settings tests need of an encoded frame: its size in bytes and whether it can be
// decoded without the frames before it.
struct TPacket {
  int size;
  bool key;
};
// Reads the film's packets in file order without decoding them. A file that cannot be opened gives
// an empty list. Each packet must be unreferenced before the next read, or its buffer would leak.
std::vector<TPacket> Packets(const QString& path) {
  std::vector<TPacket> packets;
  TInput input = OpenInput(path);
  if (!input) return packets;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(input.get(), packet) >= 0) {
    packets.push_back({packet->size, (packet->flags & AV_PKT_FLAG_KEY) != 0});
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return packets;
}

// The film our export writes with these settings, as packets; empty when it fails.
std::vector<TPacket> FilmWith(const TCodecOptions& options, const QTemporaryDir& dir, int lastFrame = kLastFrame) {
  // Counts through the whole run, so several films made in one folder get names of their own:
  // settings1.avi, settings2.avi and so on.
  static int count = 0;
  const QString path = dir.filePath(QStringLiteral("settings%1.avi").arg(++count));
  TFilm film;
  TTestDialogs dialogs;
  film.codec = options;
  TFfmpegAviServices services;
  if (!ExportAvi(film.Job(path, 25, lastFrame), services, dialogs).saved) return {};
  return Packets(path);
}

int TotalSize(const std::vector<TPacket>& packets) {
  int total = 0;
  for (const TPacket& p : packets) total += p.size;
  return total;
}

TEST(AviSettings, KeyFrameIntervalReachesTheEncoder) {
  QTemporaryDir dir;
  for (const TEncoderInfo& encoder : OfferedEncoders()) {
    if (!encoder.keyFrames) continue;
    SCOPED_TRACE(encoder.name.toStdString());
    // At most interval frames from one key frame to the next; an encoder may add some at a cut.
    for (const int interval : {1, 3}) {
      // The second option is the key frame interval. With 3, key frames at 0 and 3 make sinceKey
      // run 0, 1, 2, 0, 1, 2, which stays below 3. With 1 it must stay at 0, so every packet has
      // to be a key frame.
      const std::vector<TPacket> packets = FilmWith({encoder.name, interval}, dir);
      ASSERT_EQ(packets.size(), size_t(kLastFrame + 1));
      int sinceKey = 0, keys = 0;
      for (const TPacket& p : packets) {
        sinceKey = p.key ? 0 : sinceKey + 1;
        keys += p.key;
        EXPECT_LT(sinceKey, interval);
      }
      // Checked apart because sinceKey starts at 0: a first packet that is no key frame would only
      // bring it to 1, which the loop accepts for an interval of 3.
      EXPECT_TRUE(packets[0].key);
      if (interval > 1) {
        // An encoder that ignored the interval and made every frame a key frame would pass the
        // loop above; at least one dependent frame shows that the setting had an effect.
        EXPECT_LT(keys, kLastFrame + 1);
      }
    }
  }
}

TEST(AviSettings, QualityAndDataRateReachTheEncoder) {
  QTemporaryDir dir;
  for (const TEncoderInfo& encoder : OfferedEncoders()) {
    SCOPED_TRACE(encoder.name.toStdString());
    if (encoder.quality) {
      // The options are given by position: encoder, key frame interval, data rate, quality. The
      // quality scale runs downwards, its minimum being the finest picture and so the largest
      // film.
      const int finest = TotalSize(FilmWith({encoder.name, 0, 0, encoder.quality->minimum}, dir));
      const int usual = TotalSize(FilmWith({encoder.name}, dir));
      const int coarsest = TotalSize(FilmWith({encoder.name, 0, 0, encoder.quality->maximum}, dir));
      EXPECT_GT(finest, usual);
      EXPECT_GT(usual, 2 * coarsest);
    }
    if (encoder.dataRate) {
      // A second of film: rate control needs a few frames to take hold.
      const int low = TotalSize(FilmWith({encoder.name, 0, 800}, dir, 24));
      const int high = TotalSize(FilmWith({encoder.name, 0, 30000}, dir, 24));
      // Half as much again is asked of the higher rate, not the ratio of the two settings, since
      // rate control only approaches its target in so short a film. If the low film took 100000
      // bytes, the high one must pass 150000.
      EXPECT_GT(high, 3 * low / 2);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Ways out of the export.

QString Held(const TAviResources& r) {
  // The names are added in a fixed order and compared as one string, so the expected texts in the
  // table below must list them in this same order. Nothing held gives an empty string.
  QStringList held;
  if (r.options) held << "options";
  if (!r.header.empty()) held << "header";
  if (!r.pixels.empty()) held << "pixels";
  if (r.streamInfo) held << "info";
  if (r.rawStream) held << "raw";
  if (r.compressedStream) held << "compressed";
  if (r.file) held << "file";
  return held.join(' ');
}

// The calls of a complete release, in order and as the recording services name them. Both streams
// go before the file they belong to, and FileExit comes last.
const QStringList kReleaseAll = {"SaveOptionsFree", "StreamRelease raw", "StreamRelease compressed", "FileRelease",
                                 "FileExit"};
const QString kHeldAll = "options header pixels info raw compressed file";

// One way for the export to end: what to make fail, what the user must be told, what is held at
// that moment and what is released afterwards. A row with step `none` either succeeds or fails for
// a real cause, such as a missing folder, a rate of 0 or a full device.
struct TWayOut {
  const char* label;
  TAviStep step;
  int sample;
  QString fileName;  // in a fresh folder unless absolute
  int rate;
  std::optional<QString> encoder;
  QString message;  // empty: saved
  QString held;     // what is held while the message shows
  QStringList releases;
  int framesInFile;  // -1: no film to read (in a fresh folder: nothing at all is left)
  QString reason;    // part of what the result says about the failure
};
void PrintTo(const TWayOut& w, std::ostream* os) { *os << w.label; }

struct AviWaysOut : ::testing::TestWithParam<TWayOut> {
  QTemporaryDir dir;
};

// Runs one row through real services wrapped in a layer that records the calls and fails at the
// chosen step. The resources belong to the test and not to the export, so they can be inspected
// while the message shows and again after the return.
TEST_P(AviWaysOut, ShowTheMessageThenReleaseWhatIsHeld) {
  const TWayOut& row = GetParam();
  const QString path = row.fileName.startsWith('/') ? row.fileName : dir.filePath(row.fileName);
  TFfmpegAviServices real;
  TFaultyAviServices services(real);
  services.FailAt(row.step, row.sample);
  TTestDialogs dialogs;
  TFilm film;
  if (row.encoder) film.Choose(*row.encoder);
  TAviResources resources;
  QString heldAtMessage;
  qsizetype callsAtMessage = -1;
  // Takes a snapshot of what is held and of the number of calls so far. Calls past that number
  // were made after the message, which is how the order "message first, then release" is checked.
  dialogs.onMessage = [&](const QString&) {
    heldAtMessage = Held(resources);
    callsAtMessage = services.Calls().size();
  };
  const TAviExportResult result = ExportAvi(film.Job(path, row.rate), services, dialogs, resources);

  EXPECT_EQ(result.saved, row.message.isEmpty());
  EXPECT_EQ(result.message, row.message);
  // Rows that succeed have an empty reason, which any text contains, so this check bears only on
  // the failures.
  EXPECT_TRUE(result.reason.contains(row.reason)) << result.reason.toStdString();
  if (row.message.isEmpty()) {
    EXPECT_TRUE(dialogs.messages.isEmpty());
  } else {
    // The step's own text, then the file and the reason, for the user to act on.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], row.message + "\n\n" + path + " : " + result.reason);
  }
  EXPECT_EQ(Held(resources), "");
  const QStringList& calls = services.Calls();
  if (row.message.isEmpty()) {
    // No message marks a starting point here, so the last calls are compared: with five expected
    // releases, the last five.
    EXPECT_EQ(calls.mid(calls.size() - row.releases.size()), row.releases);
  } else {
    EXPECT_EQ(heldAtMessage, row.held);
    // Everything after the message must be exactly the expected releases. When the failure shows
    // up only in the release itself, both lists are empty: by the time of the message nothing is
    // held and no call remains.
    EXPECT_EQ(calls.mid(callsAtMessage), row.releases);
  }
  if (row.step == TAviStep::write) {
    // Frames 0 to n went to the stream, none after the one that failed, and the export
    // ends on that frame, though the next one was being composed as it was written.
    QStringList writes;
    // For the row failing at frame 3 this gives StreamWrite 0 to StreamWrite 3. The failed write
    // is listed too, because the call was made.
    for (int n = 0; n <= row.sample; ++n) writes << QStringLiteral("StreamWrite %1").arg(n);
    EXPECT_EQ(calls.filter("StreamWrite"), writes);
    EXPECT_EQ(film.lastComposed, row.sample);
  }
  if (row.framesInFile < 0 && !row.fileName.startsWith('/')) {
    // No part of the failed film stays, under its name or a temporary one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  }
  if (row.framesInFile >= 0) {
    const auto back = ReadBack(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->frames.size(), size_t(row.framesInFile));
    for (int n = 0; n < row.framesInFile; ++n) EXPECT_TRUE(back->frames[size_t(n)] == Frames()[size_t(n)]) << n;
  }
}

const QString kRaw = QStringLiteral("rawvideo");
// The rows follow the export's own order, so `held` grows from one step to the next: nothing
// before the file opens, then the file, the raw stream, the options and at last the compressed
// stream. A rate of 0 is refused where the stream is created, so it leaves the same things held as
// a failure simulated there.
INSTANTIATE_TEST_SUITE_P(
    Avi, AviWaysOut,
    ::testing::Values(TWayOut{"Saved", TAviStep::none, 0, "f.avi", 25, kRaw, "", "", kReleaseAll, kLastFrame + 1, ""},
                      TWayOut{"DefaultCodecGoesOnUncompressed", TAviStep::none, 0, "f.avi", 25, std::nullopt, "", "",
                              kReleaseAll, kLastFrame + 1, ""},
                      TWayOut{"FileOpenFails",
                              TAviStep::fileOpen,
                              0,
                              "f.avi",
                              25,
                              kRaw,
                              kAviCreateFailed,
                              "",
                              {"FileExit"},
                              -1,
                              "Panne simulée"},
                      TWayOut{"FolderMissing",
                              TAviStep::none,
                              0,
                              "absent/f.avi",
                              25,
                              kRaw,
                              kAviCreateFailed,
                              "",
                              {"FileExit"},
                              -1,
                              "introuvable"},
                      TWayOut{"FolderInPlaceOfFile",
                              TAviStep::none,
                              0,
                              "/tmp",
                              25,
                              kRaw,
                              kAviCreateFailed,
                              "",
                              {"FileExit"},
                              -1,
                              "un dossier porte ce nom"},
                      TWayOut{"CreateStreamFails",
                              TAviStep::createStream,
                              0,
                              "f.avi",
                              25,
                              kRaw,
                              kAviStreamFailed,
                              "header pixels info file",
                              {"FileRelease", "FileExit"},
                              -1,
                              "Panne simulée"},
                      TWayOut{"RateZeroFailsAtTheStream",
                              TAviStep::none,
                              0,
                              "f.avi",
                              0,
                              kRaw,
                              kAviStreamFailed,
                              "header pixels info file",
                              {"FileRelease", "FileExit"},
                              -1,
                              "cadence 0/1"},
                      TWayOut{"MakeCompressedStreamFails",
                              TAviStep::makeCompressedStream,
                              0,
                              "f.avi",
                              25,
                              kRaw,
                              kAviCompressFailed,
                              "options header pixels info raw file",
                              {"SaveOptionsFree", "StreamRelease raw", "FileRelease", "FileExit"},
                              -1,
                              "Panne simulée"},
                      TWayOut{"UnknownEncoder",
                              TAviStep::none,
                              0,
                              "f.avi",
                              25,
                              QStringLiteral("vp9"),
                              kAviCompressFailed,
                              "options header pixels info raw file",
                              {"SaveOptionsFree", "StreamRelease raw", "FileRelease", "FileExit"},
                              -1,
                              "vp9"},
                      TWayOut{"SetFormatFails", TAviStep::setFormat, 0, "f.avi", 25, kRaw, kAviFormatFailed, kHeldAll,
                              kReleaseAll, -1, "Panne simulée"},
                      TWayOut{"FirstWriteFails", TAviStep::write, 0, "f.avi", 25, kRaw, kAviCreateFailed, kHeldAll,
                              kReleaseAll, -1, "Panne simulée"},
                      TWayOut{"WriteFailsAtFrame3", TAviStep::write, 3, "f.avi", 25, kRaw, kAviCreateFailed, kHeldAll,
                              kReleaseAll, -1, "Panne simulée"},
                      TWayOut{"DeviceFull", TAviStep::none, 0, "/dev/full", 25, kRaw, kAviCreateFailed, kHeldAll,
                              kReleaseAll, -1, "disque plein"},
                      // Encoders that hold frames back, and a film small enough for FFmpeg's buffer: the
                      // whole film reaches the device only as the release writes its end.
                      TWayOut{"FramesHeldBackOntoDeviceFull",
                              TAviStep::none,
                              0,
                              "/dev/full",
                              25,
                              QStringLiteral("libx264"),
                              kAviCreateFailed,
                              "",
                              {},
                              -1,
                              "disque plein"},
                      TWayOut{"IndexOntoDeviceFull",
                              TAviStep::none,
                              0,
                              "/dev/full",
                              25,
                              QStringLiteral("mjpeg"),
                              kAviCreateFailed,
                              "",
                              {},
                              -1,
                              "disque plein"}),
    [](const auto& info) { return std::string(info.param.label); });

// Each frame is written while the next is composed, into the same viewport in place, as
// the window does: the film holds the frames composed one by one, each once and in order.
TEST(AviFilms, FramesWrittenWhileTheNextIsComposedAreTheFramesComposedOneByOne) {
  constexpr int kLast = 40;
  // Every frame its own: a stripe at the frame's own row, and its number in the blue.
  auto draw = [](QImage& image, int n) {
    // The stripe is three rows high: frame 40 has rows 120 to 122 at green 255, while green
    // elsewhere is at most 127. A frame written while half overdrawn by the next would differ in
    // red, in blue and in the stripe's place.
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) row[x] = qRgb((x + 5 * n) & 255, y / 3 == n ? 255 : y & 127, n);
    }
  };
  QTemporaryDir dir;
  for (const TEncoderInfo& encoder : OfferedEncoders()) {
    // Only a lossless film can show that each pixel came from the right frame.
    if (!encoder.lossless) continue;
    SCOPED_TRACE(encoder.name.toStdString());
    TSurface viewport(kViewWidth, kViewHeight);
    std::vector<int> composed;
    TAviExportJob job{dir.filePath("f.avi"), 25, kLast, &viewport, [&](int n) {
                        composed.push_back(n);
                        draw(viewport.Image(), n);
                      }};
    job.codec = TCodecOptions{encoder.name};
    TTestDialogs dialogs;
    TFfmpegAviServices services;
    ASSERT_TRUE(ExportAvi(job, services, dialogs).saved);
    // The numbers 0 to 40 in order. Comparing the whole list catches a frame composed twice,
    // skipped or out of turn.
    std::vector<int> once(kLast + 1);
    std::iota(once.begin(), once.end(), 0);
    EXPECT_EQ(composed, once);
    const auto back = ReadBack(dir.filePath("f.avi"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->frames.size(), size_t(kLast + 1));
    // One image serves for all the comparisons because `draw` sets every pixel, leaving nothing of
    // the previous frame.
    QImage alone(kViewWidth, kViewHeight, QImage::Format_RGB32);
    for (int n = 0; n <= kLast; ++n) {
      draw(alone, n);
      EXPECT_TRUE(back->frames[size_t(n)] == alone) << "frame " << n;
    }
  }
}

TEST(AviFilms, ComposingErrorReleasesEverythingAndPropagates) {
  QTemporaryDir dir;
  TFfmpegAviServices real;
  TFaultyAviServices services(real);
  TTestDialogs dialogs;
  TAviResources resources;
  TSurface viewport(kViewWidth, kViewHeight);
  // Frames 0 and 1 are composed normally, so the file and both streams are open and in use when
  // the exception comes.
  const TAviExportJob job{dir.filePath("f.avi"), 25, kLastFrame, &viewport, [](int n) {
                            if (n == 2) throw std::runtime_error("composition");
                          }};
  // The export must let the caller's exception through unchanged, without a message of its own,
  // yet leave nothing held. The resources outlive the throw because the test owns them.
  EXPECT_THROW(ExportAvi(job, services, dialogs, resources), std::runtime_error);
  EXPECT_EQ(Held(resources), "");
  EXPECT_EQ(services.Calls().mid(services.Calls().size() - kReleaseAll.size()), kReleaseAll);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Real services that read the options record they are asked to free, as a codec
// layer that attached something to it would.
struct TReadingFreeServices final : IAviServices {
  TFfmpegAviServices real;
  QStringList freed;  // the encoder of each record freed
  void FileInit() override { real.FileInit(); }
  int FileOpen(TAviFile*& f, const QString& name) override { return real.FileOpen(f, name); }
  int FileCreateStream(TAviFile* f, TAviStream*& raw, const TAviStreamInfo& info) override {
    return real.FileCreateStream(f, raw, info);
  }
  int SaveOptions(const TCodecOptions& chosen, TCodecOptions* o) override { return real.SaveOptions(chosen, o); }
  int MakeCompressedStream(TAviStream*& c, TAviStream* raw, const TCodecOptions& o) override {
    return real.MakeCompressedStream(c, raw, o);
  }
  int StreamSetFormat(TAviStream* s, int position, const void* format, int32_t size) override {
    return real.StreamSetFormat(s, position, format, size);
  }
  int StreamWrite(TAviStream* s, int start, int n, const void* buffer, int32_t size, int flags) override {
    return real.StreamWrite(s, start, n, buffer, size, flags);
  }
  // The name is read before the real call, while the record must still exist. Passing a record
  // already destroyed would make this read itself the error.
  void SaveOptionsFree(TCodecOptions* o) override {
    freed << o->encoder;
    real.SaveOptionsFree(o);
  }
  int StreamRelease(TAviStream* s) override { return real.StreamRelease(s); }
  int FileRelease(TAviFile* f) override { return real.FileRelease(f); }
  void FileExit() override { real.FileExit(); }
  QString LastError() const override { return real.LastError(); }
};

TEST(AviFilms, ComposingErrorFreesTheOptionsRecordWhileItExists) {
  QTemporaryDir dir;
  TReadingFreeServices services;
  // The record's encoder name is its own copy on the heap: once the record is gone, so
  // is the name, and reading it is a use after free (reported under AddressSanitizer).
  struct : IAviDialogs {
    void ShowMessage(const QString&) override {}
  } dialogs;
  TAviResources resources;
  TSurface viewport(kViewWidth, kViewHeight);
  TAviExportJob job{dir.filePath("f.avi"), 25, kLastFrame, &viewport, [](int n) {
                      if (n == 2) throw std::runtime_error("composition");
                    }};
  // fromLatin1 allocates the text on the heap. A QStringLiteral would keep it in static memory,
  // still readable after the record was gone, and the test would then prove nothing.
  job.codec.encoder = QString::fromLatin1("rawvideo");
  EXPECT_THROW(ExportAvi(job, services, dialogs, resources), std::runtime_error);
  // One entry exactly: the record is freed once, and its name is still intact at that moment.
  EXPECT_EQ(services.freed, QStringList{"rawvideo"});
  EXPECT_FALSE(resources.options);
}

// ---------------------------------------------------------------------------------------
// The services on their own: what they refuse.

struct AviServicesDirect : ::testing::Test {
  QTemporaryDir dir;
  TFfmpegAviServices services;
  TAviFile* file = nullptr;
  TAviStream* raw = nullptr;
  TAviStream* compressed = nullptr;
  TBitmapInfoHeader header;

  // Makes the calls in the order the export does, but stops before StreamSetFormat, so that a test
  // can try formats on a fresh stream or write before there is one. If an assertion fails here,
  // gtest skips the test's body but still runs TearDown.
  void SetUp() override {
    header.biWidth = kViewWidth;
    header.biHeight = kViewHeight;
    header.biSizeImage = DibRowSize(kViewWidth) * kViewHeight;
    services.FileInit();
    ASSERT_EQ(services.FileOpen(file, dir.filePath("f.avi")), 0);
    TAviStreamInfo info;
    info.fccType = kStreamTypeVideo;
    info.dwScale = 1;
    info.dwRate = 25;
    info.rcFrame = {0, 0, kViewWidth, kViewHeight};
    ASSERT_EQ(services.FileCreateStream(file, raw, info), 0);
    ASSERT_EQ(services.MakeCompressedStream(compressed, raw, TCodecOptions{}), 0);
  }
  // The same order as kReleaseAll: the streams, then the file, then the library.
  void TearDown() override {
    services.StreamRelease(raw);
    services.StreamRelease(compressed);
    services.FileRelease(file);
    services.FileExit();
  }
};

TEST_F(AviServicesDirect, RefusesFormatsItCannotTake) {
  // Each row spoils one thing in a fresh copy of a valid header, so a refusal can have only that
  // cause. ShortHeader leaves the fields alone and announces 39 bytes in place of 40; TopDown has
  // the negative height that stands for rows stored from the top.
  const struct {
    const char* label;
    void (*change)(TBitmapInfoHeader&);
    int32_t size;
  } rows[] = {{"ShortHeader", [](TBitmapInfoHeader&) {}, 39},
              {"ThirtyTwoBits", [](TBitmapInfoHeader& h) { h.biBitCount = 32; }, 40},
              {"Compressed", [](TBitmapInfoHeader& h) { h.biCompression = 1; }, 40},
              {"OtherWidth", [](TBitmapInfoHeader& h) { h.biWidth = 640; }, 40},
              {"TopDown", [](TBitmapInfoHeader& h) { h.biHeight = -kViewHeight; }, 40}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    TBitmapInfoHeader changed = header;
    row.change(changed);
    EXPECT_NE(services.StreamSetFormat(compressed, 1, &changed, row.size), 0);
    EXPECT_TRUE(services.LastError().startsWith("Format du flux")) << services.LastError().toStdString();
  }
  EXPECT_NE(services.StreamSetFormat(raw, 1, &header, 40), 0);
  // The untouched header is taken last, which shows that it was valid all along and that the
  // refusals before it did not spoil the stream.
  EXPECT_EQ(services.StreamSetFormat(compressed, 1, &header, 40), 0);
}

TEST_F(AviServicesDirect, RefusesWritesItCannotTake) {
  std::vector<uint8_t> pixels(header.biSizeImage);
  EXPECT_NE(services.StreamWrite(compressed, 0, 1, pixels.data(), int32_t(pixels.size()), kAviKeyFrame), 0)
      << "before the format";
  ASSERT_EQ(services.StreamSetFormat(compressed, 1, &header, 40), 0);
  // A buffer one byte short, then two frames announced with the bytes of one, then the raw stream
  // in place of the compressed one. The good write that follows is again sample 0, so none of
  // these refusals may use up its place.
  EXPECT_NE(services.StreamWrite(compressed, 0, 1, pixels.data(), int32_t(pixels.size()) - 1, kAviKeyFrame), 0);
  EXPECT_NE(services.StreamWrite(compressed, 0, 2, pixels.data(), int32_t(pixels.size()), kAviKeyFrame), 0);
  EXPECT_NE(services.StreamWrite(raw, 0, 1, pixels.data(), int32_t(pixels.size()), kAviKeyFrame), 0);
  EXPECT_EQ(services.StreamWrite(compressed, 0, 1, pixels.data(), int32_t(pixels.size()), kAviKeyFrame), 0);
  EXPECT_NE(services.StreamWrite(compressed, 0, 1, pixels.data(), int32_t(pixels.size()), kAviKeyFrame), 0)
      << "the same sample twice";
  EXPECT_TRUE(services.LastError().contains("Écriture de l'image 0")) << services.LastError().toStdString();
}

// ---------------------------------------------------------------------------------------

// Past 1 GB an AVI goes on in extended (OpenDML) chunks with their own index; every
// frame must still be found, the last one included.
TEST(AviFilms, UncompressedFilmPastOneGigabyteStaysWhole) {
  // In memory where the machine has a RAM disk: the film is large and a disk may be small.
  const QString root = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  // 3 * 2^29 bytes is 1.5 GB: room for the film of a little over 1 GB and some to spare.
  if (QStorageInfo(root).bytesAvailable() < (qint64(3) << 29))
    GTEST_SKIP() << "less than 1.5 GB free in " << root.toStdString();
  QTemporaryDir dir(root + QStringLiteral("/vialu_test_XXXXXX"));
  const QString path = dir.filePath("long.avi");
  const uint32_t imageSize = DibRowSize(kViewWidth) * kViewHeight;
  // With rows of 720 * 3 = 2160 bytes a frame takes 1244160 bytes, and 863 of them fit in 2^30.
  // The 20 more make 883 frames and carry the film past the limit. The 64-bit constant keeps the
  // arithmetic clear of int's range.
  const int frames = int((qint64(1) << 30) / imageSize) + 20;
  {
    // The block ends with the file released, since the end of the film is written only then; the
    // checks below need the finished file.
    TFfmpegAviServices services;
    services.FileInit();
    TAviFile* file = nullptr;
    TAviStream *raw = nullptr, *compressed = nullptr;
    ASSERT_EQ(services.FileOpen(file, path), 0);
    TAviStreamInfo info;
    info.fccType = kStreamTypeVideo;
    info.dwScale = 1;
    info.dwRate = 25;
    info.rcFrame = {0, 0, kViewWidth, kViewHeight};
    ASSERT_EQ(services.FileCreateStream(file, raw, info), 0);
    ASSERT_EQ(services.MakeCompressedStream(compressed, raw, TCodecOptions{}), 0);
    TBitmapInfoHeader header;
    header.biWidth = kViewWidth;
    header.biHeight = kViewHeight;
    ASSERT_EQ(services.StreamSetFormat(compressed, 1, &header, sizeof header), 0);
    std::vector<uint8_t> pixels(imageSize, 0x40);
    for (int n = 0; n < frames; ++n) {
      // The number replaces the first four bytes of the frame. As the film is uncompressed, it can
      // be read straight from the packet, without decoding a gigabyte of pictures.
      std::memcpy(pixels.data(), &n, sizeof n);  // each frame carries its number
      ASSERT_EQ(services.StreamWrite(compressed, n, 1, pixels.data(), int32_t(imageSize), kAviKeyFrame), 0) << n;
    }
    services.StreamRelease(raw);
    services.StreamRelease(compressed);
    services.FileRelease(file);
    services.FileExit();
  }
  EXPECT_GT(QFile(path).size(), qint64(1) << 30);

  TInput input = OpenInput(path);
  ASSERT_TRUE(input);
  AVStream* stream = input->streams[0];
  // Counts the index entries known right after opening, before any packet is read, so the frames
  // past the first gigabyte must already be indexed.
  EXPECT_EQ(avformat_index_get_entries_count(stream), frames);
  AVPacket* packet = av_packet_alloc();
  int count = 0;
  bool inOrder = true;
  while (av_read_frame(input.get(), packet) >= 0) {
    int number = -1;
    // A packet of another size leaves the number at -1, which fails the order check and avoids
    // reading four bytes from a packet that may be shorter.
    if (packet->size == int(imageSize)) std::memcpy(&number, packet->data, sizeof number);
    inOrder = inOrder && number == count;
    ++count;
    av_packet_unref(packet);
  }
  EXPECT_EQ(count, frames);
  EXPECT_TRUE(inOrder);
  // Straight to the last frame through the extended index.
  ASSERT_GE(av_seek_frame(input.get(), 0, frames - 1, AVSEEK_FLAG_ANY), 0);
  // The seek counts in the stream's time base of 1/25 second, one unit a frame, so frames - 1 is
  // the last frame's time and the next packet read must be that frame.
  ASSERT_GE(av_read_frame(input.get(), packet), 0);
  int number = -1;
  std::memcpy(&number, packet->data, sizeof number);
  EXPECT_EQ(number, frames - 1);
  av_packet_free(&packet);
  // The input is closed first: on a RAM disk the space of a removed file comes back only when
  // nothing has it open any more.
  input.reset();
  EXPECT_TRUE(QFile::remove(path));
}

}  // namespace
