// Tracing through the window as a user does it: "Vialume" or "Suite", a colour, the mouse
// over the route, a click; stopping; the segment page and its colours; the smoothing setting.
#include "disturbances.h"
#include "map_files.h"
#include "window_fixture.h"

#include "trace/smooth.h"

#include "../../samples/demo_route.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <set>
#include <vector>

namespace {

// Drives the application window through real button clicks and mouse events and checks the route
// that tracing leaves in the project. A test writes a small bitmap with red pixels on white, loads
// it through the file dialog's queued answer, arms a trace with a queued colour, then hovers and
// clicks on a red pixel. The points found are read back from the project's route store and
// compared with the shape that was drawn. The scripted dialogs hold both the answers to give and
// the messages shown, so an answer has to be queued before the click that asks for it. Some tests
// run a timer or a callback while the trace is working, because the window keeps processing events
// until the trace ends.
constexpr TColor kPaper = 0x00FFFFFF;
constexpr TColor kRed = 0x000000FF;    // the drawn route
constexpr TColor kBlue = 0x00FF0000;   // a route colour
constexpr TColor kGreen = 0x0000FF00;  // another one

// The text expected last after a trace, also when it was stopped by the user or by a full route.
const QString kDone = QStringLiteral("Terminé");

// Pixels come row by row, left to right. Block(100, 100, 3, 3) covers 100 to 102 both ways, so
// (101, 101) is its centre and a complete trace of it has 9 points.
std::vector<QPoint> Block(int left, int top, int width, int height) {
  std::vector<QPoint> pixels;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) pixels.push_back({x, y});
  return pixels;
}

// Both ends are included, hence the + 1: from 600 to 994 gives 395 pixels.
std::vector<QPoint> HorizontalLine(int y, int fromX, int toX) { return Block(fromX, y, toX - fromX + 1, 1); }

// A one-pixel ring around a rectangle whose corners are cut, so each pixel has exactly two
// 8-connected neighbours; in order around the ring.
std::vector<QPoint> Ring(int left, int top, int width, int height) {
  const int right = left + width - 1, bottom = top + height - 1;
  std::vector<QPoint> ring;
  // Each side leaves out its two corners, so no pixel is listed twice. For a width of 40 and a
  // height of 25 the sides give 38 + 23 + 38 + 23 = 122 pixels.
  for (int x = left + 1; x < right; ++x) ring.push_back({x, top});
  for (int y = top + 1; y < bottom; ++y) ring.push_back({right, y});
  for (int x = right - 1; x > left; --x) ring.push_back({x, bottom});
  for (int y = bottom - 1; y > top; --y) ring.push_back({left, y});
  return ring;
}

// Adds to the window fixture the steps that the tests share: making a map, loading it, tracing
// from one pixel and reading the route back. MapFile writes under one default name, so a test that
// needs two different images at once passes a name for the second.
struct TraceTest : WindowTest {
  QString MapFile(int width, int height, const std::vector<QPoint>& red,
                  const QString& name = QStringLiteral("carte.bmp")) {
    QImage map(width, height, QImage::Format_RGB32);
    map.fill(ColorToRgb(kPaper));
    // TColor keeps red in its low byte while QRgb keeps blue there, so the colours must be
    // converted; written as it stands, kRed would give blue pixels.
    for (const QPoint& p : red) map.setPixel(p, ColorToRgb(kRed));
    return WriteBmp(exeDir.path(), name, map);
  }
  void Load(const QString& path) {
    // The path is queued first because the click opens the file dialog, which takes its answer
    // from this list.
    dialogs.openAnswers.push_back(path);
    form->Charger->click();
  }
  // Moves over `hover` (the colour to follow), then presses at `click`; returns once the
  // trace has ended.
  void ClickRoute(QPoint hover, QPoint click, Qt::MouseButton button = Qt::LeftButton) {
    // The move must come before the press: the colour to follow is the one under the mouse at the
    // last move, not the one at the click. ClickOnAnotherColourEndsAtOnce depends on passing two
    // different positions here.
    Mouse(QEvent::MouseMove, hover, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, click, button);
    Mouse(QEvent::MouseButtonRelease, click, button);
  }
  // "Vialume" (or "Suite"), the route colour, then a click on the viewport pixel `at`.
  void Trace(QPoint at, TColor routeColour = kBlue, bool continuation = false) {
    // Queued before the button is pressed, since arming asks for the route colour at once. The
    // same pixel then serves for hover and click, so the press lands on the colour being followed.
    dialogs.colourAnswers.push_back(routeColour);
    (continuation ? form->Button9 : form->calculiti)->click();
    ClickRoute(at, at);
  }
  // Last is the index of the final point, not a count, so the loop includes it. The order is the
  // order in which the trace stored the points, which the distance tests rely on.
  std::vector<QPoint> Points() const {
    std::vector<QPoint> points;
    for (int i = 0; i <= form->project.Route.Last; ++i)
      points.push_back({form->project.Route.X[i], form->project.Route.Y[i]});
    return points;
  }
  // The window is back at rest, as after every trace.
  void ExpectIdle() {
    EXPECT_EQ(project().TraceState, tsIdle);
    EXPECT_FALSE(project().TraceRequested);
    EXPECT_EQ(form->calculiti->text(), "Vialume");
    EXPECT_TRUE(form->Button9->isEnabled());
    EXPECT_TRUE(form->Charger->isEnabled());  // the controls held during the trace are back
    // value() returns an empty string for an index out of range, so a trace that showed no message
    // fails this check instead of reading outside the list.
    EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), kDone);
  }
};

