// The command line as other tools have it: --version, -h, -y, --option=value; faults told in
// the order a user fixes them (the command line, then the map and its files, then the
// output); a parameter file that cannot be saved costs the film nothing.
#include "cli/render_options.h"
#include "render_run.h"
#include "tests/film_readback.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

struct CommandLineTest : ::testing::Test {
  static inline QTemporaryDir* dir = nullptr;
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), dir->filePath("demo_map.bmp"));
    for (const char* name : {"taken.png", "replaced.png"}) {
      QFile taken(dir->filePath(name));
      if (taken.open(QIODevice::WriteOnly)) taken.write("earlier work");
    }
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  // MAP stands for the demo map, OUT/name for a file of the test's folder, DATA/ for the
  // tests' data.
  static QStringList Arguments(const QStringList& words) {
    QStringList arguments;
    for (const QString& a : words) {
      if (a == "MAP") arguments << dir->filePath("demo_map.bmp");
      else if (a.startsWith("OUT/")) arguments << dir->filePath(a.mid(4));
      else if (a.startsWith("--output=OUT/")) arguments << "--output=" + dir->filePath(a.mid(13));
      else if (a.startsWith("DATA/")) arguments << QStringLiteral(VIALU_TESTDATA "/") + a.mid(5);
      else arguments << a;
    }
    return arguments;
  }
};

// The demo route traced, in a film of frames 0 to 8.
const QStringList kTrace = {"--trace", "70,60", "--colour", "0000FF", "--duration", "00:08", "--quiet"};

struct TSpelling {
  const char* name;
  QStringList arguments;
  int exitCode;
  const char* prints;  // the start of stdout
  const char* says;    // part of the one line on stderr; empty: nothing on stderr
  const char* writes;  // the file the run leaves in the test's folder; empty: none asked
};

void PrintTo(const TSpelling& s, std::ostream* os) { *os << s.name; }

class Spellings : public CommandLineTest, public ::testing::WithParamInterface<TSpelling> {};

