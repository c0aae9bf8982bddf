// The window and vialu-render make the same film: the same route from the same click,
// the same frames from the same settings, and the follow camera from its button and
// from --follow. Also the map given on the window's command line.
#include "cli/render_job.h"
#include "export/codec_options.h"
#include "session/paramfile.h"
#include "samples/demo_route.h"
#include "tests/cli/render_run.h"
#include "tests/film_readback.h"
#include "timeline/follow.h"
#include "window_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <memory>

namespace {

constexpr TColor kBlue = 0x00FF0000;  // 0x00BBGGRR

struct RendererTest : WindowTest {
  QString map;
  void SetUp() override {
    WindowTest::SetUp();
    map = exeDir.filePath("demo_map.bmp");
    QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
    dialogs.openAnswers.push_back(map);
    form->Charger->click();
  }
  // "Vialume", blue, then a click at the start of the demo route.
  void TraceInWindow() {
    dialogs.colourAnswers.push_back(kBlue);
    form->calculiti->click();
    const QPoint at(demo::kRouteStartX, demo::kRouteStartY);
    Mouse(QEvent::MouseMove, at, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }
  static QStringList TraceArguments() {
    return {"--trace", QStringLiteral("%1,%2").arg(demo::kRouteStartX).arg(demo::kRouteStartY), "--colour", "0000FF"};
  }
};

TEST_F(RendererTest, TraceFromTheCommandLineIsTheWindowsPointForPoint) {
  TraceInWindow();
  ASSERT_EQ(project().Route.Count(), demo::kRoutePixelCount);

  auto session = std::make_unique<TFilmSession>();
  const TProject* rendered = &session->project;
  QStringList warnings;
  PrepareSession(ParseRenderArguments(QStringList{map, "-o", exeDir.filePath("x.mp4")} + TraceArguments()), *session,
                 warnings);
  EXPECT_TRUE(warnings.isEmpty());
  const TRouteStore &window = project().Route, &cli = rendered->Route;
  ASSERT_EQ(cli.Last, window.Last);
  for (int i = 0; i <= window.Last; ++i) {
    ASSERT_EQ(cli.X[i], window.X[i]) << "point " << i;
    ASSERT_EQ(cli.Y[i], window.Y[i]) << "point " << i;
    ASSERT_EQ(cli.C[i], window.C[i]) << "point " << i;
    ASSERT_EQ(cli.S[i], window.S[i]) << "point " << i;
    ASSERT_EQ(rendered->Smoothed.SX[i], project().Smoothed.SX[i]) << "point " << i;
    ASSERT_EQ(rendered->Smoothed.SY[i], project().Smoothed.SY[i]) << "point " << i;
  }
  EXPECT_EQ(rendered->FollowColour, project().FollowColour);
}

struct TSameFilm {
  const char* name;
  bool follow;  // the window's "Suivre le tracé", the renderer's --follow
  bool saved;   // the renderer reads the window's parameter file instead of tracing
};

class SameFilm : public RendererTest, public ::testing::WithParamInterface<TSameFilm> {};

TEST_P(SameFilm, RendererFilmIsTheWindowsExportFrameForFrame) {
  TraceInWindow();
  for (int i = 0; i < 5; ++i) form->Button5->click();  // 06:00 -> 01:00, 25 frames
  if (GetParam().follow) {
    dialogs.yesNoAnswers.push_back(true);
    form->suivreIC->click();
    ASSERT_EQ(dialogs.questions.value(0), "Remplacer les images clés par une caméra qui suit le tracé ?");
    ASSERT_GT(project().Keys.Count, 2);
  }
  if (GetParam().saved) {
    form->CheckBox1->setChecked(true);  // the end-cap, at the length a map load gives it
    form->km->setChecked(true);         // the legend, counting to 120 km
    form->Lkm->setText("120");
    form->montre->setChecked(true);
    dialogs.openAnswers.push_back(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"));
    form->Button16->click();
    form->txloupe->setValue(40);
    form->Okloupe->setChecked(true);
    ASSERT_TRUE(project().LegendActive && project().MagnifierActive && project().EndCapActive);
    form->sauver->click();
  }
  dialogs.codecAnswer = [](TCodecOptions& options, int) {
    options.encoder = "ffv1";
    return true;
  };
  dialogs.saveAnswers.push_back(exeDir.filePath("window.avi"));
  form->Button11->click();
  ASSERT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), "Fichier sauvé");