// Equals points.size() only when no pixel was taken twice. The coordinates go in as pairs because
// std::set needs an ordering, which QPoint does not have.
size_t Distinct(const std::vector<QPoint>& points) {
  std::set<std::pair<int, int>> seen;
  for (const QPoint& p : points) seen.insert({p.x(), p.y()});
  return seen.size();
}

// Follows the arming step by step: the swatch ignores the mouse before it, a cancelled colour
// dialog leaves the window idle without a message, and an accepted one arms the trace and switches
// the magnifier off.
TEST_F(TraceTest, ArmingAsksTheColourAndFollowsTheMouse) {
  Load(MapFile(720, 576, Block(100, 100, 3, 3)));
  dialogs.openAnswers.push_back(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"));
  form->Button16->click();
  form->Okloupe->setChecked(true);
  ASSERT_TRUE(project().MagnifierActive);
  Mouse(QEvent::MouseMove, {101, 101}, Qt::NoButton);
  // The mouse is over a red pixel here, so a swatch that followed it too early would show kRed.
  EXPECT_EQ(form->coulmon->Colour(), clWindow);  // not armed: the swatch keeps its colour

  form->calculiti->click();  // colour dialog cancelled
  EXPECT_EQ(project().TraceState, tsIdle);
  EXPECT_TRUE(dialogs.messages.isEmpty());

  dialogs.colourAnswers.push_back(kBlue);
  form->calculiti->click();
  EXPECT_EQ(
      dialogs.messages.value(0),
      "Cliquer au début de votre itinéraire\nPour stopper cliquer sur COULEUR? ou STOP CALCUL (c'est le même bouton)");
  EXPECT_EQ(project().RouteColour, kBlue);
  EXPECT_TRUE(project().NewRouteMode);
  EXPECT_TRUE(project().TraceRequested);
  EXPECT_EQ(project().TraceState, tsArmed);
  EXPECT_EQ(form->calculiti->text(), "Couleur ?");
  EXPECT_FALSE(form->Button9->isEnabled());
  EXPECT_FALSE(form->Okloupe->isChecked());
  EXPECT_FALSE(project().MagnifierActive);

  Mouse(QEvent::MouseMove, {101, 101}, Qt::NoButton);
  EXPECT_EQ(form->coulmon->Colour(), kRed);
  Mouse(QEvent::MouseMove, {10, 10}, Qt::NoButton);
  // The swatch must follow the mouse away from the route too; the next move brings it back to red,
  // so that the presses below start from the route's colour.
  EXPECT_EQ(form->coulmon->Colour(), kPaper);
  // The middle button starts nothing.
  Mouse(QEvent::MouseMove, {101, 101}, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, {101, 101}, Qt::MiddleButton);
  EXPECT_EQ(project().TraceState, tsArmed);
  EXPECT_EQ(project().Route.Count(), 0);
  // The right button does.
  Mouse(QEvent::MouseButtonPress, {101, 101}, Qt::RightButton);
  EXPECT_EQ(project().Route.Count(), 9);
  ExpectIdle();
}

// A named starting position on the ring, so that a failing case shows where its trace began.
struct TRingStart {
  const char* name;
  int index;  // along the ring
};

class TraceRing : public TraceTest, public ::testing::WithParamInterface<TRingStart> {};

// Traces the 122-pixel ring from several starts and checks that each pixel is stored once and that
// the route spreads evenly in both directions.
TEST_P(TraceRing, ClosedLoopGrowsBothWaysByDistance) {
  const std::vector<QPoint> ring = Ring(200, 150, 40, 25);
  const int n = int(ring.size());
  Load(MapFile(720, 576, ring));
  const int start = GetParam().index;
  Trace(ring[size_t(start)]);
  const std::vector<QPoint> points = Points();
  ASSERT_EQ(int(points.size()), n);
  EXPECT_EQ(Distinct(points), size_t(n));
  // Distance along the ring never decreases, so both ways away from the start grow together.
  // The clicked pixel is the first head: it and its two neighbours come in probe order.
  int previous = 1;
  for (const QPoint& p : points) {
    // std::find gives the end of the ring for a pixel that is not on it, which makes the index n
    // and trips the assertion below.
    const int at = int(std::find(ring.begin(), ring.end(), p) - ring.begin());
    ASSERT_LT(at, n) << "not on the ring: " << p.x() << "," << p.y();
    // The shorter way round is taken, with 0 raised to 1 for the start pixel. With n = 122 and a
    // start of 10, index 120 is 110 steps one way and 12 the other, so its distance is 12.
    const int distance = std::max(1, std::min(std::abs(at - start), n - std::abs(at - start)));
    EXPECT_GE(distance, previous) << p.x() << "," << p.y();
    previous = distance;
  }
  // The two ways meet opposite the start, 61 steps away on a ring of 122, so the last point must
  // be that one.
  EXPECT_EQ(previous, n / 2);
  ExpectIdle();
}

// The sides begin at indices 0, 38, 61 and 99. Index 38 is therefore the first pixel after the top
// right corner, while 10, 70 and 110 lie inside the top, bottom and left sides.
INSTANTIATE_TEST_SUITE_P(Starts, TraceRing,
                         ::testing::Values(TRingStart{"TopEdge", 10}, TRingStart{"AfterACorner", 38},
                                           TRingStart{"BottomEdge", 70}, TRingStart{"LeftEdge", 110}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TraceTest, ThickLineComesOutByEightConnectedDistance) {
  const QPoint start(230, 302);
  Load(MapFile(720, 576, Block(200, 300, 80, 6)));
  Trace(start);
  const std::vector<QPoint> points = Points();
  ASSERT_EQ(points.size(), 480u);
  EXPECT_EQ(Distinct(points), 480u);
  int previous = 1;
  for (const QPoint& p : points) {
    // In a rectangle the 8-connected distance is the larger of the two offsets; the clicked
    // pixel's own element takes it with its neighbours, in probe order.
    const int distance = std::max({1, std::abs(p.x() - start.x()), std::abs(p.y() - start.y())});
    EXPECT_GE(distance, previous) << p.x() << "," << p.y();
    previous = distance;
  }
  // The block spans x from 200 to 279, so from 230 the far end on the right is 49 away, against 30
  // on the left and at most 3 vertically.
  EXPECT_EQ(previous, 49);
}

// Checks that an armed trace ignores a press beyond the viewport and stays armed, with the earlier
// route and the scroll bars untouched. The map is larger than the viewport, so positions past its
// right or bottom edge still fall on map pixels.
TEST_F(TraceTest, PressOutsideTheViewportStartsNoTrace) {
  Load(MapFile(1600, 1200, Block(100, 100, 3, 3)));
  Trace({101, 101});
  ASSERT_EQ(project().Route.Count(), 9);
  dialogs.colourAnswers.push_back(kGreen);
  form->calculiti->click();
  // The middle button held on the viewport keeps the mouse there while it leaves it; the
  // left button is then pressed beyond the viewport's edge.
  auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, form->fond->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(form->fond, &event);
  };
  send(QEvent::MouseMove, {101, 101}, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, {101, 101}, Qt::MiddleButton, Qt::MiddleButton);
  for (const QPoint at : {QPoint(-30, 101), QPoint(101, 600), QPoint(760, 101)}) {
    send(QEvent::MouseMove, at, Qt::NoButton, Qt::MiddleButton);
    // The first trace painted (101, 101) blue, and that was the last position inside the viewport.
    // The swatch must keep that colour while the mouse is outside.
    EXPECT_EQ(form->coulmon->Colour(), kBlue) << at.x() << "," << at.y();
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::MiddleButton | Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::MiddleButton);
    EXPECT_EQ(project().TraceState, tsArmed) << at.x() << "," << at.y();
    EXPECT_EQ(project().Route.Count(), 9);
    EXPECT_EQ(form->Ascl->value(), 0);
    EXPECT_EQ(form->Asch->value(), 0);
  }
  send(QEvent::MouseButtonRelease, {760, 101}, Qt::MiddleButton, Qt::NoButton);
  // There was a colour to follow all along, so the presses were refused for their position and not
  // for want of a colour.
  EXPECT_NE(project().FollowColour, clNone);
  EXPECT_EQ(dialogs.messages.filter(kDone).size(), 1);  // only the first trace's
}

