// vialu-render as a script runs it: every container read back by libavformat with its
// frame count, rate and codec; bad arguments and files, each with its one line and exit
// code; outputs that exist; failed renders that leave nothing behind; the progress lines.
#include "cli/render_options.h"
#include "render_run.h"
#include "samples/demo_route.h"
#include "session/film_settings.h"
#include "session/paramfile.h"
#include "tests/film_readback.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The demo route traced from the command line, in a film of frames 0 to 8.
const QStringList kFilm = {"--trace", "70,60", "--colour", "0000FF", "--duration", "00:08", "--quiet"};
// The duration 00:08 is 0 seconds and 8 images, and both ends are drawn: frames 0, 1, ... 8, so
// nine pictures. A test that adds its own --duration can't use this count.
constexpr int kFrames = 9;
// The colour kFilm asks for, with the opaque alpha byte that QImage::pixel() returns in front of
// it, so a pixel can be compared whole.
constexpr QRgb kBlue = 0xFF0000FF;

// One temporary folder serves all the tests of a suite. The parameterised classes below inherit
// these static functions, so googletest calls them again for each of those suites, which run one
// after the other through the same pointer. Tests of one suite therefore share their files: since
// the renderer refuses an output that exists, each run needs an output name of its own, or
// --force.
struct CliTest : ::testing::Test {
  // Null until the first suite is set up. The INSTANTIATE tables are built before that, so they
  // can hold file names only, never a path made with Out() or Map().
  static inline QTemporaryDir* dir = nullptr;
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    // The map is copied alone, without its .vrd. A run on Map() with neither --trace nor --params
    // thus finds no parameters, which the NoParameterFile case relies on, and --save would write
    // beside the copy, not among the samples.
    QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), Map());
    // An output name already taken by a link to nothing; an export would write bad.mp4.
    QFile::link(QStringLiteral("bad.mp4"), Out("dangling.mp4"));
    // A parameter file whose frame rate holds a NUL: "2", NUL, "5".
    QFile nul(Out("nul.vrd"));
    // The length is given because the text holds a NUL: 7 bytes for "[IPS]" and its line end, 1
    // for the 2, 1 for the NUL, 3 for the 5 and its line end, 12 in all. The literal is cut in two
    // after the NUL, as a 5 right behind it would be read as part of the octal escape.
    if (nul.open(QIODevice::WriteOnly))
      nul.write(
          QByteArray("[IPS]\r\n2\0"
                     "5\r\n",
                     12));
    // Text under a picture's name.
    QFile text(Out("texte.png"));
    // The text is under a .png name, so a refusal has to come from the content and not from the
    // extension.
    if (text.open(QIODevice::WriteOnly)) text.write("pas une carte\n");
    // The film's last frame, as a lossless still, plain and as an overlay.
    RunRender(QStringList{Map(), "-o", Out("last.png"), "--frame", "8"} + kFilm);
    // The exit codes of these two runs are not looked at here. A still that failed shows up in the
    // container tests, as a reference picture that is null.
    RunRender(QStringList{Map(), "-o", Out("last_overlay.png"), "--frame", "8", "--transparent"} + kFilm);
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir removes the folder with everything the suite left in it.
    delete dir;
    dir = nullptr;
  }
  static QString Map() { return dir->filePath("demo_map.bmp"); }
  // This only joins the name to the folder and creates nothing. A test that writes to
  // "png/f_%04d.png" or the like has to make the subfolder first, because the renderer refuses an
  // output whose folder is missing.
  static QString Out(const QString& name) { return dir->filePath(name); }
};

// One row of the container table: what to ask of the renderer, how to open the result, and how
// closely its last picture has to match the still. When both flags are set, the alpha channel too
// has to match exactly.
struct TContainer {
  const char* name;
  const char* output;
  // Options added after kFilm, at the end of the command line.
  QStringList extra;
  AVCodecID codec;
  bool alpha;  // the frames keep a transparent background
  bool lossless;
  // The decoder and the demuxer are named only where a row needs a particular one. FFmpeg's own
  // VP9 decoder leaves out the alpha plane, so the transparent WebM is read with libvpx-vp9; a
  // numbered sequence is a name pattern and not one file, so it is opened with image2.
  const char* decoder = nullptr;
  const char* demuxer = nullptr;
};

class Containers : public CliTest, public ::testing::WithParamInterface<TContainer> {};

