// The name a step of the history goes by: what it changed, the route before the camera
// before the settings; settings the user changes together share a name, and a step of
// settings of different names is "réglages".
#include "session/film_settings.h"
#include "session/project_state.h"
#include "timeline/keyframes.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

// One kind of change and the name expected for it. The text number and the French wording are
// checked separately, so a row must give both.
struct TStepCase {
  const char* name;
  std::function<void(TProject&)> change;
  int text;  // the name's text number
  const char* french;
};
// googletest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes. It must stay in the namespace of TStepCase.
void PrintTo(const TStepCase& row, std::ostream* os) { *os << row.name; }

struct StepName : ::testing::TestWithParam<TStepCase> {};

// The name comes from comparing two snapshots, not from recording the edits, so the order in which
// a row makes its changes has no effect on it.
TEST_P(StepName, SaysWhatTheStepChanged) {
  auto p = std::make_unique<TProject>();
  for (int i = 0; i < 3; ++i) p->Route.Append(10 + i, 20, 0x000000FF, 0);
  ResetKeyFrames(*p);
  // Taken after the route and key frames are set up; otherwise they would count as part of the
  // step and hide the change under test.
  const TProjectState before = TProjectState::Of(*p);
  GetParam().change(*p);
  const TProjectState after = TProjectState::Of(*p, &before);
  // A row that sets a value the project already has leaves no step to name, so the values used by
  // the rows must differ from the starting ones.
  ASSERT_FALSE(after == before);
  const TReasonText name = after.StepNameFrom(before);
  EXPECT_EQ(name.text, GetParam().text);
  EXPECT_STREQ(name.french, GetParam().french);
}

// Carries on the three points of the setup, whose x runs 10, 11, 12.
void MoreRoute(TProject& p) { p.Route.Append(13, 20, 0x000000FF, 0); }
void MoveKeyFrame(TProject& p) { p.Keys.X[0] = 50; }
void MoveLegend(TProject& p) { p.LegendX = 40; }
void Shadow(TProject& p) { p.ShadowActive = true; }
void FollowTolerance(TProject& p) { p.ColourTolerance = 12; }

INSTANTIATE_TEST_SUITE_P(
    Changes, StepName,
    ::testing::Values(TStepCase{"Route", MoreRoute, 700, "tracé"},
                      TStepCase{"RouteBeforeTheRest",
                                [](TProject& p) {
                                  // All three kinds change at once and the route's 700 wins over
                                  // the key frames' 701 and the legend's 709.
                                  MoreRoute(p);
                                  MoveKeyFrame(p);
                                  MoveLegend(p);
                                },
                                700, "tracé"},
                      TStepCase{"KeyFrame", MoveKeyFrame, 701, "images clés"},
                      TStepCase{"KeyFrameBeforeSettings",
                                [](TProject& p) {
                                  MoveKeyFrame(p);
                                  Shadow(p);
                                },
                                701, "images clés"},
                      TStepCase{"OneSetting", MoveLegend, 709, "position de la légende"},
                      TStepCase{"TwoRowsOfOneName",
                                [](TProject& p) {
                                  // Two settings change, but both are named 709, so the step keeps
                                  // that name instead of becoming 702.
                                  p.LegendY = 30;
                                  MoveLegend(p);
                                },
                                709, "position de la légende"},
                      TStepCase{"TwoNames",
                                [](TProject& p) {
                                  MoveLegend(p);
                                  Shadow(p);
                                },
                                702, "réglages"},
                      // The font dialog's answer: the counter font's rows and the legend's own font.
                      TStepCase{"Font",
                                [](TProject& p) {
                                  // Name and height are set before the copy, so the legend's font
                                  // receives both. All the changed rows share 707.
                                  p.CounterFont.name = QStringLiteral("DejaVu Serif");
                                  p.CounterFont.height = -20;
                                  p.LegendFont = p.CounterFont;
                                },
                                707, "police de la légende"},
                      TStepCase{"LegendFontAlone", [](TProject& p) { p.LegendFont.height = -30; }, 707,
                                "police de la légende"},
                      TStepCase{"FrameRate", [](TProject& p) { p.FramesPerSecond = 10; }, 703, "cadence"},
                      TStepCase{"LastRow", FollowTolerance, 723, "tolérance"},
                      TStepCase{"FrameRateAndARow",
                                [](TProject& p) {
                                  // 703 and 723 are different names, so the frame rate gives way
                                  // to the general 702 just as any other setting does.
                                  p.FramesPerSecond = 10;
                                  FollowTolerance(p);
                                },
                                702, "réglages"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every setting undo keeps has a name, and a text number says one French text.
TEST(StepNames, EveryKeptSettingHasOne) {
  // Filled beforehand with the names the other tests expect for 700 to 703, so a setting that
  // reuses one of these numbers with other words fails.
  std::map<int, std::string> french{{700, "tracé"}, {701, "images clés"}, {702, "réglages"}, {703, "cadence"}};
  for (const TFilmSetting& s : FilmSettings()) {
    if (!s.undone) continue;
    // Must stop the test: building or comparing a std::string from a null pointer below is
    // undefined.
    ASSERT_NE(s.stepName.french, nullptr) << s.name;
    EXPECT_GE(s.stepName.text, 700) << s.name;
    EXPECT_LE(s.stepName.text, 759) << s.name;
    // emplace inserts only when the number is new; otherwise `known` points at the earlier entry.
    // When LegendX and LegendY both give 709, the second is compared with the first one's wording.
    const auto [known, added] = french.emplace(s.stepName.text, s.stepName.french);
    EXPECT_EQ(known->second, s.stepName.french) << s.name;
  }
}

}  // namespace