TEST_F(TraceTest, ClickOnAnotherColourEndsAtOnce) {
  std::vector<QPoint> red = Block(100, 100, 3, 3);
  // A lone red pixel gives the hover its colour far from both the traced block and the point
  // clicked.
  red.push_back({400, 400});
  Load(MapFile(720, 576, red));
  Trace({101, 101});
  ASSERT_EQ(project().Route.Count(), 9);
  dialogs.messages.clear();
  // The colour under the mouse is red; the click lands on the paper.
  dialogs.colourAnswers.push_back(kGreen);
  // Uses the continuation so that the 9 points already there stay, and an unchanged count shows
  // that the click added none.
  form->Button9->click();
  ClickRoute({400, 400}, {20, 20});
  EXPECT_EQ(project().FollowColour, kRed);
  EXPECT_EQ(project().Route.Count(), 9);
  EXPECT_EQ(dialogs.messages.size(), 2);  // the instruction, then the end
  ExpectIdle();
}

// Traces a line that runs out of view and records how the window scrolls after it. The map is 995
// wide and the viewport 720, so the bar ends at 275, which is not a multiple of ten: the last step
// is only 5.
TEST_F(TraceTest, RouteToTheRightEdgeScrollsByTensToTheBarsMaximum) {
  Load(MapFile(995, 576, HorizontalLine(300, 600, 994)));
  ASSERT_EQ(form->Ascl->maximum(), 275);
  // The scroll as the window's messages are processed, once per queue element.
  std::vector<int> scrolls;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Only changes are recorded, so a position that lasts over several timer ticks counts once;
    // before the first change the comparison is with 0.
    if (project().ScrollX != (scrolls.empty() ? 0 : scrolls.back())) scrolls.push_back(project().ScrollX);
  });
  watch.start();
  bool barsHiddenAtTheEnd = false;
  // The bars are hidden during the trace and restored after it, so their state has to be caught at
  // the moment the end message appears.
  dialogs.onMessage = [&](const QString& text) {
    if (text == kDone) barsHiddenAtTheEnd = form->Ascl->isHidden() && form->Asch->isHidden();
  };
  Trace({600, 300});
  std::vector<int> expected;
  for (int x = 10; x <= 270; x += 10) expected.push_back(x);
  expected.push_back(275);
  EXPECT_EQ(scrolls, expected);
  EXPECT_EQ(form->Ascl->value(), 275);
  EXPECT_EQ(project().Route.Count(), 395);
  // The line is followed from its left end, so it can only grow one way and its right end must be
  // the last of the 395 points.
  EXPECT_EQ(project().Route.X[394], 994);
  EXPECT_TRUE(barsHiddenAtTheEnd);
  EXPECT_FALSE(form->Ascl->isHidden());
  EXPECT_TRUE(form->Asch->isHidden());  // the map is no higher than the viewport
  // The viewport shows the whole route in its colour.
  EXPECT_EQ(form->session.Surfaces().fond.Pixel(994 - 275, 300), kBlue);
  EXPECT_EQ(form->session.Surfaces().fond.Pixel(600 - 275, 300), kBlue);
  ExpectIdle();
}