TEST_P(Containers, ReadBackWithTheirFramesRateAndCodec) {
  const TContainer& c = GetParam();
  // For a film in the suite's own folder this changes nothing, as mkpath() succeeds on a folder
  // that is already there.
  QDir().mkpath(QFileInfo(Out(c.output)).path());  // a sequence's folder
  const TRun run = RunRender(QStringList{Map(), "-o", Out(c.output)} + kFilm + c.extra);
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  // kFilm holds --quiet, so anything on stderr is a warning or an error, even when the exit code
  // is 0.
  EXPECT_TRUE(run.errorLines.isEmpty()) << run.errorLines.join('\n').toStdString();
  const auto film = ReadBack(Out(c.output), c.decoder, c.demuxer);
  // An assertion and not an expectation, since every line below reads through film.
  ASSERT_TRUE(film);
  EXPECT_EQ(film->codec, c.codec) << avcodec_get_name(film->codec);
  EXPECT_EQ(film->width, 720);
  EXPECT_EQ(film->height, 576);
  EXPECT_EQ(av_q2d(film->frameRate), 25.0);
  // This stops the test on a wrong count, so frames.back() is known to exist and to be frame 8,
  // the one the reference still was taken from.
  ASSERT_EQ(int(film->frames.size()), kFrames);
  // The last frame is the still of that frame: to the pixel when lossless, otherwise
  // close to it, its transparent background in the same place.
  const QImage reference(Out(c.alpha ? "last_overlay.png" : "last.png"));
  ASSERT_FALSE(reference.isNull());
  // QImage finds two pictures equal only if their formats match too, so both sides are brought to
  // one format. It is RGB32 without transparency, which leaves alpha out of the comparison, and
  // ARGB32 with it.
  const QImage expected = reference.convertToFormat(c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const QImage last = film->frames.back().convertToFormat(expected.format());
  if (c.lossless) {
    EXPECT_EQ(last, expected);
  } else if (!c.alpha) {
    // On the usual scale for 8-bit samples, 30 dB is a mean squared error of 65 (255 squared over
    // 1000), about 8 levels out of 255. Lossy codecs have that much room, while a picture of
    // another moment or with shifted colours should fall below it.
    EXPECT_GT(Psnr(expected, last), 30.0);
  } else {
    // For a lossy overlay only the shape of the transparency is compared, not its colours. Each
    // pixel is opaque or clear on either side of 127, and agree counts those that fall on the same
    // side. Of the 720 x 576 = 414720 pixels, up to 2073 may differ, which leaves room for soft
    // edges moved by the compression.
    qint64 agree = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        agree += (qAlpha(expected.pixel(x, y)) > 127) == (qAlpha(last.pixel(x, y)) > 127);
    EXPECT_GT(double(agree) / (expected.width() * expected.height()), 0.995);
  }
}

// Many players decode H.264 in 4:2:0 only, and one that reads over a network can start at once if
// the index (moov) comes before the pictures (mdat).
TEST_F(CliTest, Mp4IsFor4To2To0PlayersWithItsIndexFirst) {
  ASSERT_EQ(RunRender(QStringList{Map(), "-o", Out("browser.mp4")} + kFilm).exitCode, 0);
  const auto film = ReadBack(Out("browser.mp4"));
  ASSERT_TRUE(film);
  EXPECT_EQ(film->pixelFormat, AV_PIX_FMT_YUV420P);
  QFile file(Out("browser.mp4"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // indexOf() gives -1 for a missing text, and -1 would pass the "less than" below. The index
  // therefore has to be found first; a missing mdat fails the comparison by itself.
  ASSERT_GE(bytes.indexOf("moov"), 0);
  EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));  // +faststart
}

// The two booleans of a row are alpha, then lossless. FFV1, PNG and BMP have to give the still
// back to the pixel, the others only come close to it. The last argument turns the row's name into
// the end of the test's name, so names have to be unique and hold letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Outputs, Containers,
    ::testing::Values(
        TContainer{"Mp4", "film.mp4", {}, AV_CODEC_ID_H264, false, false},
        TContainer{"WebM", "film.webm", {}, AV_CODEC_ID_VP9, false, false},
        TContainer{"AviMotionJpeg", "film.avi", {}, AV_CODEC_ID_MJPEG, false, false},
        TContainer{"AviFfv1", "ffv1.avi", {"--codec", "ffv1"}, AV_CODEC_ID_FFV1, false, true},
        TContainer{"Gif", "film.gif", {}, AV_CODEC_ID_GIF, false, false},
        TContainer{"TransparentWebM", "overlay.webm", {"--transparent"}, AV_CODEC_ID_VP9, true, false, "libvpx-vp9"},
        TContainer{"Mov", "film.mov", {}, AV_CODEC_ID_PRORES, false, false},
        TContainer{"TransparentMov", "overlay.mov", {"--transparent"}, AV_CODEC_ID_PRORES, true, false},
        TContainer{"PngSequence", "png/f_%04d.png", {}, AV_CODEC_ID_PNG, false, true, nullptr, "image2"},
        TContainer{"TransparentPngSequence",
                   "alpha/f_%04d.png",
                   {"--transparent"},
                   AV_CODEC_ID_PNG,
                   true,
                   true,
                   nullptr,
                   "image2"},
        TContainer{"BmpSequence", "bmp/f_%04d.bmp", {}, AV_CODEC_ID_BMP, false, true, nullptr, "image2"}),
    [](const auto& info) { return std::string(info.param.name); });

// One --size value, a preset or WIDTHxHEIGHT, with the picture size the film must have when read
// back.
struct TFilmSize {
  const char* name;
  const char* size;
  int width, height;
};
class FilmSizes : public CliTest, public ::testing::WithParamInterface<TFilmSize> {};

// No --scale is given, although three of the five films (1920, 2560 and 3840 wide) are wider than
// the 1600 pixels of the demo map. The run has to find an enlargement that covers the view by
// itself, and the frame count must not change with the size.
TEST_P(FilmSizes, ReadBackAtTheirSizeRateAndLength) {
  const TFilmSize& c = GetParam();
  // The case's name goes into the file name because the cases share one folder, where a second
  // film of the same name would be refused.
  const QString output = Out(QStringLiteral("size_%1.mp4").arg(c.name));
  const TRun run = RunRender(QStringList{Map(), "-o", output, "--size", c.size} + kFilm);
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  const auto film = ReadBack(output);
  ASSERT_TRUE(film);
  EXPECT_EQ(film->width, c.width);
  EXPECT_EQ(film->height, c.height);
  EXPECT_EQ(av_q2d(film->frameRate), 25.0);
  EXPECT_EQ(int(film->frames.size()), kFrames);
}

