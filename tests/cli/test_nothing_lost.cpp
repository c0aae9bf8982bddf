// Work a user already has survives the renderer: a trace over a saved project replaces only
// its route, and a sequence written over an earlier one that fails or is stopped leaves the
// earlier files as they were.
#include "cli/render_options.h"
#include "model/textfile.h"
#include "render_run.h"
#include "samples/demo_route.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>

namespace {

// The lines of a section of a parameter file, up to the next header.
QStringList Section(const QStringList& lines, const QString& header) {
  QStringList section;
  for (qsizetype i = lines.indexOf(header) + 1; i > 0 && i < lines.size() && !lines[i].startsWith('['); ++i)
    section << lines[i];
  return section;
}

TEST(NothingLost, TraceOverASavedProjectReplacesOnlyTheRoute) {
  QTemporaryDir dir;
  const QString map = dir.filePath("carte.bmp"), params = dir.filePath("carte.vrd");
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
  // The README's example, run twice.
  const QStringList example = {map,        "--trace", "70,60",   "--colour", "0000FF",
                               "--follow", "--save",  "--force", "--quiet"};
  ASSERT_EQ(RunRender(example + QStringList{"-o", dir.filePath("film.png"), "--frame", "0"}).exitCode, 0);
  const QStringList first = ReadTextLines(params);
  ASSERT_EQ(Section(first, "[CHEMIN]").size(), demo::kRoutePixelCount);

  // The user's settings in the file, which a new trace must keep.
  QStringList edited = first;
  edited[edited.indexOf("[TXTAUTRE]") + 1] = QStringLiteral("Étape");
  edited[edited.indexOf("[BORDOK]") + 1] = "1";
  edited[edited.indexOf("[BORDNB]") + 1] = "120";
  WriteTextLines(params, edited);

  const TRun again = RunRender(example + QStringList{"-o", dir.filePath("film.png"), "--frame", "0"});
  ASSERT_EQ(again.exitCode, 0) << again.errorLines.join('\n').toStdString();
  const QStringList second = ReadTextLines(params);
  EXPECT_EQ(Section(second, "[CHEMIN]"), Section(first, "[CHEMIN]"));
  for (const char* header : {"[PHOTO]", "[IPS]", "[CLE]", "[IMGMAX]"})
    EXPECT_EQ(Section(second, header), Section(first, header)) << header;
  EXPECT_EQ(Section(second, "[TXTAUTRE]"), QStringList{QStringLiteral("Étape")});
  EXPECT_EQ(Section(second, "[BORDOK]"), QStringList{"1"});
  EXPECT_EQ(Section(second, "[BORDNB]"), QStringList{"120"});
}

// A faster film of a saved project: the file keeps its own rate and its key frames.
TEST(NothingLost, FilmRateLeavesTheProjectsOwn) {
  QTemporaryDir dir;
  const QString map = dir.filePath("demo_map.bmp"), params = dir.filePath("demo_map.vrd");
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"), params);
  QFile::setPermissions(params, QFile::ReadOwner | QFile::WriteOwner);
  const QStringList before = ReadTextLines(params);
  ASSERT_EQ(Section(before, "[IPS]"), QStringList{"25"});

  const TRun run = RunRender(
      {map, "--fps", "60", "--save", "--frame", "1200", "-o", dir.filePath("middle.png"), "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  const QStringList after = ReadTextLines(params);
  for (const char* header : {"[IPS]", "[CLE]", "[IMGMAX]"})
    EXPECT_EQ(Section(after, header), Section(before, header)) << header;
}

// Every file of a folder with a digest of its bytes, hidden ones too.
std::map<QString, QByteArray> Contents(const QString& folder) {
  std::map<QString, QByteArray> contents;
  for (const QString& name : FilesIn(folder)) {
    QFile file(folder + '/' + name);
    if (file.open(QIODevice::ReadOnly))
      contents[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
  }
  return contents;
}

enum class TCut { diskFull, interrupted };

struct TCutSequence {
  const char* name;
  TCut cut;
};

class CutSequence : public ::testing::TestWithParam<TCutSequence> {};

// A sequence over an earlier one, cut short by a disk with room for a few more files (26
// BMPs of 1.2 MB), or by Ctrl-C once under way (201 PNGs: made on every core, fewer
// would be done before the signal comes).
TEST_P(CutSequence, LeavesTheEarlierFilesAsTheyWere) {
  QTemporaryDir dir;
  const QString map = dir.filePath("carte.bmp"), folder = dir.filePath("images");
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
  QDir().mkpath(folder);
  const bool diskFull = GetParam().cut == TCut::diskFull;
  if (diskFull && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=40m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  const QStringList film = {map,
                            "-o",
                            folder + (diskFull ? "/f_%04d.bmp" : "/f_%04d.png"),
                            "--trace",
                            "70,60",
                            "--duration",
                            diskFull ? "01:00" : "08:00"};
  ASSERT_EQ(RunRender(film + QStringList{"--colour", "0000FF", "--quiet"}).exitCode, 0);
  const auto earlier = Contents(folder);
  ASSERT_EQ(earlier.size(), diskFull ? 26u : 201u);

  const QStringList forced = film + QStringList{"--colour", "00FF00", "--force"};
  if (diskFull) {
    const TRun run = RunRender(forced + QStringList{"--quiet"});
    EXPECT_EQ(run.exitCode, kExitOutput);
  } else {
    // On one core, so that the signal lands well before the last frame is made, however fast
    // the machine: once it is, the files take their names and a stop no longer stops them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int core = 0;
    while (core < CPU_SETSIZE - 1 && !CPU_ISSET(core, &allowed)) ++core;
    QProcess render;
    render.setChildProcessModifier([core] {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(core, &one);
      ::sched_setaffinity(0, sizeof one, &one);
    });
    render.start(QStringLiteral(VIALU_RENDER_EXE), forced);
    ASSERT_TRUE(render.waitForStarted());
    while (render.state() == QProcess::Running && !render.readAllStandardError().contains("20 %"))
      render.waitForReadyRead(1000);
    ASSERT_EQ(render.state(), QProcess::Running) << "the render ended before it could be stopped";
    ::kill(pid_t(render.processId()), SIGINT);
    ASSERT_TRUE(render.waitForFinished(600000));
    EXPECT_EQ(render.exitCode(), kExitSignal + SIGINT);
  }
  EXPECT_EQ(Contents(folder), earlier);
  if (diskFull) ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutSequence,
                         ::testing::Values(TCutSequence{"DiskFull", TCut::diskFull},
                                           TCutSequence{"Interrupted", TCut::interrupted}),
                         [](const auto& info) { return std::string(info.param.name); });

// A render killed outright (SIGKILL, a power cut) leaves the earlier film and nothing else.
TEST(NothingLost, KilledRenderLeavesTheEarlierFilmAlone) {
  QTemporaryDir dir;
  const QString map = dir.filePath("carte.bmp"), film = dir.filePath("film.avi");
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
  {
    QFile earlier(film);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier film");
  }
  QProcess render;
  render.start(QStringLiteral(VIALU_RENDER_EXE),
               {map, "-o", film, "--codec", "rawvideo", "--trace", "70,60", "--duration", "40:00", "--force"});
  ASSERT_TRUE(render.waitForStarted());
  while (render.state() == QProcess::Running && !render.readAllStandardError().contains("10 %"))
    render.waitForReadyRead(1000);
  ASSERT_EQ(render.state(), QProcess::Running) << "the render ended before it could be killed";
  render.kill();
  ASSERT_TRUE(render.waitForFinished(600000));
  EXPECT_EQ(FilesIn(dir.path()), QStringList({"carte.bmp", "film.avi"}));
  QFile earlier(film);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier film");
}

// Two renders onto one new name without --force: the one that ends second does not
// replace the other's film.
TEST(NothingLost, SecondRenderOntoTheSameNameLeavesTheFirstsFilm) {
  QTemporaryDir dir;
  const QString map = dir.filePath("carte.bmp"), film = dir.filePath("film.avi");
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
  QProcess renders[2];
  const QStringList colours = {"0000FF", "00FF00"};
  for (int i = 0; i < 2; ++i)
    renders[i].start(QStringLiteral(VIALU_RENDER_EXE), {map, "-o", film, "--codec", "ffv1", "--trace", "70,60",
                                                        "--colour", colours[i], "--duration", "02:00", "--quiet"});
  QList<int> codes;
  for (QProcess& render : renders) {
    ASSERT_TRUE(render.waitForFinished(600000));
    codes << render.exitCode();
  }
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, QList<int>({kExitOk, kExitOutput}));
  EXPECT_EQ(FilesIn(dir.path()), QStringList({"carte.bmp", "film.avi"}));
}

}  // namespace