  QStringList arguments{map, "-o", exeDir.filePath("cli.avi"), "--codec", "ffv1", "--quiet"};
  if (!GetParam().saved) arguments << TraceArguments() << "--duration" << "01:00";
  if (GetParam().follow && !GetParam().saved) arguments << "--follow";
  const TRun run = RunRender(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();

  const auto windowFilm = ReadBack(exeDir.filePath("window.avi"));
  const auto cliFilm = ReadBack(exeDir.filePath("cli.avi"));
  ASSERT_TRUE(windowFilm && cliFilm);
  ASSERT_EQ(windowFilm->frames.size(), 26u);
  ASSERT_EQ(cliFilm->frames.size(), windowFilm->frames.size());
  EXPECT_EQ(av_q2d(cliFilm->frameRate), av_q2d(windowFilm->frameRate));
  for (size_t n = 0; n < windowFilm->frames.size(); ++n) ASSERT_EQ(cliFilm->frames[n], windowFilm->frames[n]) << "frame " << n;
  // The camera moved down the map with the route.
  if (GetParam().follow) {
    EXPECT_LT(project().Frames.FY[0], project().Frames.FY[25]);
  }
}

INSTANTIATE_TEST_SUITE_P(Films, SameFilm,
                         ::testing::Values(TSameFilm{"StillCamera", false, false}, TSameFilm{"FollowCamera", true, false},
                                           TSameFilm{"SavedInTheWindow", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// For editors: the route, the end-cap and the legend, nothing of the map or the lens.
TEST_F(RendererTest, TransparentOverlayKeepsTheRouteAndTheLegendOnly) {
  TraceInWindow();
  form->km->setChecked(true);
  form->Lkm->setText("120");
  form->Xt->setValue(600);
  form->Yt->setValue(500);
  form->montre->setChecked(true);
  dialogs.openAnswers.push_back(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"));
  form->Button16->click();
  form->txloupe->setValue(40);
  form->Okloupe->setChecked(true);
  form->sauver->click();

  const QString overlay = exeDir.filePath("overlay.png");
  const TRun run = RunRender({map, "--frame", "75", "--transparent", "--quiet", "-o", overlay});
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  const QImage picture = QImage(overlay).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(picture.size(), QSize(kViewWidth, kViewHeight));
  int opaque = 0, legend = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const int alpha = qAlpha(picture.pixel(x, y));
      ASSERT_TRUE(alpha == 0 || alpha == 255);
      if (alpha == 0) continue;
      ++opaque;
      if (x >= 600 && y >= 500) ++legend;
    }
  EXPECT_GT(legend, 20);                               // the legend's text is there
  EXPECT_LT(opaque, picture.width() * picture.height() / 50);  // a route, a line of text: no lens, no map
  EXPECT_EQ(qAlpha(picture.pixel(700, 20)), 0);
}

TEST_F(RendererTest, SavedFromTheCommandLineOpensInTheWindow) {
  const TRun run = RunRender(QStringList{map, "-o", exeDir.filePath("x.mp4"), "--follow", "--save", "--duration", "00:05",
                                         "--quiet"} + TraceArguments());
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  auto session = std::make_unique<TFilmSession>();
  const TProject* rendered = &session->project;
  QStringList warnings;
  PrepareSession(ParseRenderArguments({map, "-o", exeDir.filePath("y.mp4")}), *session, warnings);

  Open();
  dialogs.openAnswers.push_back(map);
  dialogs.yesNoAnswers.push_back(true);
  form->Charger->click();
  ASSERT_EQ(dialogs.questions, QStringList{"Il y a fichier paramètres on le charge ?"});
  EXPECT_EQ(project().Route.Last, rendered->Route.Last);
  EXPECT_EQ(project().Route.Count(), demo::kRoutePixelCount);
  EXPECT_EQ(project().TotalFrames, 5);
  ASSERT_EQ(project().Keys.Count, rendered->Keys.Count);
  for (int k = 0; k < project().Keys.Count; ++k) {
    EXPECT_EQ(project().Keys.T[k], rendered->Keys.T[k]);
    EXPECT_EQ(project().Keys.X[k], rendered->Keys.X[k]);
    EXPECT_EQ(project().Keys.Y[k], rendered->Keys.Y[k]);
  }
}

TEST_F(RendererTest, FollowButtonAsksFirstAndKeepsTheKeysOnNo) {
  form->suivreIC->click();  // no route yet
  EXPECT_EQ(dialogs.messages.value(0), "Tracer d'abord l'itinéraire : la caméra suit sa tête");
  EXPECT_TRUE(dialogs.questions.isEmpty());

  TraceInWindow();
  const int keys = project().Keys.Count;
  dialogs.yesNoAnswers.push_back(false);
  form->suivreIC->click();
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(project().Keys.Count, keys);

  dialogs.yesNoAnswers.push_back(true);
  form->suivreIC->click();
  EXPECT_EQ(form->Icle->count(), project().Keys.Count);
  EXPECT_GT(project().Keys.Count, keys);
  // The viewport moved to the current frame's camera.
  EXPECT_EQ(form->Ascl->value(), project().Frames.FX[form->TL->value()]);
  EXPECT_EQ(form->Asch->value(), project().Frames.FY[form->TL->value()]);
}

TEST_F(WindowTest, MapFromTheCommandLineOpensAsCharger) {
  form->OpenMapFile(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  EXPECT_EQ(project().MapName, "demo_map.bmp");
  EXPECT_EQ(project().MapWidth, demo::kMapWidth);
  EXPECT_EQ(project().EndCapLength, "30");
  EXPECT_TRUE(dialogs.errors.isEmpty());

  form->OpenMapFile(exeDir.filePath("absente.bmp"));  // shown in the error box, the window goes on
  EXPECT_EQ(dialogs.errors.size(), 1);
}

}  // namespace