// Every picture handed to the viewport during a scrolling trace holds the whole route taken
// so far wherever it is in view: whichever of them the screen's pace lets through, none
// flashes the route off. A scroll step hands over its finished picture only.
TEST_F(TraceTest, ScrollStepsPresentTheWholeRouteInView) {
  Load(MapFile(800, 576, HorizontalLine(300, 690, 799)));
  form->show();
  int presents = 0, cut = 0;  // pictures presented while tracing, and those missing a point in view
  // Replaces the viewport's presenter to inspect each picture as it is handed over. It must still
  // call Present() itself at the end, or the widget would no longer receive its pictures.
  form->session.Viewport().SetPresenter([&](const TSurface& view) {
    if (project().TraceState == tsTracing) {
      ++presents;
      const TRouteStore& route = project().Route;
      for (int i = 0; i <= route.Last; ++i) {
        const int x = route.X[i] - project().ScrollX, y = route.Y[i] - project().ScrollY;
        // Points scrolled out at the left or right are skipped, since they have no pixel to read.
        // The rows need no such test, because the map is exactly as high as the viewport.
        if (x >= 0 && x < kViewWidth && view.Pixel(x, y) != kBlue) {
          ++cut;
          // One missing point is enough: cut counts pictures, not points.
          break;
        }
      }
    }
    form->fond->Present();
  });
  Trace({690, 300});
  ASSERT_EQ(form->Ascl->value(), 80);
  // The line has 110 pixels, from 690 to 799, so the trace must have presented more often than
  // once per point. This also shows that the check for cut pictures really ran.
  EXPECT_GT(presents, 110);
  EXPECT_EQ(cut, 0) << "of " << presents << " pictures";
  ExpectIdle();
}

