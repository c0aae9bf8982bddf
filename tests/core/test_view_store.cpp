// Scrolling a viewport over a larger store: what stays in view keeps its pixels, whoever
// holds an earlier picture keeps it unchanged, and a released surface owns its picture.
#include "render/view_store.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kWidth = 72, kHeight = 58;
constexpr TColor kWhite = 0x00FFFFFF;

// The map pixel's own value, so a pixel shows where it came from.
QRgb Code(int mapX, int mapY) { return 0xFF000000u | (quint32(mapX & 0xFFF) << 12) | quint32(mapY & 0xFFF); }

void ShowMapAt(TSurface& view, QPoint scroll) {
  for (int y = 0; y < view.Height(); ++y)
    for (int x = 0; x < view.Width(); ++x) view.Image().setPixel(x, y, Code(scroll.x() + x, scroll.y() + y));
}

// The pixels still in view after a scroll from `from` to `to` show the map where they are now.
int Misplaced(const TSurface& view, QPoint from, QPoint to) {
  int misplaced = 0;
  for (int y = 0; y < view.Height(); ++y)
    for (int x = 0; x < view.Width(); ++x) {
      const QPoint map = to + QPoint(x, y), before = map - from;
      const bool kept = before.x() >= 0 && before.x() < view.Width() && before.y() >= 0 && before.y() < view.Height();
      if (kept && view.Image().pixel(x, y) != Code(map.x(), map.y())) ++misplaced;
    }
  return misplaced;
}

struct TShiftCase {
  const char* name;
  QPoint step;
  int steps;
};

class ViewStoreShift : public ::testing::TestWithParam<TShiftCase> {};

TEST_P(ViewStoreShift, KeepsWhatStaysInView) {
  const TShiftCase& c = GetParam();
  TSurface view(kWidth, kHeight);
  TViewStore store;
  QPoint scroll(5000, 5000);
  ShowMapAt(view, scroll);
  for (int i = 0; i < c.steps; ++i) {
    store.Shift(view, c.step.x(), c.step.y());
    ASSERT_EQ(Misplaced(view, scroll, scroll + c.step), 0) << "step " << i;
    scroll += c.step;
    ShowMapAt(view, scroll);  // the uncovered strips drawn, as the caller does
  }
  store.Release();
  EXPECT_EQ(view.Image().bytesPerLine(), kWidth * 4) << "a picture of its own";
  EXPECT_EQ(Misplaced(view, scroll, scroll), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ViewStoreShift,
    ::testing::Values(TShiftCase{"Right", {10, 0}, 1}, TShiftCase{"Left", {-10, 0}, 1}, TShiftCase{"Down", {0, 10}, 1},
                      TShiftCase{"Up", {0, -10}, 1}, TShiftCase{"Diagonal", {7, -13}, 1},
                      TShiftCase{"AlmostTheWidth", {kWidth - 1, 0}, 3},
                      TShiftCase{"AlmostTheHeight", {0, 1 - kHeight}, 3},
                      // Far past the store's edge, round and round: the picture starts anew in its middle.
                      TShiftCase{"ManyStepsRight", {10, 0}, 40}, TShiftCase{"ManyStepsUpLeft", {-3, -4}, 60},
                      TShiftCase{"TheWholeWidth", {kWidth, 0}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewStore, AnEarlierPictureHeldElsewhereStaysAsItWas) {
  TSurface view(kWidth, kHeight);
  TViewStore store;
  ShowMapAt(view, {0, 0});
  store.Shift(view, 10, 0);
  ShowMapAt(view, {10, 0});
  std::vector<QImage> held;  // a presenter keeping each picture, and what each showed
  std::vector<QImage> shown;
  for (int i = 2; i < 30; ++i) {
    held.push_back(view.Image());
    shown.push_back(view.Image().copy());
    store.Shift(view, 10, 0);
    ShowMapAt(view, {10 * i, 0});
    view.SetPixel(0, 0, kWhite);
  }
  store.Release();
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i], shown[i]) << "picture " << i;
  EXPECT_EQ(Misplaced(view, {290, 0}, {290, 0}), 1);  // the white pixel only
}

TEST(ViewStore, ASurfaceGivenAnotherPictureIsLeftAlone) {
  TSurface view(kWidth, kHeight);
  TViewStore store;
  ShowMapAt(view, {0, 0});
  store.Shift(view, 0, 10);
  view.SetSize(30, 20);
  view.Fill(kWhite);
  store.Release();
  EXPECT_EQ(view.Width(), 30);
  EXPECT_EQ(view.Pixel(29, 19), kWhite);
  // Shifted again, it is taken over anew.
  ShowMapAt(view, {0, 0});
  store.Shift(view, 0, 10);
  EXPECT_EQ(Misplaced(view, {0, 0}, {0, 10}), 0);
}

}  // namespace
