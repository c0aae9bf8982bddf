// The legend counter: its text in every mode and unit, the maximum field's rule, the
// 64-bit count, and the drawing with its shadow, checked on the pixels.
#include "model/errors.h"
#include "model/notation.h"
#include "render/composer.h"
#include "render/legend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// One row of the counter table: the settings put into a project, the progress in thousandths of
// the route, and the exact text expected. The maximum is kept as typed, because turning a bad
// entry into zero is part of what the rows check.
struct TLegendCase {
  const char* name;
  int mode, unit;
  const char* label;
  const char* typed;  // what the maximum field was given
  int progress;
  const char* text;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// output instead of a dump of the struct's bytes.
void PrintTo(const TLegendCase& row, std::ostream* os) { *os << row.name; }

// The trailing underscore keeps the fixture's name apart from the function LegendText, which the
// test body calls.
class LegendText_ : public ::testing::TestWithParam<TLegendCase> {};

TEST_P(LegendText_, CountsWithTheRoute) {
  const TLegendCase& c = GetParam();
  auto project = std::make_unique<TProject>();
  project->LegendMode = c.mode;
  project->LegendUnit = c.unit;
  project->LegendLabel = QString::fromUtf8(c.label);
  // The typed text passes through DigitsOrZero before it is stored, so the rows with 12a, a lone
  // minus sign or a leading blank reach LegendText as 0.
  project->LegendMaximum = DigitsOrZero(QString::fromUtf8(c.typed));
  EXPECT_EQ(LegendText(*project, c.progress), QString::fromUtf8(c.text));
}

// The count is maximum times progress divided by 1000, with the fraction dropped: 7 at 999 gives
// 6. In modes 1 to 4 it is a number of hundredths of a second, so 12345 is 123 seconds and 45
// hundredths, shown as 02:03:45, or as 03:45 where the minutes are left out. Hours are taken
// modulo 60: 21960000 is 61 hours and shows 01. The largest maximum is 5965 hours, 13 minutes and
// 56 seconds, hence 25:13:56. Maxima above 2147483 matter because their product with 1000 no
// longer fits 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Modes, LegendText_,
    ::testing::Values(TLegendCase{"KmsHalfWay", 0, 1, "", "120", 500, "Kms: 60"},
                      TLegendCase{"KmsAtStart", 0, 1, "", "120", 0, "Kms: 0"},
                      TLegendCase{"MilesHalfWay", 0, 2, "", "120", 500, "Miles: 60"},
                      TLegendCase{"NoUnit", 0, 0, "", "120", 500, "60"},
                      TLegendCase{"FreeLabelTruncates", 0, 3, "Jour", "7", 999, "Jour 6"},
                      TLegendCase{"EmptyFreeLabel", 0, 3, "", "7", 1000, " 7"},
                      TLegendCase{"AccentedLabel", 0, 3, "Étape", "3", 1000, "Étape 3"},
                      TLegendCase{"SecondsHundredths", 1, 0, "", "12345", 1000, "03:45"},
                      TLegendCase{"MinutesSecondsHundredths", 2, 0, "", "12345", 1000, "02:03:45"},
                      TLegendCase{"HoursMinutes", 3, 0, "", "2000000", 1000, "05:33"},
                      TLegendCase{"HoursMinutesSeconds", 4, 0, "", "2000000", 1000, "05:33:20"},
                      TLegendCase{"ClockHalfWay", 2, 0, "", "12345", 500, "01:01:72"},
                      TLegendCase{"HoursWrapAtSixty", 4, 0, "", "21960000", 1000, "01:00:00"},
                      TLegendCase{"ClockIgnoresUnit", 1, 1, "Jour", "100", 1000, "01:00"},
                      TLegendCase{"NoModeSelected", -1, 1, "", "120", 500, ""},
                      TLegendCase{"LetterInMaximumGivesZero", 0, 1, "", "12a", 1000, "Kms: 0"},
                      TLegendCase{"MinusSignGivesZero", 0, 1, "", "-", 1000, "Kms: 0"},
                      TLegendCase{"NegativeMaximumGivesZero", 0, 0, "", "-5", 1000, "0"},
                      TLegendCase{"EmptyMaximumGivesZero", 0, 0, "", "", 1000, "0"},
                      TLegendCase{"BlankInMaximumGivesZero", 0, 0, "", " 12", 1000, "0"},
                      TLegendCase{"MaximumPast2147483AtEnd", 0, 1, "", "3000000", 1000, "Kms: 3000000"},
                      TLegendCase{"LargestMaximumAtEnd", 0, 0, "", "2147483647", 1000, "2147483647"},
                      TLegendCase{"LargestMaximumNearEnd", 0, 0, "", "2147483647", 999, "2145336163"},
                      TLegendCase{"LargestMaximumAsClock", 4, 0, "", "2147483647", 1000, "25:13:56"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LegendMaximum, TooLargeToConvertIsOneConversionError) {
  auto project = std::make_unique<TProject>();
  // DigitsOrZero looks at the characters and not at the size, so a value one past the int limit is
  // stored intact and fails only when LegendText converts it.
  project->LegendMaximum = DigitsOrZero(QStringLiteral("2147483648"));
  EXPECT_EQ(project->LegendMaximum, QStringLiteral("2147483648")) << "digits stay as typed";
  try {
    LegendText(*project, 500);
    // Reached only if LegendText returns normally; FAIL records the failure and leaves the test.
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'2147483648' n'est pas une valeur entière correcte"));
  }
}

// TColor keeps red in its low byte, so the ink is red and the shade blue. Three distinct colours
// let a pixel be assigned to text, shadow or background by exact equality.
constexpr TColor kPaper = 0xFFFFFF, kInk = 0x0000FF, kShade = 0xFF0000;

// Sets let the shadow test compare whole shapes, whatever the order of scanning. The flag records
// a pixel of some fourth colour, such as antialiasing would leave at an edge.
struct TLegendPixels {
  std::set<std::pair<int, int>> ink, shade;
  bool otherColours = false;
};

// Each call starts from a fresh paper-coloured view, so nothing of an earlier drawing can remain.
// Progress 1000 makes the count equal the maximum. DrawLegend is called directly and LegendActive
// is not set here: that switch is tested through RenderFrame.
TLegendPixels Draw(const TProject& project) {
  TSurface view(kViewWidth, kViewHeight);
  view.Fill(kPaper);
  DrawLegend(project, view, 1000);
  TLegendPixels pixels;
  for (int y = 0; y < view.Height(); ++y)
    for (int x = 0; x < view.Width(); ++x) {
      const TColor c = view.Pixel(x, y);
      if (c == kInk) pixels.ink.insert({x, y});
      else if (c == kShade) pixels.shade.insert({x, y});
      else if (c != kPaper) pixels.otherColours = true;
    }
  return pixels;
}

struct TShadowCase {
  const char* name;
  int dx, dy;
};
void PrintTo(const TShadowCase& row, std::ostream* os) { *os << row.name; }

class LegendShadow : public ::testing::TestWithParam<TShadowCase> {};

// The shadow is the text itself, moved by the offsets and drawn first: wherever the text
// and its moved copy overlap, the text wins.
TEST_P(LegendShadow, IsTheTextMovedByTheOffsetsUnderTheText) {
  const TShadowCase& c = GetParam();
  auto project = std::make_unique<TProject>();
  project->LegendUnit = 1;
  project->LegendMaximum = QStringLiteral("120");
  // The position leaves room for the offsets of -6. A shadow cut off by the view's edge would lack
  // pixels that the computed set contains.
  project->LegendX = 40;
  project->LegendY = 30;
  project->LegendFont = TFont{QStringLiteral("DejaVu Sans"), -24, kInk, fsBold};
  project->ShadowColour = kShade;
  project->ShadowDX = c.dx;
  project->ShadowDY = c.dy;
  // The shadow's colour and offsets are already set here but ShadowActive is not, so an empty
  // shade set shows that they draw nothing by themselves.
  const TLegendPixels plain = Draw(*project);
  // Without enough ink the comparisons below could succeed on empty sets.
  ASSERT_GT(plain.ink.size(), 100u);
  EXPECT_TRUE(plain.shade.empty());

  project->ShadowActive = true;
  const TLegendPixels shadowed = Draw(*project);
  EXPECT_FALSE(shadowed.otherColours) << "text and shadow are crisp";
  EXPECT_EQ(shadowed.ink, plain.ink) << "the text is drawn over its shadow, unchanged";
  std::set<std::pair<int, int>> moved;
  // Each ink pixel is shifted, then dropped if it lands on ink, because the text covers it there.
  // With offsets 3, 3 an ink pixel at (50, 40) predicts shade at (53, 43) unless that is ink too.
  // With 0, 0 every shifted pixel lands on ink, so no shade may appear at all.
  for (const auto& [x, y] : plain.ink)
    if (!plain.ink.count({x + c.dx, y + c.dy})) moved.insert({x + c.dx, y + c.dy});
  EXPECT_EQ(shadowed.shade, moved);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LegendShadow,
                         ::testing::Values(TShadowCase{"ThreeRightThreeDown", 3, 3},
                                           TShadowCase{"SixLeftTwoDown", -6, 2}, TShadowCase{"SixRightSixUp", 6, -6},
                                           TShadowCase{"NoOffsetHidesIt", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TAccentCase {
  const char* name;
  TFont font;
};
void PrintTo(const TAccentCase& row, std::ostream* os) { *os << row.name; }

class LegendTop : public ::testing::TestWithParam<TAccentCase> {};

// The legend position is the text's top-left corner: an accented capital's accent starts
// there, not above it, in fonts whose ascent falls short of the accents too.
TEST_P(LegendTop, AccentedCapitalStartsAtThePosition) {
  auto project = std::make_unique<TProject>();
  project->LegendUnit = 3;
  project->LegendLabel = QStringLiteral("É");
  project->LegendX = 40;
  // The free rows above the position make an accent drawn too high visible as ink, where a
  // position at the view's top would clip it.
  project->LegendY = 100;
  project->LegendFont = GetParam().font;
  // The start-up font's row names no colour, and Draw recognises only kInk as text.
  project->LegendFont.colour = kInk;
  const TLegendPixels pixels = Draw(*project);
  ASSERT_FALSE(pixels.ink.empty());
  int top = kViewHeight;
  for (const auto& [x, y] : pixels.ink) top = std::min(top, y);
  EXPECT_GE(top, 100) << "ink above the legend's top";
  EXPECT_LE(top, 101);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, LegendTop,
    ::testing::Values(TAccentCase{"StartUpFont", TFont{}},
                      TAccentCase{"DejaVuSans22", TFont{QStringLiteral("DejaVu Sans"), -22, kInk, 0}},
                      TAccentCase{"LiberationSansBold16", TFont{QStringLiteral("Liberation Sans"), -16, kInk, fsBold}},
                      TAccentCase{"LiberationMono16", TFont{QStringLiteral("Liberation Mono"), -16, kInk, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The composer draws the legend over the route, and only while the legend is on.
TEST(LegendInFrame, DrawnOverTheRouteWhileActive) {
  auto project = std::make_unique<TProject>();
  TSurfaces surfaces;
  surfaces.Image1.SetSize(kViewWidth, kViewHeight);
  surfaces.Image1.Fill(kPaper);
  // The route runs along row 40 in the shade colour and the legend starts at row 28, so the digits
  // straddle the route and ink can come only from them.
  for (int x = 0; x < 300; ++x) project->Route.Append(x, 40, kShade, 0);
  project->LegendMaximum = QStringLiteral("888");
  project->LegendX = 10;
  project->LegendY = 28;
  project->LegendFont = TFont{QStringLiteral("DejaVu Sans"), -30, kInk, 0};
  RenderFrame(*project, surfaces, 1000);
  // The copy must be taken now, because the next RenderFrame draws into the same surface.
  const QImage routeOnly = surfaces.fond.Image().copy();

  project->LegendActive = true;
  RenderFrame(*project, surfaces, 1000);
  int inkOnRoute = 0, inkElsewhere = 0;
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) {
      if (surfaces.fond.Pixel(x, y) != kInk) {
        // Away from the ink, the frame must equal the one without the legend. ASSERT stops at the
        // first difference instead of reporting every pixel.
        ASSERT_EQ(surfaces.fond.Image().pixel(x, y), routeOnly.pixel(x, y)) << x << "," << y;
        continue;
      }
      (y == 40 ? inkOnRoute : inkElsewhere)++;
    }
  EXPECT_GT(inkOnRoute, 0) << "the digits cross the route's row and cover it";
  EXPECT_GT(inkElsewhere, 0);
}

}  // namespace
