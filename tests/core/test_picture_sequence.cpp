// A PNG sequence is encoded on every core and written in order: each file must hold, byte
// for byte, what the one-frame export (one thread, the caller's) makes of the same frame,
// and read back as that frame's composed pixels.
#include "model/errors.h"
#include "session/film_session.h"
#include "tests/session_access.h"
#include "timeline/keyframes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TSequenceCase {
  const char* name;
  bool overlay;
};

// The demo film cut to 40 frames, more than the encoders have slots.
struct TDemoSession {
  QTemporaryDir dir;
  std::unique_ptr<TFilmSession> session = std::make_unique<TFilmSession>();
  TDemoSession() {
    const QString map = dir.filePath("demo_map.bmp");
    QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
    QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"), dir.filePath("demo_map.vrd"));
    ResetKeyFrames(TSessionTestAccess::Project(*session));
    BuildFrameTable(TSessionTestAccess::Project(*session));
    EXPECT_TRUE(session->OpenMap(map));
    EXPECT_TRUE(session->ReadParameterFile(session->ParamFilePath()).complete);
    TSessionTestAccess::Project(*session).TotalFrames = 40;
    BuildFrameTable(TSessionTestAccess::Project(*session));
  }
  QString Frame(int n) const { return dir.filePath(QStringLiteral("images/f_%1.png").arg(n, 4, 10, QChar('0'))); }
};

// The whole film as PNG files named by nameOf, or frame n as one PNG file.
TExportJob SequenceJob(std::function<QString(int)> nameOf, bool overlay) {
  TExportJob job;
  job.kind = TExportKind::pictures;
  job.nameOf = std::move(nameOf);
  job.pictures = TPictureFormat::png;
  job.overlay = overlay;
  return job;
}
TExportJob StillJob(int n, const QString& path, bool overlay) {
  TExportJob job;
  job.kind = TExportKind::still;
  job.output = path;
  job.first = n;
  job.pictures = TPictureFormat::png;
  job.overlay = overlay;
  return job;
}

class PngSequence : public ::testing::TestWithParam<TSequenceCase> {};

TEST_P(PngSequence, EqualsTheFramesMadeOneByOne) {
  TDemoSession demo;
  TFilmSession& session = *demo.session;
  const int last = session.FilmLastFrame();
  ASSERT_GE(last, 39);
  QDir().mkpath(demo.dir.filePath("images"));
  session.Export(SequenceJob([&](int n) { return demo.Frame(n); }, GetParam().overlay));

  std::set<QByteArray> distinct;
  for (int n = 0; n <= last; ++n) {
    const QString still = demo.dir.filePath("still.png");
    session.Export(StillJob(n, still, GetParam().overlay));
    const QByteArray expected = Contents(still);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(Contents(demo.Frame(n)), expected) << "frame " << n;
    distinct.insert(expected);
  }
  // The route grows from frame to frame: a file of another frame would not pass.
  EXPECT_GT(distinct.size(), size_t(last) / 2);
}

// Each file, read by Qt, is the frame as composed: opaque RGB, or the transparent
// overlay with its alpha; and FFmpeg reads the whole sequence.
TEST_P(PngSequence, HoldsTheComposedFrames) {
  TDemoSession demo;
  TFilmSession& session = *demo.session;
  const int last = session.FilmLastFrame();
  QDir().mkpath(demo.dir.filePath("images"));
  const bool overlay = GetParam().overlay;
  session.Export(SequenceJob([&](int n) { return demo.Frame(n); }, overlay));

  const QImage::Format compared = overlay ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  for (int n = 0; n <= last; n += 13) {
    const QImage composed = session.ComposeFilmFrame(n, overlay).convertToFormat(compared);
    QImage read(demo.Frame(n));
    ASSERT_FALSE(read.isNull()) << "frame " << n;
    EXPECT_EQ(read.hasAlphaChannel(), overlay) << "frame " << n;
    EXPECT_EQ(read.convertToFormat(compared), composed) << "frame " << n;
  }

  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=codec_name,pix_fmt,nb_read_frames",
                          "-of", "default=noprint_wrappers=1", demo.dir.filePath("images/f_%04d.png")});
  if (!probe.waitForStarted()) GTEST_SKIP() << "ffprobe is not installed";
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.exitCode(), 0);
  EXPECT_EQ(probe.readAllStandardError(), QByteArray());
  const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
  for (const QString& expected :
       {QStringLiteral("codec_name=png"), QStringLiteral("pix_fmt=") + (overlay ? "rgba" : "rgb24"),
        QStringLiteral("nb_read_frames=%1").arg(last + 1)})
    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shapes, PngSequence,
                         ::testing::Values(TSequenceCase{"Viewport", false}, TSequenceCase{"TransparentOverlay", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be made, with the frames after it already encoded: the sequence
// fails naming it, the earlier sequence stays as it was with nothing beside it, and the
// film is back on the failed frame.
TEST(PngSequenceFault, FrameThatCannotBeWrittenLeavesTheEarlierSequence) {
  TDemoSession demo;
  TFilmSession& session = *demo.session;
  const int last = session.FilmLastFrame();
  const QString folder = demo.dir.filePath("images");
  QDir().mkpath(folder);
  session.Export(SequenceJob([&](int n) { return demo.Frame(n); }, true));
  std::vector<QByteArray> earlier;
  for (int n = 0; n <= last; ++n) earlier.push_back(Contents(demo.Frame(n)));

  constexpr int kFailed = 25;
  const QString unwritable = demo.dir.filePath("absent/f.png");
  const auto nameOf = [&](int n) { return n == kFailed ? unwritable : demo.Frame(n); };
  try {
    session.Export(SequenceJob(nameOf, false));
    FAIL() << "the sequence was written";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(unwritable)) << e.Message().toStdString();
  }
  EXPECT_EQ(session.Project().Position, kFailed);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), last + 1);
  for (int n = 0; n <= last; ++n) EXPECT_EQ(Contents(demo.Frame(n)), earlier[size_t(n)]) << "frame " << n;
}

}  // namespace
