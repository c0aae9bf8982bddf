// vialu-render on a compressed map: the tolerance measured around --trace X,Y when the
// exact colour takes too little, said on its line and kept by --save; a trace that spreads
// over the map, or fills the route, writes no film.
#include "render_run.h"
#include "session/paramfile.h"
#include "tests/film_readback.h"
#include "tests/lossy_map.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString At(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

const QStringList kShortFilm = {"--duration", "00:05", "--quiet"};

TEST(LossyTrace, MeasuredToleranceTracesTheRouteAndIsSaved) {
  QTemporaryDir dir;
  const QString map = dir.filePath("carte.jpg"), film = dir.filePath("film.mp4");
  ASSERT_TRUE(SaveLossyMap(TLossyMap{}, map));
  const TRun run = RunRender(QStringList{map, "-o", film, "--trace", At(RouteClick()), "--save"} + kShortFilm);
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  ASSERT_EQ(run.errorLines.size(), 1);
  EXPECT_TRUE(run.errorLines[0].startsWith("vialu-render : tolérance ")) << run.errorLines[0].toStdString();
  EXPECT_TRUE(run.errorLines[0].contains(" mesurée autour du clic, couleur ")) << run.errorLines[0].toStdString();
  auto saved = std::make_unique<TProject>();
  ReadParamFile(dir.filePath("carte.vrd"), *saved);
  EXPECT_GT(saved->ColourTolerance, 0);
  EXPECT_TRUE(run.errorLines[0].contains(QStringLiteral(" %1 ").arg(saved->ColourTolerance)));
  EXPECT_GT(saved->Route.Count(), 1000);
  const auto frames = ReadBack(film);
  ASSERT_TRUE(frames);
  EXPECT_EQ(int(frames->frames.size()), 6);
}

// A lossless map is traced exactly unless --tolerance auto asks for the measure.
TEST(LossyTrace, AutoAsksForTheMeasureOnAnyMap) {
  QTemporaryDir dir;
  const QString map = dir.filePath("carte.png");
  ASSERT_TRUE(DrawLossyMap(TLossyMap{}).save(map, "PNG"));
  const TRun exact = RunRender(
      {map, "-o", dir.filePath("exact.png"), "--frame", "0", "--trace", At(RouteClick()), "-q"});
  ASSERT_EQ(exact.exitCode, 0);
  const TRun measured = RunRender(
      {map, "-o", dir.filePath("auto.png"), "--frame", "0", "--trace", At(RouteClick()), "--tolerance", "auto", "-q"});
  ASSERT_EQ(measured.exitCode, 0) << measured.errorLines.join('\n').toStdString();
  ASSERT_EQ(measured.errorLines.size(), 1);
  EXPECT_TRUE(measured.errorLines[0].contains(" mesurée autour du clic")) << measured.errorLines[0].toStdString();
}

struct TRunawayCase {
  const char* name;
  const char* tolerance;
  const char* told;  // in the one line on stderr
};

class LossyTraceRunaway : public ::testing::TestWithParam<TRunawayCase> {};

// A one-colour map: whatever the tolerance, the trace takes the map, not a route.
TEST_P(LossyTraceRunaway, ExitsThreeWithoutAFilm) {
  QTemporaryDir dir;
  QImage map(900, 700, QImage::Format_RGB32);
  map.fill(QColor(90, 160, 90));
  const QString path = dir.filePath("uni.png"), film = dir.filePath("film.mp4");
  ASSERT_TRUE(map.save(path, "PNG"));
  const TRun run = RunRender(QStringList{path, "-o", film, "--trace", "400,300", "--tolerance", GetParam().tolerance} +
                             kShortFilm);
  EXPECT_EQ(run.exitCode, 3);
  ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
  EXPECT_TRUE(run.errorLines[0].contains(QString::fromUtf8(GetParam().told))) << run.errorLines[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(film));
  EXPECT_EQ(FilesIn(dir.path()), QStringList{"uni.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Tolerances, LossyTraceRunaway,
    ::testing::Values(TRunawayCase{"Spilled", "20", "Le tracé déborde du trait sur le fond de la carte."},
                      TRunawayCase{"Exact", "0", "Le tracé déborde du trait sur le fond de la carte."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