TEST_P(Spellings, AsOtherCommandLineToolsHaveThem) {
  const TSpelling& s = GetParam();
  const TRun run = RunRender(Arguments(s.arguments));
  EXPECT_EQ(run.exitCode, s.exitCode) << run.errorLines.join('\n').toStdString();
  if (*s.prints) EXPECT_TRUE(run.output.startsWith(QString::fromUtf8(s.prints))) << run.output.toStdString();
  else EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
  if (*s.says) {
    ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
    EXPECT_TRUE(run.errorLines[0].contains(QString::fromUtf8(s.says))) << run.errorLines[0].toStdString();
  } else {
    EXPECT_TRUE(run.errorLines.isEmpty()) << run.errorLines.join('\n').toStdString();
  }
  if (*s.writes) {
    QFile written(dir->filePath(s.writes));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(8).startsWith("\x89PNG"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, Spellings,
    ::testing::Values(
        TSpelling{"Version", {"--version"}, kExitOk, "vialu-render " VIALU_VERSION "\n", "", ""},
        TSpelling{"ShortHelp", {"-h"}, kExitOk, "vialu-render", "", ""},
        TSpelling{"ValuesAfterEquals", QStringList{"MAP", "--output=OUT/equals.png", "--frame=8"} + kTrace, kExitOk, "",
                  "", "equals.png"},
        TSpelling{"EveryValueAfterEquals",
                  {"MAP", "--output=OUT/all.png", "--frame=0", "--trace=70,60", "--colour=0000FF", "--duration=00:08",
                   "--size=720x576", "--fps=25", "--tolerance=0", "--scroll=0,0", "--scale=1", "--quiet"},
                  kExitOk,
                  "",
                  "",
                  "all.png"},
        // Runs are in French, whose decimals take a comma, as the messages write them.
        TSpelling{"ScaleInTheLocalesForm",
                  QStringList{"MAP", "-o", "OUT/comma.png", "--frame", "0", "--scale", "1,5"} + kTrace, kExitOk, "", "",
                  "comma.png"},
        TSpelling{"ScaleInCForm", QStringList{"MAP", "-o", "OUT/point.png", "--frame", "0", "--scale", "1.5"} + kTrace,
                  kExitOk, "", "", "point.png"},
        TSpelling{"EqualsValueChecked",
                  {"MAP", "-o", "OUT/f.mp4", "--fps=0"},
                  kExitUsage,
                  "",
                  "--fps 0 : un entier de 1 à 120",
                  ""},
        TSpelling{"EmptyValueAfterEquals", {"MAP", "-o", "OUT/f.mp4", "--trace="}, kExitUsage, "", "X,Y", ""},
        TSpelling{"SwitchTakesNoValue",
                  {"MAP", "-o", "OUT/f.mp4", "--force=yes"},
                  kExitUsage,
                  "",
                  "--force=yes : cette option ne prend pas de valeur",
                  ""},
        TSpelling{"YesReplaces", QStringList{"MAP", "-o", "OUT/replaced.png", "--frame", "8", "-y"} + kTrace, kExitOk,
                  "", "", "replaced.png"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TTwoFaults {
  const char* name;
  QStringList arguments;
  int exitCode;
  const char* says;  // part of the one line on stderr: the fault to fix first
};

void PrintTo(const TTwoFaults& t, std::ostream* os) { *os << t.name; }

class TwoFaults : public CommandLineTest, public ::testing::WithParamInterface<TTwoFaults> {};

TEST_P(TwoFaults, TheOneToFixFirstIsTold) {
  const TRun run = RunRender(Arguments(GetParam().arguments));
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
  EXPECT_TRUE(run.errorLines[0].contains(QString::fromUtf8(GetParam().says))) << run.errorLines[0].toStdString();
  QFile taken(dir->filePath("taken.png"));
  ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
  EXPECT_EQ(taken.readAll(), "earlier work");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TwoFaults,
    ::testing::Values(
        TTwoFaults{"BadRateMissingMap",
                   {"DATA/nothing.bmp", "-o", "OUT/taken.png", "--frame", "1", "--fps", "0"},
                   kExitUsage,
                   "--fps 0"},
        TTwoFaults{"BadDurationMissingMap",
                   {"DATA/nothing.bmp", "-o", "OUT/f.mp4", "--duration", "six"},
                   kExitUsage,
                   "--duration six"},
        TTwoFaults{
            "UnknownCodecMissingMap", {"DATA/nothing.bmp", "-o", "OUT/f.avi", "--codec", "divx"}, kExitUsage, "divx"},
        TTwoFaults{"AviQualityMissingMap",
                   {"DATA/nothing.bmp", "-o", "OUT/f.avi", "--quality", "40"},
                   kExitUsage,
                   "--quality 40"},
        TTwoFaults{"MissingMapExistingOutput",
                   {"DATA/nothing.bmp", "-o", "OUT/taken.png", "--frame", "1", "--trace", "1,1"},
                   kExitInput,
                   "carte introuvable"},
        TTwoFaults{"DamagedParametersExistingOutput",
                   {"MAP", "-o", "OUT/taken.png", "--frame", "1", "--params", "DATA/render/damaged.vrd"},
                   kExitInput,
                   "vingt"},
        TTwoFaults{"TraceOffTheMapExistingOutput",
                   {"MAP", "-o", "OUT/taken.png", "--frame", "1", "--trace", "1600,10"},
                   kExitInput,
                   "hors de la carte"},
        TTwoFaults{"FrameBeyondTheFilmExistingOutput",
                   QStringList{"MAP", "-o", "OUT/taken.png", "--frame", "9"} + kTrace, kExitUsage, "0 à 8"},
        TTwoFaults{"QualityOfAStillExistingOutput",
                   {"MAP", "-o", "OUT/taken.png", "--frame", "1", "--quality", "5"},
                   kExitUsage,
                   "--quality"},
        TTwoFaults{"ExistingOutputAlone", QStringList{"MAP", "-o", "OUT/taken.png", "--frame", "8"} + kTrace,
                   kExitOutput, "existe déjà"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TDurationRow {
  const char* name;
  const char* duration;
  int lastFrame;  // at the 25 frames a second of a map without a parameter file
  bool warns;     // the frames field makes a second or more
};

void PrintTo(const TDurationRow& d, std::ostream* os) { *os << d.name; }

class Durations : public CommandLineTest, public ::testing::WithParamInterface<TDurationRow> {};

// A frame past the film tells where the film ends.
TEST_P(Durations, CountedAtTheFilmsRate) {
  const TDurationRow& d = GetParam();
  const TRun run = RunRender(Arguments(
      {"MAP", "-o", "OUT/d.png", "--trace", "70,60", "--duration", d.duration, "--frame", "9999", "--quiet"}));
  EXPECT_EQ(run.exitCode, kExitUsage);
  ASSERT_EQ(run.errorLines.size(), d.warns ? 2 : 1) << run.errorLines.join('\n').toStdString();
  if (d.warns) {
    EXPECT_TRUE(run.errorLines[0].contains(QStringLiteral("--duration %1").arg(d.duration)));
  }
  EXPECT_TRUE(run.errorLines.back().contains(QStringLiteral("le film va de 0 à %1").arg(d.lastFrame)))
      << run.errorLines.back().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Notations, Durations,
                         ::testing::Values(TDurationRow{"SecondsAndFrames", "01:05", 30, false},
                                           TDurationRow{"PlainSeconds", "2", 50, false},
                                           TDurationRow{"SecondsWithAnS", "2s", 50, false},
                                           TDurationRow{"LastFrameOfASecond", "0:24", 24, false},
                                           TDurationRow{"FramesReachTheRate", "1:30", 55, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, DurationWarningLetsTheRunGoOn) {
  const TRun run = RunRender(
      Arguments({"MAP", "-o", "OUT/warned.png", "--trace", "70,60", "--duration", "0:25", "--frame", "25", "--quiet"}));
  EXPECT_EQ(run.exitCode, kExitOk);
  EXPECT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
  EXPECT_TRUE(QFile::exists(dir->filePath("warned.png")));
}

struct TLengthRow {
  const char* name;
  QStringList length;  // the options that set it
  int exitCode;
  const char* says;  // part of the last line on stderr
};

void PrintTo(const TLengthRow& row, std::ostream* os) { *os << row.name; }

class Lengths : public CommandLineTest, public ::testing::WithParamInterface<TLengthRow> {};

// The film's own length in its three notations, counted in film frames; a frame past the
// film tells where it ends. Any other text, or more than an hour, is refused.
TEST_P(Lengths, ReadAsTheFilmsOwn) {
  const TLengthRow& row = GetParam();
  const TRun run = RunRender(Arguments(
      QStringList{"MAP", "-o", "OUT/l.png", "--trace", "70,60", "--frame", "432000", "--quiet"} + row.length));
  EXPECT_EQ(run.exitCode, row.exitCode);
  ASSERT_FALSE(run.errorLines.isEmpty());
  EXPECT_TRUE(run.errorLines.back().contains(QString::fromUtf8(row.says))) << run.errorLines.back().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Notations, Lengths,
    ::testing::Values(
        TLengthRow{"MinutesAndSeconds", {"--length", "10:00"}, kExitUsage, "le film va de 0 à 15000"},
        TLengthRow{"HoursMinutesSeconds", {"--length", "01:00:00"}, kExitUsage, "le film va de 0 à 90000"},
        TLengthRow{"Seconds", {"--length", "90"}, kExitUsage, "le film va de 0 à 2250"},
        TLengthRow{"SecondsWithAnS", {"--length=90s"}, kExitUsage, "le film va de 0 à 2250"},
        TLengthRow{"AtItsOwnRate", {"--length", "1:00", "--fps", "60"}, kExitUsage, "le film va de 0 à 3600"},
        TLengthRow{"ZeroIsTheTimelines", {"--length", "0", "--duration", "08:00"}, kExitUsage, "le film va de 0 à 200"},
        TLengthRow{"SecondsPastAMinute", {"--length", "1:75"}, kExitUsage, "--length 1:75 : hh:mm:ss, mm:ss ou des"},
        TLengthRow{"MinutesPastAnHour", {"--length", "1:60:00"}, kExitUsage, "--length 1:60:00 : hh:mm:ss"},
        TLengthRow{"NoNumber", {"--length", "long"}, kExitUsage, "--length long : hh:mm:ss"},
        TLengthRow{"Negative", {"--length", "-5"}, kExitUsage, "--length -5 : hh:mm:ss"},
        TLengthRow{"Empty", {"--length="}, kExitUsage, "--length  : hh:mm:ss"},
        TLengthRow{"PastAnHour", {"--length", "01:00:01"}, kExitUsage, "--length 01:00:01 : de 1 seconde à 01:00:00"},
        TLengthRow{"NinetyMinutes", {"--length", "90:00"}, kExitUsage, "--length 90:00 : de 1 seconde à 01:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TFrameSpanRow {
  const char* name;
  const char* output;  // in a folder of its own
  const char* frames;
  QStringList files;  // what the folder holds afterwards
  int filmFrames;     // a film's frames read back; 0: pictures
};

void PrintTo(const TFrameSpanRow& row, std::ostream* os) { *os << row.name; }

class FrameSpans : public CommandLineTest, public ::testing::WithParamInterface<TFrameSpanRow> {};

// Parts of a split render: a sequence keeps the whole film's numbers and pictures; a film
// holds those frames only.
TEST_P(FrameSpans, PartOfTheFilm) {
  const TFrameSpanRow& row = GetParam();
  const QString folder = dir->filePath(row.name);
  ASSERT_TRUE(QDir().mkpath(folder));
  const TRun run = RunRender(
      Arguments(QStringList{"MAP", "-o", folder + '/' + row.output, "--frames", row.frames} + kTrace));
  ASSERT_EQ(run.exitCode, kExitOk) << run.errorLines.join('\n').toStdString();
  EXPECT_EQ(FilesIn(folder), row.files);
  if (row.filmFrames) {
    const auto film = ReadBack(folder + '/' + row.output);
    ASSERT_TRUE(film);
    EXPECT_EQ(int(film->frames.size()), row.filmFrames);
    return;
  }
  const QString last = folder + '/' + row.files.back();
  const QString still = folder + "_still.png";
  ASSERT_EQ(RunRender(
                Arguments(QStringList{"MAP", "-o", still, "--frame", QString(row.frames).section('-', 1)} + kTrace))
                .exitCode,
            kExitOk);
  EXPECT_EQ(QImage(last), QImage(still));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, FrameSpans,
    ::testing::Values(
        TFrameSpanRow{"Sequence", "part_%04d.png", "3-5", {"part_0003.png", "part_0004.png", "part_0005.png"}, 0},
        TFrameSpanRow{"OneFrame", "f_%d.bmp", "8-8", {"f_8.bmp"}, 0},
        TFrameSpanRow{"FilmOfTheEnd", "end.mp4", "5-8", {"end.mp4"}, 4},
        TFrameSpanRow{"FilmOfTheStart", "start.webm", "0-4", {"start.webm"}, 5},
        TFrameSpanRow{"AviOfTheMiddle", "middle.avi", "2-6", {"middle.avi"}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A split render joined again with FFmpeg's concat, as a job runner would, is the whole film:
// frame for frame with a lossless encoder, and within what two H.264 encodings of the same
// frames differ by with it (parts start afresh, so their frames are not encoded alike).
struct TJoinRow {
  const char* name;
  const char* extension;
  QStringList options;
  double psnr;  // at least, against the whole film's frame; 0: the same frame
};

void PrintTo(const TJoinRow& row, std::ostream* os) { *os << row.name; }

class Joins : public CommandLineTest, public ::testing::WithParamInterface<TJoinRow> {};

TEST_P(Joins, PartsJoinedWithFfmpegAreTheWholeFilm) {
  const TJoinRow& row = GetParam();
  const QString folder = dir->filePath(QStringLiteral("join_") + row.name);
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto file = [&](const char* name) { return folder + '/' + name + '.' + row.extension; };
  const auto render = [&](const char* name, const QStringList& frames) {
    const TRun run = RunRender(Arguments(QStringList{"MAP", "-o", file(name)} + frames + row.options + kTrace));
    EXPECT_EQ(run.exitCode, kExitOk) << run.errorLines.join('\n').toStdString();
  };
  render("whole", {});
  render("start", {"--frames", "0-3"});
  render("end", {"--frames", "4-8"});
  QFile list(folder + "/parts.txt");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(QStringLiteral("file '%1'\nfile '%2'\n").arg(file("start"), file("end")).toUtf8());
  list.close();
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg",
               {"-v", "error", "-f", "concat", "-safe", "0", "-i", list.fileName(), "-c", "copy", file("joined")});
  ASSERT_TRUE(ffmpeg.waitForFinished(60000));
  ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

  const auto film = ReadBack(file("whole")), joined = ReadBack(file("joined"));
  ASSERT_TRUE(film && joined);
  ASSERT_EQ(film->frames.size(), 9u);
  ASSERT_EQ(joined->frames.size(), film->frames.size());
  for (size_t n = 0; n < film->frames.size(); ++n) {
    if (row.psnr == 0) EXPECT_EQ(joined->frames[n], film->frames[n]) << "frame " << n;
    else EXPECT_GT(Psnr(joined->frames[n], film->frames[n]), row.psnr) << "frame " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Encoders, Joins,
                         ::testing::Values(TJoinRow{"LosslessAvi", "avi", {"--codec", "ffv1"}, 0},
                                           TJoinRow{"H264", "mp4", {"--quality", "16"}, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// Beside a map on a read-only mount (permission bits do not stop root), the film is made
// all the same; the parameter file it could not save is named after it, with the output's code.
TEST_F(CommandLineTest, UnsavedParameterFileCostsNotTheFilm) {
  const QString folder = dir->filePath("read_only");
  QDir().mkpath(folder);
  QFile::copy(dir->filePath("demo_map.bmp"), folder + "/carte.bmp");
  const QByteArray mountPoint = QFile::encodeName(folder);
  if (::mount(mountPoint.constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no folder can be mounted here";
  const bool readOnly = ::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
                        0;
  const TRun run = readOnly ? RunRender(Arguments(
                                  QStringList{folder + "/carte.bmp", "-o", "OUT/unsaved.mp4", "--save"} + kTrace))
                            : TRun{};
  ::umount2(mountPoint.constData(), MNT_DETACH);
  if (!readOnly) GTEST_SKIP() << "no folder can be made read-only here";
  EXPECT_EQ(run.exitCode, kExitOutput);
  ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
  EXPECT_TRUE(run.errorLines[0].contains(folder + "/carte.vrd")) << run.errorLines[0].toStdString();
  const auto film = ReadBack(dir->filePath("unsaved.mp4"));
  ASSERT_TRUE(film);
  EXPECT_EQ(int(film->frames.size()), 9);
  EXPECT_FALSE(QFile::exists(folder + "/carte.vrd"));
}

}  // namespace
