// The frame composer: which route points a progress draws, in which colour, where,
// and that the rest of the viewport is the map region under the scroll.
#include "model/errors.h"
#include "render/composer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor kRouteColour = 0x0000FF, kCapColour = 0x00FF00;

// Map pixels never equal a route colour (their blue byte is 0x40).
TColor MapColour(int x, int y) { return 0x400000 | TColor((y & 0xFF) << 8) | TColor(x & 0xFF); }

// Each test starts with a fresh project and a map whose pixels encode the low eight bits of their
// x and y, so a frame cut from the wrong place differs from the expected one unless it is off by a
// multiple of 256.
class ComposerTest : public ::testing::Test {
protected:
  void SetUp() override {
    surfaces.Image1.SetSize(1000, 800);
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 1000; ++x) surfaces.Image1.SetPixel(x, y, MapColour(x, y));
    project->EndCapColour = kCapColour;
  }

  // A route of `count` points on a diagonal, and a stale point after it that must never show.
  void MakeRoute(int count) {
    for (int i = 0; i < count; ++i) project->Route.Append(50 + 2 * i, 100 + i, kRouteColour, 0);
    project->Route.Append(600, 50, kRouteColour, 0);
    // Last is the index of the last point, so stepping it back drops the extra point from the
    // route but leaves its coordinates in the arrays. MakeRoute(101) ends with Last at 100 and the
    // stale point readable at index 101; MakeRoute(0) leaves it at index 0.
    --project->Route.Last;
  }

  TColor ShownAt(int mapX, int mapY) const {
    return surfaces.fond.Pixel(mapX - project->ScrollX, mapY - project->ScrollY);
  }
  TColor ShownAtPoint(int i) const { return ShownAt(project->Route.X[i], project->Route.Y[i]); }

  // The viewport as the map region alone would show it.
  QImage MapRegion() const {
    return surfaces.Image1.Image().copy(project->ScrollX, project->ScrollY, kViewWidth, kViewHeight);
  }

  std::unique_ptr<TProject> project = std::make_unique<TProject>();
  TSurfaces surfaces;
};

struct TProgressCase {
  const char* name;
  int progress;
  bool capActive;
  const char* capLength;
  // For the 101-point route this is progress * 100 / 1000, truncated and held at 100: 999 gives
  // 99, 2000 gives 100.
  int lastDrawn;  // b
  // Equals lastDrawn - capLength + 1, no lower than 0: 50 - 30 + 1 = 21, while a length of 80
  // colours the route from point 0. The value 999 lies past every index tested.
  int firstCap;   // first point in the end-cap colour; past lastDrawn when none
};
void PrintTo(const TProgressCase& row, std::ostream* os) { *os << row.name; }

class ComposerProgress : public ComposerTest, public ::testing::WithParamInterface<TProgressCase> {};

TEST_P(ComposerProgress, DrawsPointsUpToProgressWithEndCap) {
  const TProgressCase& c = GetParam();
  MakeRoute(101);
  project->EndCapActive = c.capActive;
  project->EndCapLength = QString::fromLatin1(c.capLength);
  RenderFrame(*project, surfaces, c.progress);
  for (int i = 0; i <= 101; ++i) {
    const TColor expected = i > c.lastDrawn   ? MapColour(project->Route.X[i], project->Route.Y[i])
                            : i >= c.firstCap ? kCapColour
                                              : kRouteColour;
    ASSERT_EQ(ShownAtPoint(i), expected) << "point " << i;
  }
}