// Stops a trace of a large block from inside the event loop and checks that what was found before
// the stop is kept unchanged, in the same order.
TEST_F(TraceTest, StopDuringTheTraceKeepsThePointsFoundSoFar) {
  Load(MapFile(720, 576, Block(100, 100, 300, 300)));
  // Once the trace is under way, the user presses "Stop calcul" and answers "Oui".
  int atStop = -1;
  std::vector<QPoint> foundSoFar;
  QTimer user;
  // An interval of 0 fires whenever the window processes events, which the trace does as it works;
  // this is how the test gets a turn before Trace() returns.
  user.setInterval(0);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (project().Route.Count() < 2000) return;
    // Stopped before the click, so that the timer cannot fire again and press the button a second
    // time while the question is being handled.
    user.stop();
    EXPECT_EQ(form->calculiti->text(), "Stop calcul");
    EXPECT_EQ(project().TraceState, tsTracing);
    atStop = project().Route.Count();
    foundSoFar = Points();
    dialogs.yesNoAnswers.push_back(true);
    form->calculiti->click();
  });
  user.start();
  Trace({250, 250});
  // Still -1 if the timer never saw 2000 points, in which case nothing was stopped and the checks
  // below would mean nothing.
  ASSERT_GT(atStop, 0);
  EXPECT_EQ(dialogs.questions, QStringList{"On stoppe le calcul ?"});
  // The stop takes effect at the next queue element: at most its eight neighbours more.
  const std::vector<QPoint> points = Points();
  ASSERT_GE(int(points.size()), atStop);
  EXPECT_LE(int(points.size()), atStop + 8);
  EXPECT_TRUE(std::equal(foundSoFar.begin(), foundSoFar.end(), points.begin()));
  ExpectIdle();
  // The smoothed path ends on the route's last point, so it was brought up to date for the
  // shortened route as well.
  EXPECT_EQ(project().Smoothed.SX[project().Route.Last], project().Route.X[project().Route.Last]);
}