INSTANTIATE_TEST_SUITE_P(Presets, FilmSizes,
                         ::testing::Values(TFilmSize{"720p", "720p", 1280, 720},
                                           TFilmSize{"1080p", "1080p", 1920, 1080},
                                           TFilmSize{"1440p", "1440p", 2560, 1440}, TFilmSize{"4k", "4k", 3840, 2160},
                                           TFilmSize{"Custom", "1000x1000", 1000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// One film at a rate other than 25. The rate is passed to --fps, then used to work out how many
// frames to expect.
struct TFasterFilm {
  const char* name;
  const char* output;
  QStringList extra;
  int rate;
  const char* demuxer = nullptr;  // a sequence's, which has no rate of its own
};

class FilmRates : public CliTest, public ::testing::WithParamInterface<TFasterFilm> {};

// The same 8 frames at 25 a second, at another rate: as long, ending on the same picture.
TEST_P(FilmRates, TakeTheTimelineAtThatRate) {
  const TFasterFilm& c = GetParam();
  QDir().mkpath(QFileInfo(Out(c.output)).path());
  // kFilm still says --duration 00:08. The images of a duration are counted at 25 a second
  // whatever --fps says, so the film lasts 0.32 seconds in every case.
  const TRun run = RunRender(QStringList{Map(), "-o", Out(c.output), "--fps", QString::number(c.rate)} + kFilm +
                             c.extra);
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  const auto film = ReadBack(Out(c.output), nullptr, c.demuxer);
  ASSERT_TRUE(film);
  // The image2 demuxer supplies a rate of its own for numbered pictures, so for a sequence only
  // the frame count can show that --fps was followed.
  if (!c.demuxer) {
    EXPECT_EQ(av_q2d(film->frameRate), c.rate);
  }
  // The 8 steps at 25 a second are converted to the new rate and rounded, then one is added for
  // the first frame. At 60: 8 x 60 / 25 = 19.2, so 19 + 1 = 20 frames. At 120: 38.4 gives 39. At
  // 7: 2.24 gives 3. At 50: 16 gives 17.
  ASSERT_EQ(int(film->frames.size()), std::lround((kFrames - 1) * c.rate / 25.0) + 1);
  const QImage last(Out("last.png"));
  // Even where the step count was rounded, the film has to end on frame 8 of the timeline. The
  // check is by PSNR for all rows, the lossless ones included, so that one limit does for every
  // codec.
  EXPECT_GT(Psnr(last.convertToFormat(QImage::Format_RGB32), film->frames.back()), 30.0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, FilmRates,
                         ::testing::Values(TFasterFilm{"Mp4At60", "fast.mp4", {}, 60},
                                           TFasterFilm{"AviAt120", "fast.avi", {"--codec", "ffv1"}, 120},
                                           TFasterFilm{"WebMAt7", "slow.webm", {}, 7},
                                           TFasterFilm{"PngSequenceAt50", "fast/f_%04d.png", {}, 50, "image2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A GIF frame has at most 256 colours, so a blended palette could shift the blue slightly. The
// start of the route is read on the last frame, where it has been drawn, and must be exactly the
// colour asked for. The map is shown unscaled from its top left corner, so map coordinates serve
// as frame coordinates.
TEST_F(CliTest, GifKeepsTheRouteColourExact) {
  ASSERT_EQ(RunRender(QStringList{Map(), "-o", Out("exact.gif"), "--colour", "0000FF"} + kFilm).exitCode, 0);
  const auto film = ReadBack(Out("exact.gif"));
  ASSERT_TRUE(film);
  ASSERT_FALSE(film->frames.empty());
  EXPECT_EQ(film->frames.back().pixel(demo::kRouteStartX, demo::kRouteStartY), kBlue);
}

// The demo map as a PNG traces as the BMP does, and the tolerance of the trace is saved.
TEST_F(CliTest, PngMapTracedWithAToleranceKeepsIt) {
  // The map gets a folder of its own because --save writes demo_map.vrd beside it, and the BMP in
  // the parent folder has the same base name.
  const QString folder = Out("png");
  QDir().mkpath(folder);
  const QString png = folder + "/demo_map.png";
  ASSERT_TRUE(QImage(Map()).save(png, "PNG"));
  const TRun run = RunRender(
      {png, "-o", folder + "/still.png", "--frame", "8", "--trace", "70,60", "--tolerance", "7", "--save", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  auto saved = std::make_unique<TProject>();
  // The file is read back with the session's own reader, so the test covers what was stored and
  // not what the renderer printed. The traced route has to be in it as well as the tolerance, with
  // exactly the demo route's pixel count.
  ReadParamFile(folder + "/demo_map.vrd", *saved);
  EXPECT_EQ(saved->ColourTolerance, 7);
  EXPECT_EQ(saved->Route.Count(), demo::kRoutePixelCount);
}

// A still and a film have to draw a given frame alike. FFV1 loses nothing, so the two can be
// compared pixel for pixel.
TEST_F(CliTest, StillIsThatFrameOfTheLosslessFilm) {
  ASSERT_EQ(RunRender(QStringList{Map(), "-o", Out("still.png"), "--frame", "4"} + kFilm).exitCode, 0);
  ASSERT_EQ(RunRender(QStringList{Map(), "-o", Out("lossless.avi"), "--codec", "ffv1"} + kFilm).exitCode, 0);
  const auto film = ReadBack(Out("lossless.avi"));
  ASSERT_TRUE(film);
  ASSERT_EQ(int(film->frames.size()), kFrames);
  const QImage still(Out("still.png"));
  // Frames are counted from 0 both by --frame and in the vector, so --frame 4 is element 4, the
  // fifth picture. The still is converted because pictures of different formats never compare
  // equal.
  EXPECT_EQ(still.convertToFormat(QImage::Format_RGB32), film->frames[4]);
}

// ---------------------------------------------------------------------------------------

struct TBadRun {
  // Also the end of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  QStringList arguments;  // MAP and OUT stand for the map and an output in the test's folder
  int exitCode;
  // Compared as UTF-8 and anywhere in the line, so a row can quote just the part that tells its
  // fault from another with the same exit code.
  const char* says;  // part of the one line on stderr
};

class BadRuns : public CliTest, public ::testing::WithParamInterface<TBadRun> {};

// The rows don't pass --quiet, so the single line also shows that no progress was printed before
// the refusal. The texts are French and numbers follow that language, hence "1,2" with a comma.
TEST_P(BadRuns, OneLineNamingTheFaultAndItsExitCode) {
  QStringList arguments;
  for (const QString& a : GetParam().arguments) {
    if (a == "MAP") arguments << Map();
    else if (a.startsWith("OUT")) arguments << Out(a.mid(3).isEmpty() ? "bad.mp4" : a.mid(4));
    else if (a.startsWith("DATA/")) arguments << QStringLiteral(VIALU_TESTDATA "/") + a.mid(5);
    else if (a.startsWith("SAMPLES/")) arguments << QStringLiteral(VIALU_SAMPLES "/") + a.mid(8);
    else arguments << a;
  }
  const TRun run = RunRender(arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  // It has to be exactly one line, and the test stops otherwise, because the checks below read
  // errorLines[0].
  ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
  EXPECT_TRUE(run.errorLines[0].startsWith("vialu-render : ")) << run.errorLines[0].toStdString();
  EXPECT_TRUE(run.errorLines[0].contains(QString::fromUtf8(GetParam().says))) << run.errorLines[0].toStdString();
  EXPECT_FALSE(QFile::exists(Out("bad.mp4")));
}

// Refused on the command line, before the map is read or any output (or its temporary
// file) is made.
TEST_F(CliTest, RefusedSizeOrSequenceNameCreatesNothing) {
  // The sizes sit at the codecs' limits. H.264 counts blocks of 16 x 16: 8192 x 4352 is 512 x 272
  // = 139264, the most allowed, and two more rows start another line of blocks, 512 x 273 =
  // 139776. VP9 counts pixels: 8192 x 4352 is 35651584, and 4354 rows make 35667968. The first
  // word of each entry is the output, the rest its options.
  const QStringList outputs[] = {{"f.mp4", "--size", "8192x8192"},
                                 {"f.avi", "--codec", "libx264", "--size", "8192x8192"},
                                 {"f.webm", "--size", "8192x4354"},
                                 {"f_%04d%04d.png"},
                                 {"f_%s.bmp"}};
  for (const QStringList& output : outputs) {
    SCOPED_TRACE(output.join(' ').toStdString());
    // A new folder for each case, with the map left outside it, so that anything found in it was
    // made by this run.
    QTemporaryDir folder;
    const TRun run = RunRender(QStringList{Map(), "-o", folder.filePath(output[0])} + output.mid(1) + kFilm);
    EXPECT_EQ(run.exitCode, kExitUsage);
    // Hidden is needed to see a temporary file whose name starts with a dot, which a plain listing
    // leaves out.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << QDir(folder.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               .join(' ')
               .toStdString();
  }
}

// Several kExitUsage rows give neither --trace nor --params. With a correct command line they
// would end like NoParameterFile, with kExitInput, so they also show that the command line is
// judged first. Without --duration the film is 06:00, 6 x 25 = 150 images, which is why the last
// frame is 150, or 150 x 60 / 25 = 360 at 60 a second. 99:00 would be 2475 images.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadRuns,
    ::testing::Values(
        TBadRun{"NoArgument", {}, kExitUsage, "la carte MAP.bmp manque"},
        TBadRun{"NoOutput", {"MAP"}, kExitUsage, "-o OUT"},
        TBadRun{"UnknownOption", {"MAP", "-o", "OUT", "--vite"}, kExitUsage, "--vite : option inconnue"},
        TBadRun{"OptionWithoutValue", {"MAP", "-o", "OUT", "--trace"}, kExitUsage, "--trace : une valeur"},
        TBadRun{"TwoMaps", {"MAP", "MAP", "-o", "OUT"}, kExitUsage, "une seule carte"},
        // After "--", an argument that looks like an option is the map.
        TBadRun{"OptionsEndAtDashDash",
                {"-o", "OUT", "--trace", "1,1", "--", "-o.bmp"},
                kExitInput,
                "-o.bmp : carte introuvable"},
        TBadRun{
            "UnknownExtension", {"MAP", "-o", "OUT/film.mkv", "--trace", "70,60"}, kExitUsage, "extension inconnue"},
        TBadRun{"SequenceWithoutNumber", {"MAP", "-o", "OUT/images.png", "--trace", "70,60"}, kExitUsage, "%04d"},
        TBadRun{"StillOfAFilm", {"MAP", "-o", "OUT", "--frame", "3"}, kExitUsage, "--frame"},
        TBadRun{"TransparentMp4", {"MAP", "-o", "OUT", "--transparent"}, kExitUsage, "--transparent"},
        TBadRun{"TransparentBmp", {"MAP", "-o", "OUT/f.bmp", "--frame", "1", "--transparent"}, kExitUsage, "BMP"},
        TBadRun{"CodecForMp4", {"MAP", "-o", "OUT", "--codec", "ffv1"}, kExitUsage, "--codec"},
        TBadRun{"UnknownCodec", {"MAP", "-o", "OUT/f.avi", "--trace", "70,60", "--codec", "divx"}, kExitUsage, "divx"},
        TBadRun{"QualityOffItsScale",
                {"MAP", "-o", "OUT/q.avi", "--trace", "70,60", "--quality", "40"},
                kExitUsage,
                "--quality 40"},
        TBadRun{
            "QualityOffTheH264Scale", {"MAP", "-o", "OUT", "--trace", "70,60", "--quality", "52"}, kExitUsage, "51"},
        TBadRun{"QualityForAGif",
                {"MAP", "-o", "OUT/q.gif", "--trace", "70,60", "--quality", "5"},
                kExitUsage,
                "sans effet"},
        TBadRun{"SizeNotASize", {"MAP", "-o", "OUT", "--size", "hd"}, kExitUsage, "--size hd"},
        TBadRun{"SizeWithAnOddSide", {"MAP", "-o", "OUT", "--size", "1001x576"}, kExitUsage, "pairs"},
        TBadRun{"H264AboveItsHighestLevel",
                {"MAP", "-o", "OUT", "--size", "8192x8192"},
                kExitUsage,
                "8192 x 8192 : trop grand pour H.264, dont le plus haut niveau (6.2) prend au plus 139264 macroblocs"},
        TBadRun{"AviH264AboveItsHighestLevel",
                {"MAP", "-o", "OUT/f.avi", "--codec", "libx264", "--size", "8192x4354"},
                kExitUsage,
                "et non 139776"},
        TBadRun{"Vp9AboveItsHighestLevel",
                {"MAP", "-o", "OUT/f.webm", "--size", "8192x4354"},
                kExitUsage,
                "35651584 pixels par image"},
        TBadRun{"SequenceWithTwoNumbers",
                {"MAP", "-o", "OUT/o_%04d%04d.png"},
                kExitUsage,
                "un seul numéro d'image par nom, « %04d » en est un second"},
        TBadRun{"SequenceWithAnotherField", {"MAP", "-o", "OUT/o_%s.png"}, kExitUsage, "« %s » ne numérote pas"},
        TBadRun{"SequenceWithTenDigits", {"MAP", "-o", "OUT/o_%10d.bmp"}, kExitUsage, "« %10d »"},
        TBadRun{"SequenceWithALonePercent", {"MAP", "-o", "OUT/o_%.png"}, kExitUsage, "« %. »"},
        TBadRun{"ScaleNotANumber", {"MAP", "-o", "OUT", "--scale", "grand"}, kExitUsage, "--scale grand"},
        // 1080p over the 1600 x 1200 demo map needs at least 1.2 film pixels a map pixel.
        TBadRun{"ScaleBelowTheMap",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--size", "1080p", "--scale", "1.1"},
                kExitUsage,
                "au moins 1,2"},

        TBadRun{"RateOfNothing", {"MAP", "-o", "OUT", "--fps", "0"}, kExitUsage, "--fps 0 : un entier de 1 à 120"},
        TBadRun{"GifAbove50", {"MAP", "-o", "OUT/f.gif", "--fps", "60"}, kExitUsage, "--fps 60 : un GIF va jusqu'à 50"},
        TBadRun{"RateAbove120", {"MAP", "-o", "OUT", "--fps", "121"}, kExitUsage, "--fps 121 : un entier de 1 à 120"},
        TBadRun{"TraceNotAPoint", {"MAP", "-o", "OUT", "--trace", "70"}, kExitUsage, "X,Y"},
        TBadRun{"ColourNotHex", {"MAP", "-o", "OUT", "--trace", "70,60", "--colour", "bleu"}, kExitUsage, "RRGGBB"},
        TBadRun{"ToleranceOffItsScale",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--tolerance", "300"},
                kExitUsage,
                "--tolerance 300 : un entier de 0 à 255"},
        TBadRun{"ToleranceNotANumber",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--tolerance", "peu"},
                kExitUsage,
                "--tolerance peu"},
        TBadRun{"ToleranceWithoutATrace",
                {"MAP", "-o", "OUT", "--tolerance", "5"},
                kExitUsage,
                "--tolerance : seulement avec --trace"},
        TBadRun{"DurationNotATime", {"MAP", "-o", "OUT", "--trace", "70,60", "--duration", "six"}, kExitUsage, "ss:ii"},
        TBadRun{"DurationTooLong", {"MAP", "-o", "OUT", "--trace", "70,60", "--duration", "99:00"}, kExitUsage, "1000"},
        TBadRun{"FrameBeyondTheFilm",
                {"MAP", "-o", "OUT/s.png", "--trace", "70,60", "--frame", "151"},
                kExitUsage,
                "0 à 150"},
        // Frames are counted at the film's rate: 150 frames at 25 a second are 360 at 60.
        TBadRun{"FrameBeyondTheFasterFilm",
                {"MAP", "-o", "OUT/s.png", "--trace", "70,60", "--fps", "60", "--frame", "361"},
                kExitUsage,
                "0 à 360"},
        TBadRun{
            "FramesBackwards", {"MAP", "-o", "OUT", "--frames", "5-3"}, kExitUsage, "--frames 5-3 : A-B est attendu"},
        TBadRun{"FramesNotASpan", {"MAP", "-o", "OUT", "--frames", "5"}, kExitUsage, "--frames 5 : A-B"},
        TBadRun{"FramesBeyondTheFilm",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--frames", "100-151"},
                kExitUsage,
                "--frames 100-151 : le film va de 0 à 150"},
        TBadRun{
            "FramesOfAStill", {"MAP", "-o", "OUT/s.png", "--frame", "1", "--frames", "1-2"}, kExitUsage, "--frames :"},
        // The overlays' values, each in its form and range.
        TBadRun{"LegendUnknown", {"MAP", "-o", "OUT", "--legend", "kms"}, kExitUsage, "--legend kms : count, km"},
        TBadRun{
            "StopwatchWithColons", {"MAP", "-o", "OUT", "--legend", "stopwatch=mm:ss"}, kExitUsage, "stopwatch=ss.cc"},
        TBadRun{"LegendMaximumNotDigits",
                {"MAP", "-o", "OUT", "--legend-max", "-5"},
                kExitUsage,
                "--legend-max -5 : un entier de 0 à 2147483"},
        TBadRun{"LegendMaximumTooLarge",
                {"MAP", "-o", "OUT", "--legend-max", "99999999999"},
                kExitUsage,
                "--legend-max 99999999999"},
        TBadRun{"LegendOffTheView",
                {"MAP", "-o", "OUT", "--legend-at", "721,10"},
                kExitUsage,
                "--legend-at 721 : un entier de 0 à 720"},
        TBadRun{
            "LegendFontWithoutSize", {"MAP", "-o", "OUT", "--legend-font", "DejaVu Sans"}, kExitUsage, "NOM,TAILLE"},
        TBadRun{"LegendFontStyleUnknown",
                {"MAP", "-o", "OUT", "--legend-font", "DejaVu Sans,20,gras"},
                kExitUsage,
                "gras : RRGGBB"},
        TBadRun{"ShadowTooFar",
                {"MAP", "-o", "OUT", "--shadow", "000000,7,0"},
                kExitUsage,
                "--shadow 7 : un entier de -6 à 6"},
        TBadRun{"ShadowWithoutOffsets", {"MAP", "-o", "OUT", "--shadow", "000000"}, kExitUsage, "RRGGBB,DX,DY"},
        TBadRun{"EndCapTooLong",
                {"MAP", "-o", "OUT", "--end-cap", "00FF00,201"},
                kExitUsage,
                "--end-cap 201 : un entier de 0 à 200"},
        TBadRun{
            "EndCapColourNotHex", {"MAP", "-o", "OUT", "--end-cap", "vert,20"}, kExitUsage, "--end-cap vert : RRGGBB"},
        TBadRun{"LensWithoutSmoothing",
                {"MAP", "-o", "OUT", "--lens", "loupe.bmp,40"},
                kExitUsage,
                "FICHIER,ZOOM,ADOUCISSEMENT"},
        TBadRun{"LensSmoothingOffItsScale",
                {"MAP", "-o", "OUT", "--lens", "loupe.bmp,40,0"},
                kExitUsage,
                "--lens 0 : un entier de 1 à 50"},
        // Known once the lens's picture is read: its width.
        TBadRun{"LensZoomBeyondItsPicture",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--lens", "SAMPLES/loupe.bmp,1000,10"},
                kExitUsage,
                "--lens 1000 : un zoom de 0 à 300"},
        TBadRun{"LensMissing",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--lens", "DATA/nothing.bmp,10,10"},
                kExitInput,
                "nothing.bmp : image introuvable"},
        TBadRun{"DisplayNotAPicture",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--display", "OUT/texte.png"},
                kExitInput,
                "texte.png : n'est pas une image lisible"},
        TBadRun{"DisplayOfAnotherSize",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--display", "SAMPLES/loupe.bmp"},
                kExitInput,
                "loupe.bmp"},
        TBadRun{"MissingMap", {"DATA/nothing.bmp", "-o", "OUT", "--trace", "1,1"}, kExitInput, "carte introuvable"},
        TBadRun{"MapIsAFolder", {"DATA/bmpsuite", "-o", "OUT", "--trace", "1,1"}, kExitInput, "carte introuvable"},
        TBadRun{"DamagedMap",
                {"DATA/bmpsuite/b/badheadersize.bmp", "-o", "OUT", "--trace", "1,1"},
                kExitInput,
                "badheadersize.bmp"},
        TBadRun{"MapNoPicture",
                {"OUT/texte.png", "-o", "OUT", "--trace", "1,1"},
                kExitInput,
                "texte.png : n'est pas une image lisible"},
        TBadRun{"MapTooSmall",
                {"DATA/bmpsuite/g/rgb24.bmp", "-o", "OUT", "--trace", "1,1"},
                kExitInput,
                "Image 720*576 minimum"},
        TBadRun{"NoParameterFile", {"MAP", "-o", "OUT"}, kExitInput, "--trace X,Y"},
        TBadRun{
            "MissingParameterFile", {"MAP", "-o", "OUT", "--params", "DATA/nothing.vrd"}, kExitInput, "introuvable"},
        TBadRun{
            "DamagedParameterFile", {"MAP", "-o", "OUT", "--params", "DATA/render/damaged.vrd"}, kExitInput, "vingt"},
        // The whole text quoted, past the NUL: the line it is on is told.
        TBadRun{"NulInANumber",
                {"MAP", "-o", "OUT", "--params", "OUT/nul.vrd"},
                kExitInput,
                "'2\\05' n'est pas une valeur entière correcte (ligne 2 de "},
        TBadRun{"TraceOffTheMap", {"MAP", "-o", "OUT", "--trace", "1600,10"}, kExitInput, "hors de la carte"},
        TBadRun{"TraceOutOfItsView",
                {"MAP", "-o", "OUT", "--trace", "70,60", "--scroll", "800,0"},
                kExitInput,
                "hors de la vue"},
        TBadRun{
            "OutputFolderMissing", {"MAP", "-o", "OUT/nowhere/film.mp4", "--trace", "70,60"}, kExitOutput, "nowhere"},
        TBadRun{
            "OutputALinkToNothing", {"MAP", "-o", "OUT/dangling.mp4", "--trace", "70,60"}, kExitOutput, "existe déjà"}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal and the forced run use the same file in turn, so the first half also prepares the
// second.
TEST_F(CliTest, ExistingOutputStaysUnlessForced) {
  const QString out = Out("kept.mp4");
  {
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier work");
  }
  const TRun refused = RunRender(QStringList{Map(), "-o", out} + kFilm);
  EXPECT_EQ(refused.exitCode, kExitOutput);
  // The message has to name the option that would let the run through.
  ASSERT_EQ(refused.errorLines.size(), 1);
  EXPECT_TRUE(refused.errorLines[0].contains("--force"));
  QFile kept(out);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Comparing the bytes shows that the refused run neither emptied the file nor wrote to it; that
  // it still exists would not be enough.
  EXPECT_EQ(kept.readAll(), "earlier work");
  kept.close();

  EXPECT_EQ(RunRender(QStringList{Map(), "-o", out, "--force"} + kFilm).exitCode, 0);
  // Reading it as a film of nine frames shows that the forced output took the place of the earlier
  // text and was not added to it.
  const auto film = ReadBack(out);
  ASSERT_TRUE(film);
  EXPECT_EQ(int(film->frames.size()), kFrames);
}

TEST_F(CliTest, ExistingFrameOfASequenceStopsItBeforeAnyWrite) {
  QDir().mkpath(Out("kept"));
  // The file taken is in the middle of the sequence. If names were checked one by one as frames
  // are written, the frames before number 5 would already be in the folder. It is left empty: that
  // it exists is enough to stop the run.
  QFile frame(Out("kept/f_0005.bmp"));
  ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
  frame.close();
  const TRun run = RunRender(QStringList{Map(), "-o", Out("kept/f_%04d.bmp")} + kFilm);
  EXPECT_EQ(run.exitCode, kExitOutput);
  EXPECT_EQ(FilesIn(Out("kept")), QStringList{"f_0005.bmp"});
}

// One output format with a limit it has to hit while it is being written.
struct TFullDisk {
  const char* name;
  const char* output;
  QStringList extra;
  rlim_t limit;  // bytes a file may grow to
};

class FullDisk : public CliTest, public ::testing::WithParamInterface<TFullDisk> {};

// A file-size limit stands in for a full disk: writes past it fail with EFBIG.
TEST_P(FullDisk, FailedRenderLeavesNothingUnderItsName) {
  // A folder for each case, so that it can be expected to be empty afterwards.
  const QString folder = Out(QStringLiteral("full_") + GetParam().name);
  QDir().mkpath(folder);
  const rlim_t bytes = GetParam().limit;
  const TRun run = RunRender(QStringList{Map(), "-o", folder + '/' + GetParam().output} + kFilm + GetParam().extra,
                             [bytes] {
                               ::signal(SIGXFSZ, SIG_IGN);
                               // SIGXFSZ would by default end the process at the first write past
                               // the limit, so it is ignored before the limit is set; the write
                               // then fails with an error the renderer can report. Both settings
                               // are kept across exec. The soft and the hard limit are equal, so
                               // an ordinary process can't raise it again.
                               const rlimit limit{bytes, bytes};
                               ::setrlimit(RLIMIT_FSIZE, &limit);
                             });
  // Running out of room counts as a fault of the output, with the same exit code as a missing
  // folder or an existing file.
  EXPECT_EQ(run.exitCode, kExitOutput);
  ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
  EXPECT_FALSE(run.errorLines.value(0).contains("/.")) << "names the output, not its temporary file";
  EXPECT_TRUE(FilesIn(folder).isEmpty()) << FilesIn(folder).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullDisk,
                         ::testing::Values(TFullDisk{"Mp4", "film.mp4", {"--quality", "0"}, 200 * 1024},
                                           TFullDisk{"Avi", "film.avi", {"--codec", "rawvideo"}, 200 * 1024},
                                           TFullDisk{"Gif", "film.gif", {}, 20 * 1024},
                                           TFullDisk{"BmpSequence", "f_%04d.bmp", {}, 200 * 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

// The renderer as started from a shell's prompt: from a script's background job it would
// get SIGINT ignored, and keep it so.
void StartRender(QProcess& render, const QStringList& arguments) {
  render.setProcessEnvironment(InLocale(QStringLiteral("fr_FR.UTF-8")));  // as RunRender runs it
  // An ignored signal stays ignored across exec, so it has to be put back in the child itself.
  // This code runs between fork and exec, where only async-signal-safe calls such as signal() are
  // allowed: no allocation and no Qt.
  render.setChildProcessModifier([] {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
  });
  // start() returns at once. The caller has to wait for the process to be started before it uses
  // its process id.
  render.start(QStringLiteral(VIALU_RENDER_EXE), arguments);
}

// Ctrl-C in the middle of the export: the file that was there stays as it was.
TEST_F(CliTest, InterruptedExportLeavesTheEarlierFile) {
  // The folder is the test's own because its whole list of files is compared at the end.
  const QString folder = Out("stopped");
  QDir().mkpath(folder);
  const QString out = folder + "/film.mp4";
  {
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier work");
  }
  QProcess render;
  // 40:00 is 1000 images, which keeps the export busy long enough to be stopped. --quiet is left
  // out on purpose, as the progress lines tell the test when to send the signal.
  StartRender(render, {Map(), "-o", out, "--force", "--trace", "70,60", "--duration", "40:00"});
  ASSERT_TRUE(render.waitForStarted());
  QByteArray said;
  // Waits until the export is really under way. The text is collected because a line may arrive in
  // pieces. The loop also ends if the renderer does, so an early failure can't hang the test; the
  // 1000 ms limits one wait only, not the whole.
  while (render.state() == QProcess::Running && !said.contains("10 %")) {
    render.waitForReadyRead(1000);
    said += render.readAllStandardError();
  }
  ::kill(pid_t(render.processId()), SIGINT);
  ASSERT_TRUE(render.waitForFinished(600000));
  // A process killed by a signal is reported as CrashExit. NormalExit shows that the renderer
  // caught the signal and left by itself, with the shell's code for it: 128 + 2 = 130.
  EXPECT_EQ(render.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(render.exitCode(), 128 + SIGINT);
  // What was written between the last read and the end. Without it the closing message could be
  // missing from said.
  said += render.readAllStandardError();
  EXPECT_TRUE(said.endsWith("vialu-render : interrompu, la sortie n'est pas écrite\n"))
      << said.right(200).toStdString();
  QFile kept(out);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "earlier work");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"film.mp4"});
}

// A FIFO as the parameter file, with no line ever written to it: Ctrl-C still ends the wait.
// A FIFO given as the parameter file is refused at once, not waited on.
TEST_F(CliTest, FifoAsParameterFileIsRefusedAtOnce) {
  const QString fifo = Out("fifo.vrd");
  // Nobody opens the other end for writing, so a plain open for reading would block and the run
  // would never finish. mkfifo() takes bytes, hence encodeName().
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const TRun run = RunRender({Map(), "-o", Out("fifo.mp4"), "--params", fifo});
  EXPECT_EQ(run.exitCode, kExitInput);
  ASSERT_EQ(run.errorLines.size(), 1);
  EXPECT_TRUE(run.errorLines[0].contains("ce n'est pas un fichier ordinaire")) << run.errorLines[0].toStdString();
  EXPECT_FALSE(QFile::exists(Out("fifo.mp4")));
}

// A script's kill while a route is traced on a large map.
TEST_F(CliTest, TerminatedTraceWritesNothing) {
  const QString folder = Out("terminated");
  QDir().mkpath(folder);
  const QString map = folder + "/grande.bmp", out = folder + "/film.mp4";
  {
    // A red line to and fro across a 4000 x 4000 map: longer than a route holds.
    constexpr int kSide = 4000;
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // One pixel wide rows, 4 apart, so neighbouring rows don't touch even diagonally and the line
    // has a single way through. Rows 10 to 3986 make 995 rows of 3980 pixels, and the links add
    // 994 x 3: 3963082 pixels in all.
    for (int y = 10; y < kSide - 10; y += 4) {
      for (int x = 10; x < kSide - 10; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
      // Rows with an even index are left at the right end, x = 3989, the others at the left end, x
      // = 10. This makes one continuous line that starts at 10,10, the point given to --trace.
      const int turn = (y - 10) / 4 % 2 == 0 ? kSide - 11 : 10;
      // The three pixels that join a row to the next. The second condition leaves them out below
      // the last row, 3986, which has no next one.
      for (int dy = 1; dy < 4 && y + 4 < kSide - 10; ++dy) picture.setPixel(turn, y + dy, qRgb(255, 0, 0));
    }
    ASSERT_TRUE(picture.save(map, "BMP"));
  }
  // The map read and closed: what follows straight away is the trace.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch has to be in place before the renderer starts, or the close could be missed.
  // IN_CLOSE_NOWRITE reports only a file that had been opened for reading, so it is the renderer's
  // reading of the map that counts.
  ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(map).constData(), IN_CLOSE_NOWRITE), 0);
  QProcess render;
  StartRender(render, {map, "-o", out, "--trace", "10,10", "--duration", "40:00", "--quiet"});
  ASSERT_TRUE(render.waitForStarted());
  pollfd closed{watch, POLLIN, 0};
  // Waits up to ten minutes for that close. This is an expectation and not an assertion, so that
  // on a timeout the renderer is still stopped and waited for below.
  EXPECT_EQ(::poll(&closed, 1, 600000), 1);
  ::close(watch);
  ::kill(pid_t(render.processId()), SIGTERM);
  ASSERT_TRUE(render.waitForFinished(600000));
  EXPECT_EQ(render.exitStatus(), QProcess::NormalExit);
  // 128 + 15 = 143. As with Ctrl-C, the renderer has to end by itself and not be killed by the
  // signal.
  EXPECT_EQ(render.exitCode(), 128 + SIGTERM);
  EXPECT_FALSE(QFile::exists(out));
}

// A parameter file whose last key frame is two billion pixels away and whose lens our block
// names where there is none: the camera stops where the map ends, and the run says why the
// lens is off.
TEST_F(CliTest, FarKeyFrameAndMissingLensFromTheBlock) {
  QFile file(Out("loin.vrd"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 2000000000 still fits a 32-bit integer, whose maximum is 2147483647, but twice that number
  // does not, so the camera's arithmetic is put to the test along with its limits. The path is
  // written as UTF-8 bytes and the literal is cut before the "d", which would otherwise be taken
  // as one more hexadecimal digit of the escape.
  file.write(
      "Vialu bloc 1\r\nloupe = /nulle/\xC5\x81\xC3\xB3"
      "d\xC5\xBA/loupe.bmp\r\nloupe.section = \r\n"
      "[IPS]\r\n25\r\n[CLE]\r\n0\t0\t00:00\r\n2000000000\t-2000000000\t06:00\r\n[IMGMAX]\r\n150\r\n"
      "[LOUPE]\r\n\r\n40\r\n10\r\n1\r\n");
  file.close();
  // Frame 150 is 06:00, the moment of the far key frame. --quiet is given and the two warnings are
  // still expected: it silences the progress only. A lens that can't be loaded doesn't fail the
  // run.
  const TRun run = RunRender({Map(), "--params", Out("loin.vrd"), "--frame", "150", "-o", Out("loin.png"), "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  EXPECT_EQ(run.errorLines.join('\n').toStdString(),
            "vialu-render : Impossible de charger /nulle/\u0141\u00F3d\u017A/loupe.bmp\n"
            "vialu-render : Il n'y a pas de fichier \"loupe\" Cliquer sur \"CHARGE\" avant");
  const QImage map(Map());
  // The camera is held at the top right corner: x stops at 1600 - 720 = 880 and y, far below zero,
  // stops at 0. The file has no route and the lens is off, so the frame is that part of the map,
  // unchanged.
  EXPECT_EQ(QImage(Out("loin.png")).convertToFormat(QImage::Format_RGB32),
            map.copy(map.width() - 720, 0, 720, 576).convertToFormat(QImage::Format_RGB32));
}

// A map named in Latin-1 ("carte-\xe9.bmp", from an older system) is read by its bytes,
// and a message spells the byte out; its parameter file beside it is read and written by
// its bytes too.
TEST_F(CliTest, MapNameThatIsNotUtf8) {
  const QByteArray folder = QFile::encodeName(Out("latin1"));
  ASSERT_TRUE(QDir().mkpath(Out("latin1")));
  // The name is made with link() because Qt would encode it in UTF-8, where a lone E9 byte can't
  // occur. Being a hard link, it has the same content as the demo map.
  ASSERT_EQ(::link(QFile::encodeName(Map()).constData(), folder + "/carte-\xe9.bmp"), 0);
  // QProcess passes its arguments in UTF-8: the shell's printf makes the byte.
  const auto run = [&](const char* name, const QStringList& rest) {
    QProcess shell;
    shell.setProcessEnvironment(InLocale(QStringLiteral("fr_FR.UTF-8")));
    // After -c and its script, sh takes the renderer as $0, the folder as $1 and the name as $2.
    // The name is used as printf's format, which turns \351 into the byte E9 (octal 351 is 233).
    // Two arguments are then shifted away and exec replaces the shell, so the exit code and stderr
    // are the renderer's own.
    shell.start("sh", QStringList{"-c", R"(map=$(printf '%s/' "$1"; printf "$2"); shift 2; exec "$0" "$map" "$@")",
                                  VIALU_RENDER_EXE, QString::fromUtf8(folder), name} +
                          rest);
    EXPECT_TRUE(shell.waitForFinished(600000));
    return std::pair{shell.exitCode(), QString::fromUtf8(shell.readAllStandardError())};
  };
  const auto [rendered, warnings] = run(R"(carte-\351.bmp)",
                                        QStringList{"-o", Out("latin1.png"), "--frame", "8"} + kFilm);
  EXPECT_EQ(rendered, 0) << warnings.toStdString();
  // The same map and options under another name have to give the same picture as the still made in
  // SetUpTestSuite.
  EXPECT_EQ(QImage(Out("latin1.png")), QImage(Out("last.png")));

  const auto [missing, says] = run(R"(carte-\351-absente.bmp)",
                                   QStringList{"-o", Out("absente.png"), "--frame", "8"} + kFilm);
  EXPECT_EQ(missing, kExitInput);
  // The byte can't be shown as a character, so it is spelled out with a backslash, and the line
  // stays valid UTF-8.
  EXPECT_TRUE(says.contains("/carte-\\xE9-absente.bmp : carte introuvable")) << says.toStdString();

  // This is done in two steps because QFile can't form the target name: a copy under an ordinary
  // name first, then rename() with the bytes.
  ASSERT_TRUE(QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"), Out("demo.vrd")));
  ASSERT_EQ(::rename(QFile::encodeName(Out("demo.vrd")).constData(), folder + "/carte-\xe9.vrd"), 0);
  // Neither --trace nor --params is given, so the run can succeed only by finding the .vrd beside
  // the map through its bytes. That is why kFilm is not used here.
  const auto [read, why] = run(R"(carte-\351.bmp)", {"-o", Out("beside.png"), "--frame", "3", "--save", "--quiet"});
  EXPECT_EQ(read, 0) << why.toStdString();
  EXPECT_TRUE(QFile::exists(Out("beside.png")));
  // Saved again in place, by its bytes: our own block opens it now.
  QFile saved;
  // Opened through the system call for the same reason, the name not being one Qt can form.
  // AutoCloseHandle leaves it to the QFile to close the descriptor.
  ASSERT_TRUE(saved.open(::open(folder + "/carte-\xe9.vrd", O_RDONLY | O_CLOEXEC), QIODevice::ReadOnly,
                         QFileDevice::AutoCloseHandle));
  EXPECT_TRUE(saved.readAll().startsWith("Vialu bloc 1"));
}

TEST_F(CliTest, ProgressALinePerTenthOffATerminalNoneWhenQuiet) {
  QStringList film = kFilm;
  film.removeAll("--quiet");
  const TRun run = RunRender(QStringList{Map(), "-o", Out("progress.mp4")} + film);
  ASSERT_EQ(run.exitCode, 0);
  QStringList tenths;
  // Cut at the spaces, a line such as "vialu-render : 10 % ..." has its number in field 2 and the
  // sign in field 3, which gives "10 %".
  for (const QString& line : run.errorLines) tenths << line.section(' ', 2, 3);
  // Nine frames give ten lines. After 8 of 9 frames the export is at 88 %, so the last one passes
  // 90 and 100 together, and each still has its own line.
  EXPECT_EQ(tenths, QStringList({"10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %", "90 %", "100 %"}));
  EXPECT_TRUE(run.errorLines.back().contains("Image 9/9"));
  EXPECT_TRUE(RunRender(QStringList{Map(), "-o", Out("quiet.mp4")} + kFilm).errorLines.isEmpty());
}

// A terminal, through script(1)'s pseudo-terminal: one line, rewritten in place.
TEST_F(CliTest, ProgressOnATerminalIsOneLineRewritten) {
  QStringList command{QStringLiteral(VIALU_RENDER_EXE), Map(), "-o", Out("terminal.mp4")};
  command += kFilm;
  command.removeAll("--quiet");
  // script hands the command to a shell as one string, so each word is quoted to stay one argument
  // whatever the temporary folder is called.
  for (QString& word : command) word = '\'' + word + '\'';
  QProcess terminal;
  terminal.setProcessEnvironment(InLocale(QStringLiteral("fr_FR.UTF-8")));
  // -q leaves out script's own messages, -e passes on the command's exit code, which the check
  // below relies on, and -c gives the command. The recording goes to /dev/null, as the test reads
  // what script shows.
  terminal.start("script", {"-qec", command.join(' '), "/dev/null"});
  ASSERT_TRUE(terminal.waitForFinished(600000));
  EXPECT_EQ(terminal.exitCode(), 0);
  // The terminal turns each line end into CR LF.
  const QString shown = QString::fromUtf8(terminal.readAllStandardOutput()).replace("\r\n", "\n");
  EXPECT_FALSE(shown.contains("%")) << shown.toStdString();  // not the lines for a log
  EXPECT_EQ(shown.count('\n'), 1) << shown.toStdString();    // ended once, when done
  // Each update starts again from a carriage return, so what follows the last one is the final
  // state of the line. trimmed() takes off the line end.
  const QString last = shown.section('\r', -1).trimmed();
  EXPECT_TRUE(last.startsWith("Image 9/9  ")) << last.toStdString();
  EXPECT_TRUE(last.contains("images/s")) << last.toStdString();
}

// A plain TEST without the fixture: --help has to work without a map, an output or a folder to
// write in.
TEST(CliHelp, SaysEveryOptionWithExamples) {
  const TRun run = RunRender({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // Help that was asked for goes to stdout with exit code 0, so stderr stays empty.
  EXPECT_TRUE(run.errorLines.isEmpty());
  for (const char* option : {"--params",    "-o",         "--trace",       "--scroll",    "--colour",
                             "--save",      "--duration", "--fps",         "--quality",   "--follow",
                             "--codec",     "--frame",    "--transparent", "--force",     "--quiet",
                             "--tolerance", "--legend",   "--legend-max",  "--legend-at", "--legend-font",
                             "--shadow",    "--end-cap",  "--lens",        "--display",   "--size 480x384 --fps 10",
                             "%04d",        "Exemples",   "png",           "jpeg",        "tiff",
                             "gif"})
    EXPECT_TRUE(run.output.contains(QString::fromUtf8(option))) << option;
  // The option the settings table names for a setting is one the renderer says it takes.
  for (const TFilmSetting& setting : FilmSettings())
    if (setting.option) {
      // The option has to stand as an entry of the list, with two spaces before and one after. A
      // longer option that begins the same way, such as --legend-max for --legend, therefore
      // doesn't count as a match. Settings without an option are passed over.
      EXPECT_TRUE(run.output.contains(QStringLiteral("  %1 ").arg(QString::fromLatin1(setting.option))))
          << setting.name << ": " << setting.option;
    }
}

}  // namespace
