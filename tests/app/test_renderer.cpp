// The window and vialu-render make the same film: the same route from the same click,
// the same frames from the same parameter file, whatever its settings and camera. Also
// the map given on the window's command line.
#include "cli/render_job.h"
#include "export/codec_options.h"
#include "map_files.h"
#include "samples/demo_route.h"
#include "session/paramfile.h"
#include "tests/cli/render_run.h"
#include "tests/film_readback.h"
#include "timeline/follow.h"
#include "window_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr TColor kBlue = 0x00FF0000;  // 0x00BBGGRR

// "Avi" in the window with FFV1, a lossless film to compare frame for frame.
void ExportFfv1Avi(WindowTest& t, const QString& path) {
  t.dialogs.codecAnswer = [](TCodecOptions& options, int) {
    options.encoder = "ffv1";
    return true;
  };
  t.dialogs.saveAnswers.push_back(path);
  t.form->Button11->click();
  ASSERT_EQ(t.dialogs.messages.value(t.dialogs.messages.size() - 1), "Fichier sauvé");
}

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
  const TProject* rendered = &session->Project();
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

// --- The film's length -------------------------------------------------------------
// The duration buttons and --duration make the same film: the same total, the same last key
// frame and frame table, and the same longest film at each rate.

struct TDurationCase {
  const char* name;
  int rateIndex;         // in the frame-rate list: 0 is 10 frames a second, 5 is 25
  int secondsPressed;    // "+1 s" from the 6 seconds a new window shows
  const char* duration;  // --duration of that film
  const char* tooLong;   // --duration of a frame more than the buttons can make; empty: none
};

void PrintTo(const TDurationCase& c, std::ostream* os) { *os << c.name; }

struct DurationTest : RendererTest, ::testing::WithParamInterface<TDurationCase> {
  std::unique_ptr<TFilmSession> Render(const char* duration) {
    auto session = std::make_unique<TFilmSession>();
    QStringList warnings;
    PrepareSession(ParseRenderArguments({map, "-o", exeDir.filePath("x.mp4"), "--duration", duration}), *session,
                   warnings);
    return session;
  }
};