// The cap disappears at exactly 1000 but not beyond: 2000 draws the same 101 points with the cap
// from 100 - 30 + 1 = 71.
INSTANTIATE_TEST_SUITE_P(Route101, ComposerProgress,
                         ::testing::Values(TProgressCase{"HalfWay", 500, false, "30", 50, 999},
                                           TProgressCase{"HalfWayEndCap30", 500, true, "30", 50, 21},
                                           TProgressCase{"EndCapLength0", 500, true, "0", 50, 999},
                                           TProgressCase{"EndCapLongerThanDrawn", 500, true, "80", 50, 0},
                                           TProgressCase{"EndCapLengthEqualsDrawn", 500, true, "51", 50, 0},
                                           TProgressCase{"EndHidesEndCap", 1000, true, "30", 100, 999},
                                           TProgressCase{"StartDrawsPointZero", 0, false, "30", 0, 999},
                                           TProgressCase{"StartWithEndCap", 0, true, "1", 0, 0},
                                           TProgressCase{"DivisionTruncates", 999, false, "30", 99, 999},
                                           TProgressCase{"BeyondEndStopsAtLastPoint", 2000, true, "30", 100, 71}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposerTest, EndCapLengthMustBeAnInteger) {
  MakeRoute(101);
  project->EndCapActive = true;
  // The second character is the letter O, so the text is not a number.
  project->EndCapLength = QStringLiteral("3O");
  EXPECT_THROW(RenderFrame(*project, surfaces, 500), EConvertError);
  EXPECT_NO_THROW(RenderFrame(*project, surfaces, 1000)) << "the length is not read at the end";
  project->EndCapActive = false;
  EXPECT_NO_THROW(RenderFrame(*project, surfaces, 500));
}

TEST_F(ComposerTest, EmptyRouteDrawsOnlyTheMap) {
  MakeRoute(0);
  project->ScrollX = 37;
  project->ScrollY = 21;
  project->EndCapActive = true;
  // This is not a number either, so the frame can only be composed if an empty route leaves the
  // length unread.
  project->EndCapLength = QStringLiteral("pas lu");
  RenderFrame(*project, surfaces, 500);
  // The stale point at (600, 50) would fall at (563, 29) in the frame, so drawing it would break
  // the equality.
  EXPECT_EQ(surfaces.fond.Image(), MapRegion());
}

// Points just outside each edge of the viewport would land on the neighbouring row if they wrapped.
TEST_F(ComposerTest, DropsPointsOutsideViewportWithoutWrapping) {
  project->ScrollX = 100;
  project->ScrollY = 150;
  const int left = 100, top = 150, right = left + kViewWidth, bottom = top + kViewHeight;
  // In a frame stored row after row and written without a bounds check, (left - 1, top) would fall
  // just before the first pixel, (right, bottom - 1) just after the last, and the point a whole
  // width too far on the last column of the next row.
  const std::pair<int, int> outside[] = {{left - 1, 300}, {left - 1, top}, {right, 300}, {right, bottom - 1},
                                         {400, top - 1},  {400, bottom},   {5, 5},       {right - 1 + kViewWidth, 300}};
  for (const auto& [x, y] : outside) project->Route.Append(x, y, kRouteColour, 0);
  project->Route.Append(left, top, kRouteColour, 0);
  project->Route.Append(right - 1, bottom - 1, kRouteColour, 0);
  RenderFrame(*project, surfaces, 1000);

  // Comparing whole images checks both that the two corner points are drawn and that none of the
  // eight outside points left a pixel anywhere.
  QImage expected = MapRegion();
  expected.setPixel(0, 0, ColorToRgb(kRouteColour));
  expected.setPixel(kViewWidth - 1, kViewHeight - 1, ColorToRgb(kRouteColour));
  EXPECT_EQ(surfaces.fond.Image(), expected);
}

// Colours change along the route (segments), system colours included.
TEST_F(ComposerTest, EachPointInItsOwnColour) {
  const TColor colours[] = {0x0000FF, 0x0000FF, 0xFF0000, 0x0000FF, clWindow, clWindow, 0x00FF00, 0xFF0000};
  int i = 0;
  for (TColor c : colours) project->Route.Append(300 + i, 300, c, i), ++i;
  RenderFrame(*project, surfaces, 1000);
  // clWindow names a system colour while the frame holds real RGB values, so the expected colour
  // takes the same conversion before it is compared.
  for (i = 0; i < int(std::size(colours)); ++i)
    EXPECT_EQ(ShownAtPoint(i), RgbToColor(ColorToRgb(colours[i]))) << "point " << i;
}

TEST_F(ComposerTest, PresentsFinishedFrameOnce) {
  MakeRoute(11);
  int presented = 0;
  TColor lastPointWhenShown = clNone;
  // Reads the frame at the moment it is presented: had it been shown before the route was drawn,
  // point 10 would still have the map's colour.
  surfaces.fond.SetPresenter([&](const TSurface&) {
    ++presented;
    lastPointWhenShown = ShownAtPoint(10);
  });
  RenderFrame(*project, surfaces, 1000);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(lastPointWhenShown, kRouteColour);
}

}  // namespace