TEST_F(TraceTest, StopWhileArmed) {
  Load(MapFile(720, 576, Block(100, 100, 3, 3)));
  dialogs.colourAnswers.push_back(kBlue);
  form->calculiti->click();
  form->calculiti->click();  // "Non" (nothing queued): still armed
  EXPECT_EQ(project().TraceState, tsArmed);
  EXPECT_EQ(form->calculiti->text(), "Couleur ?");
  dialogs.yesNoAnswers.push_back(true);
  form->calculiti->click();
  EXPECT_EQ(dialogs.questions, (QStringList{"On stoppe le calcul ?", "On stoppe le calcul ?"}));
  EXPECT_EQ(project().TraceState, tsIdle);
  EXPECT_FALSE(project().TraceRequested);
  EXPECT_EQ(form->calculiti->text(), "Vialume");
  EXPECT_TRUE(form->Button9->isEnabled());
  // After the stop, the same hover and click that would have started a trace must add nothing.
  ClickRoute({101, 101}, {101, 101});
  EXPECT_EQ(project().Route.Count(), 0);
}

// Two continuations in a row, on blocks of 9 and 4 x 2 = 8 pixels, give 17 points. The first 9
// keep their values and colour when the second trace adds its own.
TEST_F(TraceTest, ContinuationsNumberTheirSegments) {
  std::vector<QPoint> red = Block(100, 100, 3, 3);
  for (const QPoint& p : Block(300, 100, 4, 2)) red.push_back(p);
  Load(MapFile(720, 576, red));
  // "Suite" on an empty route starts segment 0.
  Trace({101, 101}, kBlue, true);
  EXPECT_EQ(dialogs.messages.value(0),
            "Cliquer au début de la suite de votre itinéraire\nPour stopper cliquer sur COULEUR? ou STOP CALCUL (c'est "
            "le même bouton)");
  EXPECT_FALSE(project().NewRouteMode);
  ASSERT_EQ(project().Route.Count(), 9);
  Trace({301, 100}, kGreen, true);
  ASSERT_EQ(project().Route.Count(), 17);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(project().Route.S[i], i < 9 ? 0 : 1) << i;
    EXPECT_EQ(project().Route.C[i], i < 9 ? kBlue : kGreen) << i;
  }
  ExpectIdle();
}

// Painting a found pixel in the route colour changes nothing here, as it is red already. The trace
// must therefore know visited pixels by other means than their colour, or it would never end.
TEST_F(TraceTest, EqualRouteAndFollowedColoursStillEnd) {
  Load(MapFile(720, 576, Block(200, 200, 30, 30)));
  Trace({215, 215}, kRed);
  EXPECT_EQ(project().Route.Count(), 900);
  EXPECT_EQ(Distinct(Points()), 900u);
  ExpectIdle();
}

TEST_F(TraceTest, FullRouteStopsWithItsPointsAndSaysSo) {
  // 200 x 200 is 40000 pixels, more than the 36001 that the route can hold, so the trace has to
  // run into the limit.
  Load(MapFile(720, 576, Block(100, 100, 200, 200)));
  project().Route.Limit = kRouteCapacity;
  Trace({200, 200});
  EXPECT_EQ(project().Route.Count(), kRouteCapacity);
  EXPECT_EQ(Distinct(Points()), size_t(kRouteCapacity));
  // mid(1) skips the instruction shown on arming. The notice about the full route comes before the
  // usual end message and does not replace it.
  EXPECT_EQ(dialogs.messages.mid(1), (QStringList{"Itinéraire complet : 36001 points au maximum", kDone}));
  ExpectIdle();
  const int last = project().Route.Last;
  EXPECT_EQ(project().Smoothed.SX[last], project().Route.X[last]);
  EXPECT_EQ(project().Smoothed.SY[last], project().Route.Y[last]);
}

TEST_F(TraceTest, NothingToTraceWithoutAMap) {
  Load(MapFile(720, 576, Block(100, 100, 3, 3)));
  // One pixel narrower than the viewport's 720, so this image is refused, and the map loaded just
  // before is gone as well.
  Load(MapFile(719, 1000, {}, QStringLiteral("petite.bmp")));
  ASSERT_FALSE(project().HasMap());
  dialogs.messages.clear();
  // Queued only to prove that it stays: the size check at the end shows that neither button got as
  // far as the colour dialog.
  dialogs.colourAnswers.push_back(kBlue);
  form->calculiti->click();
  form->Button9->click();
  form->Onglet2->setCurrentIndex(1);
  // One message for each of the three attempts: the two trace buttons and the segment page, which
  // also falls back to page 0.
  EXPECT_EQ(dialogs.messages, QStringList(3, "Charger d'abord une image"));
  EXPECT_EQ(form->Onglet2->currentIndex(), 0);
  EXPECT_EQ(project().TraceState, tsIdle);
  EXPECT_EQ(dialogs.colourAnswers.size(), 1u);  // no colour was asked
}