TEST_P(DurationTest, ButtonsAndOptionMakeTheSameFilm) {
  const TDurationCase& row = GetParam();
  form->Cips->setCurrentIndex(row.rateIndex);
  emit form->Cips->activated(row.rateIndex);
  for (int i = 0; i < row.secondsPressed; ++i) form->Button4->click();
  form->sauver->click();

  const std::unique_ptr<TFilmSession> session = Render(row.duration);
  const TProject& rendered = session->Project();
  EXPECT_EQ(rendered.TotalFrames, project().TotalFrames);
  ASSERT_EQ(rendered.Keys.Count, project().Keys.Count);
  EXPECT_EQ(rendered.Keys.T[size_t(rendered.Keys.Count - 1)], project().TotalFrames);
  ASSERT_EQ(rendered.Frames.Last, project().Frames.Last);
  for (int n = 0; n <= rendered.Frames.Last; ++n) ASSERT_EQ(rendered.Frames.FP[n], project().Frames.FP[n]) << n;

  if (*row.tooLong == 0) return;
  EXPECT_EQ(project().TotalFrames, session->LongestDuration());
  try {
    Render(row.tooLong);
    ADD_FAILURE() << "--duration " << row.tooLong << " was taken";
  } catch (const ERenderError& e) {
    EXPECT_EQ(e.Code(), kExitUsage);
    EXPECT_TRUE(e.Message().contains(QString::number(project().TotalFrames))) << e.Message().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, DurationTest,
                         ::testing::Values(TDurationCase{"TenPerSecond", 0, 2, "8", ""},
                                           // 100 s would read "00:00": the film stops a frame short.
                                           TDurationCase{"TenPerSecondLongest", 0, 100, "99:09", "100"},
                                           TDurationCase{"TwentyFivePerSecond", 5, 3, "9", ""},
                                           TDurationCase{"TwentyFivePerSecondLongest", 5, 40, "40", "40:01"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- One parameter file, one film -----------------------------------------------------
// Each row writes the map's parameter file, then the window exports it through "AVI" and
// vialu-render renders it; both films must be the same, frame for frame.

constexpr int kLastFrame = 25;  // one second at 25 frames per second
constexpr int kMaxScrollX = demo::kMapWidth - kViewWidth, kMaxScrollY = demo::kMapHeight - kViewHeight;

// The demo route as vialu-render traced and saved it beside the sample map: its lines,
// kept as they are, and its points, for cameras that go where its head is.
struct TDemoRoute {
  QByteArray lines;
  std::vector<QPoint> points;
};

const TDemoRoute& DemoRoute() {
  static const TDemoRoute route = [] {
    TDemoRoute r;
    QFile file(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"));
    if (!file.open(QIODevice::ReadOnly)) return r;
    bool inRoute = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QByteArray line = raw.trimmed();
      if (line.startsWith('[')) inRoute = line == "[CHEMIN]";
      if (!inRoute || line.isEmpty() || line.startsWith('[')) continue;
      r.lines += line + "\r\n";
      const QList<QByteArray> fields = line.split('\t');
      r.points.emplace_back(fields.value(0).toInt(), fields.value(1).toInt());
    }
    return r;
  }();
  return route;
}

// The route's last drawn point at a progress (0..1000), as the composer draws it.
QPoint HeadAt(int progress) {
  const std::vector<QPoint>& points = DemoRoute().points;
  return points[size_t(int64_t(progress) * int64_t(points.size() - 1) / 1000)];
}

QPoint WithinMap(QPoint scroll) {
  return {std::clamp(scroll.x(), 0, kMaxScrollX), std::clamp(scroll.y(), 0, kMaxScrollY)};
}

enum class TCamera {
  Centred,  // a key frame per frame, the route's head in the middle of the viewport
  Pan,      // two key frames: from the map's top-left corner to its bottom-right one
  Edges,    // a key frame per frame, the head at the viewport's left, top, right, bottom edge in turn
  Jumps,    // a frame table of its own: the camera jumps about, the route grows unevenly
  Follow,   // the window's "Suivre le tracé", saved with "Sauver" for the renderer
};

struct TFilmRow {
  const char* name;
  TCamera camera = TCamera::Centred;
  bool lensPicture = false;  // [LOUPE] names a copy of loupe.bmp; else no picture
  int zoom = 10;
  bool magnifier = false;
  QSize display{};      // [VISU] names a picture of this size; none when empty
  int legendUnit = -1;  // [KM], with the legend and its shadow on; -1: no legend
  QPoint legendAt{480, 500};
  bool endCap = false;
  bool frameTable = true;  // [PHOTO]; without it the film follows the key frames
};

struct TCameraLine {
  int x, y, frameOrProgress;
};

// The frame table ([PHOTO]: scroll, progress) and the key frames ([CLE]: scroll, frame).
struct TCameraTables {
  std::vector<TCameraLine> frames, keys;
};

TCameraTables CameraTables(TCamera camera) {
  TCameraTables tables;
  for (int n = 0; n <= kLastFrame; ++n) {
    int progress = n * 1000 / kLastFrame;
    const QPoint head = HeadAt(progress);
    const QPoint centred = WithinMap(head - QPoint(kViewWidth / 2, kViewHeight / 2));
    QPoint scroll;
    switch (camera) {
      case TCamera::Centred: scroll = centred; break;
      // As the window interpolates two key frames.
      case TCamera::Pan: scroll = {n * kMaxScrollX / kLastFrame, n * kMaxScrollY / kLastFrame}; break;
      case TCamera::Edges: {
        // The head 4, 24 or 44 pixels inside the edge, so the lens (and the part of the
        // viewport it enlarges) lies across it; the opposite edge where the map's end
        // keeps the camera from this one.
        const int inset = 4 + 20 * (n % 3);
        const bool across = n % 2 == 0, far = n % 4 >= 2;
        const int at = across ? head.x() : head.y(), view = across ? kViewWidth : kViewHeight;
        const int most = across ? kMaxScrollX : kMaxScrollY;
        int s = far ? at - (view - 1 - inset) : at - inset;
        if (s < 0 || s > most) s = far ? at - inset : at - (view - 1 - inset);
        scroll = WithinMap(across ? QPoint(s, centred.y()) : QPoint(centred.x(), s));
        break;
      }
      case TCamera::Jumps:
        scroll = {n * 397 % (kMaxScrollX + 1), n * 229 % (kMaxScrollY + 1)};
        progress = n * n * 1000 / (kLastFrame * kLastFrame);
        break;
      case TCamera::Follow: scroll = {0, 0}; break;  // the window replaces it
    }
    tables.frames.push_back({scroll.x(), scroll.y(), progress});
  }
  if (camera == TCamera::Centred || camera == TCamera::Edges) {
    for (int n = 0; n <= kLastFrame; ++n) tables.keys.push_back({tables.frames[n].x, tables.frames[n].y, n});
  } else {
    const bool pan = camera == TCamera::Pan;
    tables.keys = {{0, 0, 0}, {pan ? kMaxScrollX : 0, pan ? kMaxScrollY : 0, kLastFrame}};
  }
  return tables;
}

// The map's parameter file as the window's "Sauver" lays it out: Windows-1252 (the text
// here is Latin-1, the same bytes), CR LF. [POLICE], [TAILLE] and [COULEUR] keep the
// counter font, which the legend does not draw with.
QByteArray ParamFile(const TFilmRow& row, const QString& lensPicture, const QString& displayPicture) {
  QByteArray text;
  const auto line = [&text](const QString& value) { text += value.toLatin1() + "\r\n"; };
  const auto section = [&line](const char* header, std::initializer_list<QString> values) {
    line(QString::fromLatin1(header));
    for (const QString& value : values) line(value);
  };
  const auto number = [](int value) { return QString::number(value); };
  const TCameraTables camera = CameraTables(row.camera);
  const bool legend = row.legendUnit >= 0;

  text = "[CHEMIN]\r\n" + DemoRoute().lines;
  if (row.frameTable) {
    line("[PHOTO]");
    for (const TCameraLine& f : camera.frames)
      line(QStringLiteral("%1\t%2\t%3").arg(f.x).arg(f.y).arg(f.frameOrProgress));
  }
  section("[IPS]", {"25"});
  line("[CLE]");
  for (const TCameraLine& k : camera.keys)
    line(QStringLiteral("%1\t%2\t%3:%4")
             .arg(k.x)
             .arg(k.y)
             .arg(k.frameOrProgress / 25, 2, 10, QChar('0'))
             .arg(k.frameOrProgress % 25, 2, 10, QChar('0')));
  section("[IMGMAX]", {number(kLastFrame)});
  section("[COULROUTE]", {"16744448"});  // the route's own light blue
  section("[COULFOND]", {"255"});        // the map's red it was traced on
  section("[POLICE]", {"DejaVu Sans"});
  section("[CPTMAX]", {legend ? "120" : "0"});
  section("[COULEUR]", {"0"});
  section("[POSX]", {number(row.legendAt.x())});
  section("[POSY]", {number(row.legendAt.y())});
  section("[TAILLE]", {"-16"});
  section("[MONTRE]", {legend ? "1" : "0"});
  section("[KM]", {number(std::max(row.legendUnit, 0))});
  section("[TXTAUTRE]", {row.legendUnit == 3 ? QStringLiteral("Étape") : QString()});
  section("[BORDOK]", {row.endCap ? "1" : "0"});
  section("[BORDCOUL]", {"65280"});  // green
  section("[BORDNB]", {row.endCap ? "200" : "30"});
  section("[VISU]", {displayPicture});
  section("[OMBRE]", {legend ? "1" : "0", "65535", "3", "3"});  // yellow, 3 pixels right and down
  section("[LOUPE]", {lensPicture, number(row.zoom), "10", row.magnifier ? "1" : "0"});
  return text;
}

// Empty when the frames are the same; else where they first differ, in what colours, and
// the box that holds every difference.
std::string Difference(const QImage& window, const QImage& renderer) {
  if (window == renderer) return {};
  if (window.size() != renderer.size())
    return QStringLiteral("window %1 x %2, vialu-render %3 x %4")
        .arg(window.width())
        .arg(window.height())
        .arg(renderer.width())
        .arg(renderer.height())
        .toStdString();
  QRect box;
  QString first;
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x) {
      const QRgb a = window.pixel(x, y) & 0xFFFFFF, b = renderer.pixel(x, y) & 0xFFFFFF;
      if (a == b) continue;
      if (first.isEmpty())
        first = QStringLiteral("first at %1,%2: window #%3, vialu-render #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 6, 16, QChar('0'))
                    .arg(b, 6, 16, QChar('0'));
      box |= QRect(x, y, 1, 1);
    }
  if (first.isEmpty()) return {};
  return QStringLiteral("%1; all within %2,%3 .. %4,%5")
      .arg(first)
      .arg(box.left())
      .arg(box.top())
      .arg(box.right())
      .arg(box.bottom())
      .toStdString();
}

// A failing row names itself, not its bytes.
void PrintTo(const TFilmRow& row, std::ostream* out) { *out << row.name; }

class FilmTable : public WindowTest, public ::testing::WithParamInterface<TFilmRow> {};

TEST_P(FilmTable, RendererFilmIsTheWindowsExportFrameForFrame) {
  const TFilmRow& row = GetParam();
  ASSERT_EQ(DemoRoute().points.size(), size_t(demo::kRoutePixelCount));
  const QString map = exeDir.filePath("demo_map.bmp");
  ASSERT_TRUE(QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map));
  QString lens, display;
  if (row.lensPicture) {
    lens = exeDir.filePath("loupe.bmp");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"), lens));
  }
  // The map's size: the map with a block of colour over it; another size: a picture
  // that is nothing like the map.
  const bool mapSized = row.display == QSize(demo::kMapWidth, demo::kMapHeight);
  QImage displayed;
  if (!row.display.isEmpty()) {
    displayed = mapSized ? QImage(map).convertToFormat(QImage::Format_RGB32)
                         : PlacePicture(row.display.width(), row.display.height(), 200);
    if (mapSized) QPainter(&displayed).fillRect(50, 100, 600, 300, Qt::magenta);
    display = WriteBmp(exeDir.path(), "visu.bmp", displayed);
  }
  {
    QFile file(exeDir.filePath("demo_map.vrd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ParamFile(row, lens, display));
  }

  dialogs.openAnswers.push_back(map);
  dialogs.yesNoAnswers.push_back(true);
  form->Charger->click();
  ASSERT_EQ(dialogs.questions, QStringList{"Il y a fichier paramètres on le charge ?"});
  ASSERT_EQ(project().Frames.Last, kLastFrame) << dialogs.errors.join('\n').toStdString();
  if (row.camera == TCamera::Follow) {
    dialogs.yesNoAnswers.push_back(true);
    form->suivreIC->click();
    ASSERT_GT(project().Keys.Count, 2);
    form->sauver->click();
  }
  ASSERT_NO_FATAL_FAILURE(ExportFfv1Avi(*this, exeDir.filePath("window.avi")));

  const TRun run = RunRender({map, "-o", exeDir.filePath("cli.avi"), "--codec", "ffv1", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();

  const auto windowFilm = ReadBack(exeDir.filePath("window.avi"));
  const auto cliFilm = ReadBack(exeDir.filePath("cli.avi"));
  ASSERT_TRUE(windowFilm && cliFilm);
  ASSERT_EQ(windowFilm->frames.size(), size_t(kLastFrame + 1));
  ASSERT_EQ(cliFilm->frames.size(), windowFilm->frames.size());
  EXPECT_EQ(av_q2d(windowFilm->frameRate), 25.0);
  EXPECT_EQ(av_q2d(cliFilm->frameRate), av_q2d(windowFilm->frameRate));
  for (size_t n = 0; n < windowFilm->frames.size(); ++n) {
    const std::string difference = Difference(windowFilm->frames[n], cliFilm->frames[n]);
    ASSERT_TRUE(difference.empty()) << "frame " << n << ": " << difference;
  }
  // Frame 0 is the viewport at 0,0 and one point of route: the display picture when it
  // has the map's size, else the map.
  if (!row.display.isEmpty()) {
    const QRgb shown = (mapSized ? displayed : QImage(map)).pixel(300, 250);
    EXPECT_EQ(windowFilm->frames[0].pixel(300, 250) & 0xFFFFFF, shown & 0xFFFFFF);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , FilmTable,
    ::testing::Values(
        // The zoom track bar holds 0..100 until "Charge" loads a picture.
        TFilmRow{.name = "ZoomBeyondTheTrackBar", .lensPicture = true, .zoom = 125, .magnifier = true},
        TFilmRow{.name = "MagnifierOnWithoutPicture", .magnifier = true},
        TFilmRow{.name = "KeyFramesWithoutTheFrameTable", .camera = TCamera::Pan, .frameTable = false},
        TFilmRow{.name = "DisplayPictureOfAnotherSize", .display = {800, 600}},
        TFilmRow{.name = "DisplayPictureOfTheMapsSize", .display = {demo::kMapWidth, demo::kMapHeight}},
        TFilmRow{.name = "LegendNoUnit", .legendUnit = 0, .legendAt = {20, 20}},
        TFilmRow{.name = "LegendKilometres", .legendUnit = 1},
        TFilmRow{.name = "LegendMiles", .legendUnit = 2, .legendAt = {690, 560}},  // cut by the viewport's edges
        TFilmRow{.name = "LegendFreeLabel", .legendUnit = 3}, TFilmRow{.name = "EndCap", .endCap = true},
        TFilmRow{.name = "LensAtTheViewportsEdges",
                 .camera = TCamera::Edges,
                 .lensPicture = true,
                 .zoom = 40,
                 .magnifier = true},
        TFilmRow{.name = "MovingCamera", .camera = TCamera::Pan},
        TFilmRow{.name = "FollowCamera", .camera = TCamera::Follow},
        TFilmRow{.name = "FrameTableNotFromKeyFrames", .camera = TCamera::Jumps}),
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
  EXPECT_GT(legend, 20);                                       // the legend's text is there
  EXPECT_LT(opaque, picture.width() * picture.height() / 50);  // a route, a line of text: no lens, no map
  EXPECT_EQ(qAlpha(picture.pixel(700, 20)), 0);
}

TEST_F(RendererTest, SavedFromTheCommandLineOpensInTheWindow) {
  const TRun run = RunRender(
      QStringList{map, "-o", exeDir.filePath("x.mp4"), "--follow", "--save", "--duration", "00:05", "--quiet"} +
      TraceArguments());
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  auto session = std::make_unique<TFilmSession>();
  const TProject* rendered = &session->Project();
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

// "Durée du film" on the "Film" page and --length make the same film: the same frames at
// its start, middle and end, the same AVI export; the parameter file keeps the length.
TEST_F(RendererTest, FilmLengthOfTheWindowIsTheRenderersLength) {
  TraceInWindow();
  form->sauver->click();  // a file without the length: --length gives it
  ASSERT_EQ(form->dureefilm->value(), 0);
  EXPECT_EQ(form->dureefilm->text(), "Celle de la ligne de temps");
  form->Onglet2->setCurrentWidget(form->tab13);
  form->dureefilm->setFocus();
  QTest::keyClick(form->dureefilm, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(form->dureefilm, QStringLiteral("01:00"));
  QTest::keyClick(form->dureefilm, Qt::Key_Return);
  ASSERT_EQ(project().FilmLength, 60) << form->dureefilm->text().toStdString();
  EXPECT_EQ(form->dureefilm->text(), "00:01:00");
  ASSERT_EQ(form->session.FilmLastFrame(), 1500);
  // The timeline plays as before; its frame's time in the film shows beside it.
  form->TL->setValue(75);
  EXPECT_EQ(form->Wtl->text(), "03:00");
  EXPECT_EQ(form->tempsfilm->text(), "Dans le film : 00:00:30");
  const QImage shown = form->session.Viewport().Image().copy();
  EXPECT_TRUE(Difference(shown, form->session.ComposeFilmFrame(750)).empty());

  for (const int k : {0, 750, 1500}) {
    SCOPED_TRACE(k);
    const QImage window = form->session.ComposeFilmFrame(k).convertToFormat(QImage::Format_RGB32);
    const QString still = exeDir.filePath(QStringLiteral("length_%1.png").arg(k));
    const TRun run = RunRender({map, "--length", "01:00", "--frame", QString::number(k), "--quiet", "-o", still});
    ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
    const std::string difference = Difference(window, QImage(still).convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(difference.empty()) << difference;
  }

  // Every export takes it: a 2-second film of the 6-second timeline.
  QTest::keyClick(form->dureefilm, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(form->dureefilm, QStringLiteral("2"));
  ASSERT_EQ(project().FilmLength, 2);
  ASSERT_NO_FATAL_FAILURE(ExportFfv1Avi(*this, exeDir.filePath("window.avi")));
  const TRun run = RunRender({map, "--length", "2", "-o", exeDir.filePath("cli.avi"), "--codec", "ffv1", "--quiet"});
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
  const auto windowFilm = ReadBack(exeDir.filePath("window.avi"));
  const auto cliFilm = ReadBack(exeDir.filePath("cli.avi"));
  ASSERT_TRUE(windowFilm && cliFilm);
  ASSERT_EQ(windowFilm->frames.size(), size_t(51));
  ASSERT_EQ(cliFilm->frames.size(), windowFilm->frames.size());
  for (size_t n = 0; n < windowFilm->frames.size(); ++n)
    ASSERT_TRUE(Difference(windowFilm->frames[n], cliFilm->frames[n]).empty()) << "frame " << n;

  form->sauver->click();
  Open();
  dialogs.openAnswers.push_back(map);
  dialogs.yesNoAnswers.push_back(true);
  form->Charger->click();
  EXPECT_EQ(project().FilmLength, 2);
  EXPECT_EQ(form->dureefilm->value(), 2);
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

  // `vialu carte.png`: any picture Qt reads.
  const QString png = exeDir.filePath("carte.png");
  ASSERT_TRUE(QImage(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp")).save(png, "PNG"));
  form->OpenMapFile(png);
  EXPECT_EQ(project().MapName, "carte.png");
  EXPECT_EQ(project().MapHeight, demo::kMapHeight);
  EXPECT_EQ(dialogs.errors.size(), 1);
}

// --- The overlays from the command line ------------------------------------------------
// Each row sets overlays through the window's controls, and through vialu-render's options
// over the same trace: the film's frames must be the same, and not those of the bare route.

constexpr TColor kMagenta = 0x00FF00FF, kYellow = 0x0000FFFF, kGreen = 0x0000FF00;  // 0x00BBGGRR

struct TOverlayRow {
  const char* name;
  QStringList options;  // LENS and DISPLAY stand for the pictures' paths
  std::function<void(RendererTest&)> inWindow;
};

void PrintTo(const TOverlayRow& row, std::ostream* out) { *out << row.name; }

class OverlayOptions : public RendererTest, public ::testing::WithParamInterface<TOverlayRow> {
public:
  QString Lens() const { return QStringLiteral(VIALU_SAMPLES "/loupe.bmp"); }
  // The map with a block of colour over it: a display picture of the map's size.
  QString Display() {
    QImage picture = QImage(map).convertToFormat(QImage::Format_RGB32);
    QPainter(&picture).fillRect(0, 0, 400, 300, Qt::magenta);
    return WriteBmp(exeDir.path(), "visu.bmp", picture);
  }
  QStringList Options(const QStringList& options) {
    QStringList out;
    for (const QString& o : options) out << (o == "DISPLAY" ? Display() : QString(o).replace("LENS", Lens()));
    return out;
  }
  std::unique_ptr<TFilmSession> Rendered(const QStringList& options) {
    auto session = std::make_unique<TFilmSession>();
    QStringList warnings;
    PrepareSession(ParseRenderArguments(QStringList{map, "-o", exeDir.filePath("x.mp4")} + TraceArguments() + options),
                   *session, warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    return session;
  }
};

// Each overlay setting set through the window's controls, through its options, and through
// the parameter file the window saves gives the same frames.
TEST_P(OverlayOptions, GiveTheWindowsFilm) {
  const std::unique_ptr<TFilmSession> bare = Rendered({});
  const std::unique_ptr<TFilmSession> rendered = Rendered(Options(GetParam().options));
  TraceInWindow();
  const QStringList traced = dialogs.messages;
  GetParam().inWindow(*this);
  ASSERT_TRUE(dialogs.errors.isEmpty() && dialogs.messages == traced)
      << (dialogs.errors + dialogs.messages).join('\n').toStdString();
  // The parameter file the window saves is that film too, read alone.
  form->session.SaveParameterFile();
  auto fromFile = std::make_unique<TFilmSession>();
  QStringList warnings;
  PrepareSession(ParseRenderArguments({map, "-o", exeDir.filePath("y.mp4")}), *fromFile, warnings);
  bool overlaid = false;
  for (int k : {0, 40, 75, 149, 150}) {
    const QImage window = form->session.ComposeFilmFrame(k);
    const std::string difference = Difference(window, rendered->ComposeFilmFrame(k));
    ASSERT_TRUE(difference.empty()) << "frame " << k << ": " << difference;
    const std::string fileDifference = Difference(window, fromFile->ComposeFilmFrame(k));
    ASSERT_TRUE(fileDifference.empty()) << "frame " << k << " from the file: " << fileDifference;
    overlaid = overlaid || window != bare->ComposeFilmFrame(k);
  }
  EXPECT_TRUE(overlaid) << "the options drew nothing";
}

// The legend's controls as a user sets them: on, with a unit, a maximum and a place.
void ShowLegend(RendererTest& t, QRadioButton* unit, const char* maximum, QPoint at) {
  t.form->montre->setChecked(true);
  unit->setChecked(true);
  t.form->Lkm->setText(maximum);
  t.form->Xt->setValue(at.x());
  t.form->Yt->setValue(at.y());
}

INSTANTIATE_TEST_SUITE_P(
    , OverlayOptions,
    ::testing::Values(
        TOverlayRow{"LegendKilometres",
                    {"--legend", "km", "--legend-max", "120", "--legend-at", "500,520"},
                    [](RendererTest& t) {
                      ShowLegend(t, t.form->km, "120", {500, 520});
                    }},
        TOverlayRow{"LegendMiles",
                    {"--legend=miles", "--legend-max=80", "--legend-at=10,10"},
                    [](RendererTest& t) {
                      ShowLegend(t, t.form->mile, "80", {10, 10});
                    }},
        TOverlayRow{"LegendCount",
                    {"--legend", "count", "--legend-max", "36", "--legend-at", "700,560"},
                    [](RendererTest& t) {
                      ShowLegend(t, t.form->sans, "36", {700, 560});
                    }},
        TOverlayRow{"LegendLabel",
                    {"--legend", "label=Étape, jour", "--legend-max", "7", "--legend-at", "300,40"},
                    [](RendererTest& t) {
                      ShowLegend(t, t.form->Autre, "7", {300, 40});
                      t.form->txtautre->setText(QStringLiteral("Étape, jour"));
                    }},
        TOverlayRow{"Stopwatch",
                    {"--legend", "stopwatch=mm.ss.cc", "--legend-max", "12345", "--legend-at", "600,20"},
                    [](RendererTest& t) {
                      t.form->typeaffiche->setCurrentIndex(2);
                      ShowLegend(t, t.form->sans, "12345", {600, 20});
                    }},
        TOverlayRow{"StopwatchHours",
                    {"--legend", "stopwatch=hh.mm.ss", "--legend-max", "2000000", "--legend-at", "20,500"},
                    [](RendererTest& t) {
                      t.form->typeaffiche->setCurrentIndex(4);
                      ShowLegend(t, t.form->sans, "2000000", {20, 500});
                    }},
        TOverlayRow{
            "LegendFont",
            {"--legend", "km", "--legend-max", "120", "--legend-at", "300,300", "--legend-font",
             "DejaVu Serif,30,bold,FF00FF"},
            [](RendererTest& t) {
              t.dialogs.fontAnswers.push_back(TFont{"DejaVu Serif", -30, t.project().CounterFont.colour, fsBold});
              t.dialogs.colourAnswers.push_back(kMagenta);
              t.form->Button2->click();
              ShowLegend(t, t.form->km, "120", {300, 300});
            }},
        TOverlayRow{"Shadow",
                    {"--legend", "km", "--legend-max", "120", "--legend-at", "400,400", "--shadow", "FFFF00,-4,5"},
                    [](RendererTest& t) {
                      ShowLegend(t, t.form->km, "120", {400, 400});
                      t.dialogs.colourAnswers.push_back(kYellow);
                      t.form->Button15->click();
                      t.form->Xombre->setValue(-4);
                      t.form->Yombre->setValue(5);
                      t.form->okombre->setChecked(true);
                    }},
        TOverlayRow{"EndCap",
                    {"--end-cap", "00FF00,80"},
                    [](RendererTest& t) {
                      t.dialogs.colourAnswers.push_back(kGreen);
                      t.form->Button14->click();
                      t.form->UpDown1->SetPosition(79);
                      t.form->UpDown1->findChildren<QToolButton*>().value(0)->click();
                      t.form->CheckBox1->setChecked(true);
                    }},
        TOverlayRow{"Lens",
                    {"--lens", "LENS,120,20"},
                    [](RendererTest& t) {
                      t.dialogs.openAnswers.push_back(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"));
                      t.form->Button16->click();
                      t.form->txloupe->setValue(120);
                      t.form->estompe->setValue(20);
                      t.form->Okloupe->setChecked(true);
                    }},
        TOverlayRow{"Display",
                    {"--display", "DISPLAY"},
                    [](RendererTest& t) {
                      t.dialogs.openAnswers.push_back(t.exeDir.filePath("visu.bmp"));
                      t.form->Button12->click();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// --save keeps every overlay: the window opens the file on the film vialu-render made, and
// "none" takes each of them off again.
TEST_F(RendererTest, OverlaysSavedFromTheCommandLineOpenInTheWindow) {
  QImage visu = QImage(map).convertToFormat(QImage::Format_RGB32);
  QPainter(&visu).fillRect(100, 100, 300, 200, Qt::cyan);
  const QString display = WriteBmp(exeDir.path(), "visu.bmp", visu);
  const QStringList overlays = {"--legend",      "stopwatch=ss.cc",
                                "--legend-max",  "4000",
                                "--legend-at",   "360,280",
                                "--legend-font", "DejaVu Sans,26,italic,00FFFF",
                                "--shadow",      "000080,2,-3",
                                "--end-cap",     "FF0000,40",
                                "--lens",        QStringLiteral(VIALU_SAMPLES "/loupe.bmp,90,15"),
                                "--display",     display};
  QStringList warnings;
  auto bare = std::make_unique<TFilmSession>();
  PrepareSession(ParseRenderArguments(QStringList{map, "-o", exeDir.filePath("y.mp4")} + TraceArguments()), *bare,
                 warnings);
  const TRun run = RunRender(QStringList{map, "-o", exeDir.filePath("x.png"), "--frame", "60", "--save", "--quiet"} +
                             TraceArguments() + overlays);
  ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();

  Open();
  dialogs.openAnswers.push_back(map);
  dialogs.yesNoAnswers.push_back(true);
  form->Charger->click();
  ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
  EXPECT_EQ(project().LegendFont, (TFont{"DejaVu Sans", -26, 0x00FFFF00, fsItalic}));
  EXPECT_TRUE(form->Okloupe->isChecked());
  EXPECT_TRUE(form->Check->isChecked());
  const QImage saved = QImage(exeDir.filePath("x.png")).convertToFormat(QImage::Format_RGB32);
  const std::string difference = Difference(form->session.ComposeFilmFrame(60).convertToFormat(QImage::Format_RGB32),
                                            saved);
  EXPECT_TRUE(difference.empty()) << difference;

  auto off = std::make_unique<TFilmSession>();
  PrepareSession(ParseRenderArguments({map, "-o", exeDir.filePath("z.mp4"), "--legend", "none", "--shadow", "none",
                                       "--end-cap", "none", "--lens", "none", "--display", "none"}),
                 *off, warnings);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
  for (int k : {0, 60, 150}) {
    const QImage plain = bare->ComposeFilmFrame(k);
    const std::string offDifference = Difference(plain, off->ComposeFilmFrame(k));
    EXPECT_TRUE(offDifference.empty()) << "frame " << k << ": " << offDifference;
  }
}

}  // namespace
