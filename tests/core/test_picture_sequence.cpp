// A PNG sequence is encoded on every core and written in order: each file must hold, byte
// for byte, what the one-frame export (one thread, the caller's) makes of the same frame.
#include "session/film_session.h"
#include "timeline/keyframes.h"

#include <QFile>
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

class PngSequence : public ::testing::TestWithParam<TSequenceCase> {};

TEST_P(PngSequence, EqualsTheFramesMadeOneByOne) {
  QTemporaryDir dir;
  const QString map = dir.filePath("demo_map.bmp");
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"), dir.filePath("demo_map.vrd"));
  auto session = std::make_unique<TFilmSession>();
  ResetKeyFrames(session->project);
  BuildFrameTable(session->project);
  ASSERT_TRUE(session->OpenMap(map));
  ASSERT_TRUE(session->ReadParameterFile(session->ParamFilePath()).complete);
  session->project.TotalFrames = 40;  // more frames than the encoders have slots
  BuildFrameTable(session->project);
  const int last = session->FilmLastFrame();
  ASSERT_GE(last, 39);

  const auto nameOf = [&](int n) { return dir.filePath(QStringLiteral("f_%1.png").arg(n, 4, 10, QChar('0'))); };
  session->ExportPictures(0, nameOf, TPictureFormat::png, GetParam().overlay, {});

  std::set<QByteArray> distinct;
  for (int n = 0; n <= last; ++n) {
    const QString still = dir.filePath("still.png");
    session->ExportStill(n, still, TPictureFormat::png, GetParam().overlay);
    const QByteArray expected = Contents(still);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(Contents(nameOf(n)), expected) << "frame " << n;
    distinct.insert(expected);
  }
  // The route grows from frame to frame: a file of another frame would not pass.
  EXPECT_GT(distinct.size(), size_t(last) / 2);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PngSequence,
                         ::testing::Values(TSequenceCase{"Viewport", false}, TSequenceCase{"TransparentOverlay", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