// With the second image on display, both trace buttons must refuse and leave the window idle, even
// though a map is loaded.
TEST_F(TraceTest, TracingNeedsTheMapItself) {
  Load(MapFile(720, 576, Block(100, 100, 3, 3)));
  dialogs.openAnswers.push_back(MapFile(720, 576, {}, QStringLiteral("visu.bmp")));
  form->Button12->click();
  ASSERT_TRUE(form->Check->isChecked());
  dialogs.colourAnswers.push_back(kBlue);
  form->calculiti->click();
  form->Button9->click();
  EXPECT_EQ(dialogs.messages, QStringList(2, "Avec l'image de base SVP"));
  EXPECT_EQ(project().TraceState, tsIdle);
}

// Builds a route from three separate traces, then checks that the segment page lists them, shows
// the colour of the selected one and recolours that one alone.
TEST_F(TraceTest, SegmentPageListsAndRecoloursEachTrace) {
  std::vector<QPoint> red;
  for (const int left : {100, 200, 300})
    for (const QPoint& p : Block(left, 100, 5, 5)) red.push_back(p);
  Load(MapFile(720, 576, red));
  form->Onglet2->setCurrentIndex(1);  // an empty route lists nothing
  EXPECT_EQ(form->tronson->count(), 0);
  EXPECT_EQ(form->coultron->Colour(), clWindow);
  form->Onglet2->setCurrentIndex(0);

  Trace({102, 102}, kBlue);
  Trace({202, 102}, kGreen, true);
  Trace({302, 102}, kBlue, true);
  form->Onglet2->setCurrentIndex(1);
  ASSERT_EQ(form->tronson->count(), 3);
  EXPECT_EQ(form->tronson->itemText(0), "tronçon 0");
  EXPECT_EQ(form->tronson->itemText(1), "tronçon 1");
  EXPECT_EQ(form->tronson->itemText(2), "tronçon 2");
  EXPECT_EQ(project().SegmentCount, 3);
  EXPECT_EQ(form->tronson->currentIndex(), 0);
  EXPECT_EQ(form->coultron->Colour(), kBlue);

  form->tronson->setCurrentIndex(1);
  // QComboBox emits activated() only when the user picks an entry, not when setCurrentIndex() is
  // called, so the signal is sent by hand.
  emit form->tronson->activated(1);
  EXPECT_EQ(form->coultron->Colour(), kGreen);

  form->TL->setValue(form->TL->maximum());  // the whole route on screen
  const TColor orange = 0x000080FF;
  dialogs.colourAnswers.push_back(orange);
  form->Button8->click();
  EXPECT_EQ(form->coultron->Colour(), orange);
  EXPECT_EQ(project().RouteColour, orange);
  // Goes through the stored points as well as the screen pixels below: the middle trace turns
  // orange and its two neighbours stay blue.
  for (int i = 0; i <= project().Route.Last; ++i)
    EXPECT_EQ(project().Route.C[i], project().Route.S[i] == 1 ? orange : kBlue) << i;
  EXPECT_EQ(form->session.Surfaces().fond.Pixel(202, 102), orange);
  EXPECT_EQ(form->session.Surfaces().fond.Pixel(102, 102), kBlue);
  EXPECT_EQ(form->session.Surfaces().fond.Pixel(302, 102), kBlue);

  form->Onglet2->setCurrentIndex(2);
  // Moving on to another page drops the segment count, though the route itself still has its three
  // traces.
  EXPECT_EQ(project().SegmentCount, 0);
}

TEST_F(TraceTest, SmoothingSettingRecomputesTheSmoothedPath) {
  Load(MapFile(720, 576, Block(200, 200, 60, 8)));
  Trace({201, 204});
  // An independent project receives the same route and the new setting and is smoothed directly.
  // The window must reach the same values by itself when the setting changes.
  auto expected = std::make_unique<TProject>();
  expected->Route = project().Route;
  expected->Smoothing = 1;
  SmoothPath(*expected);
  form->estompe->setValue(1);
  EXPECT_EQ(project().Smoothing, 1);
  // Only the entries in use are compared; those past the route's count are not part of the path.
  const int count = project().Route.Count();
  EXPECT_TRUE(
      std::equal(expected->Smoothed.SX.begin(), expected->Smoothed.SX.begin() + count, project().Smoothed.SX.begin()));
  EXPECT_TRUE(
      std::equal(expected->Smoothed.SY.begin(), expected->Smoothed.SY.begin() + count, project().Smoothed.SY.begin()));
}

TEST_F(TraceTest, DemoRouteFromItsStartPixel) {
  Load(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  ASSERT_EQ(project().MapWidth, demo::kMapWidth);
  Trace({demo::kRouteStartX, demo::kRouteStartY});
  EXPECT_EQ(project().Route.Count(), demo::kRoutePixelCount);
  EXPECT_EQ(Distinct(Points()), size_t(demo::kRoutePixelCount));
  // Directly after the instruction, so no notice of a full route came between.
  EXPECT_EQ(dialogs.messages.value(1), kDone);
}

TEST_F(TraceTest, DemoWordInThreeStrokes) {
  Load(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  // The first stroke starts a new route and the others continue it; starting anew each time would
  // keep only the last stroke.
  for (int s = 0; s < demo::kWordStrokeCount; ++s)
    Trace({demo::kWordStrokes[s].startX, demo::kWordStrokes[s].startY}, kBlue, s > 0);
  ASSERT_EQ(project().Route.Count(), demo::kWordPixelCount);
  int first = 0;
  for (int s = 0; s < demo::kWordStrokeCount; ++s) {
    const int end = first + demo::kWordStrokes[s].pixelCount;
    // The strokes lie one after the other in the route, each as long as its pixel count, so first
    // and end bound one stroke's points.
    for (int i = first; i < end; ++i) ASSERT_EQ(project().Route.S[i], s) << i;
    first = end;
  }
  form->Onglet2->setCurrentIndex(1);
  EXPECT_EQ(form->tronson->count(), demo::kWordStrokeCount);
}

}  // namespace

namespace {

// Runs the same trace once for each row of the shared table of disturbances, with a button clicked
// while the trace is working.
class TraceDisturbed : public TraceTest, public ::testing::WithParamInterface<TDisturbance> {};

// The route from a quiet trace is the reference. A second trace with a click in the middle must
// give the same points in the same order.
TEST_P(TraceDisturbed, ClickDuringTheTraceChangesNothing) {
  const QString demo = QStringLiteral(VIALU_SAMPLES "/demo_map.bmp");
  Load(demo);
  Trace({demo::kRouteStartX, demo::kRouteStartY});
  const std::vector<QPoint> undisturbed = Points();
  ASSERT_EQ(int(undisturbed.size()), demo::kRoutePixelCount);

  Open();
  dialogs.messages.clear();
  Load(demo);
  // Queued after Load(), which needs its own answer first. They are there for a dialog that the
  // click might open, and must all be left over at the end.
  QueueDisturbingAnswers(dialogs, MapFile(1600, 1200, {}, QStringLiteral("autre.bmp")), exeDir.filePath("autre"));
  const TDisturbance& row = GetParam();
  // The click waits for 2000 points, so it falls well inside the trace.
  TClickDuringWork click(*form, row, [this] { return project().Route.Count() >= 2000; });
  Trace({demo::kRouteStartX, demo::kRouteStartY});
  // Without this, a click that never happened would pass as one that changed nothing.
  ASSERT_TRUE(click.clicked);
  EXPECT_FALSE(click.wasEnabled);
  EXPECT_TRUE(click.fermerEnabled);
  EXPECT_TRUE(click.stopEnabled);
  // Compared inside EXPECT_TRUE, so a failure prints the number of points and not two whole
  // routes.
  EXPECT_TRUE(Points() == undisturbed) << Points().size() << " points";
  EXPECT_EQ(dialogs.openAnswers.size(), 1u);  // no dialog opened
  EXPECT_EQ(dialogs.saveAnswers.size(), 1u);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(project().MapName, "demo_map.bmp");
  // The row names its button by a pointer to member, applied here to the current form: the button
  // held during the trace must be usable again.
  EXPECT_TRUE((form.get()->*row.button)->isEnabled());
  ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Clicks, TraceDisturbed, ::testing::ValuesIn(kDisturbances),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
