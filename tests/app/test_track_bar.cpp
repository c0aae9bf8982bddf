// The track bar with its tick marks kept as a picture paints exactly as Qt's own slider,
// also after its range, its ticks, its size or its state change between two paints.
#include "app/widgets.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct TBarRow {
  const char* name;
  Qt::Orientation orientation;
  QSize size;
  int maximum, position;
  QSlider::TickPosition ticks;
  // A change made after the first paint, to both bars; none for nullptr.
  std::function<void(QSlider&)> change;
};

void PrintTo(const TBarRow& row, std::ostream* out) { *out << row.name; }

void Configure(QSlider& bar, const TBarRow& row) {
  bar.setOrientation(row.orientation);
  bar.resize(row.size);
  bar.setRange(0, row.maximum);
  bar.setValue(row.position);
  bar.setTickInterval(1);
  bar.setTickPosition(row.ticks);
}

QImage Picture(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixels where the two bars' pictures differ (all of them when the sizes differ).
int Differences(QWidget& ours, QWidget& qt) {
  const QImage a = Picture(ours), b = Picture(qt);
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

class TrackBarPaint : public ::testing::TestWithParam<TBarRow> {};

TEST_P(TrackBarPaint, SameAsQtSlider) {
  const TBarRow& row = GetParam();
  QSlider qt;
  TTrackBar ours;
  Configure(qt, row);
  Configure(ours, row);
  ASSERT_EQ(Differences(ours, qt), 0);
  if (row.change) {
    row.change(qt);
    row.change(ours);
    EXPECT_EQ(Differences(ours, qt), 0);
  }
  // The handle moves over the kept ticks.
  qt.setValue(row.maximum / 3);
  ours.setValue(row.maximum / 3);
  EXPECT_EQ(Differences(ours, qt), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, TrackBarPaint,
    ::testing::Values(
        TBarRow{"TimelineOf1001Frames", Qt::Horizontal, {190, 33}, 1000, 500, QSlider::TicksAbove, nullptr},
        TBarRow{"TimelineAtItsStart", Qt::Horizontal, {190, 33}, 150, 0, QSlider::TicksAbove, nullptr},
        TBarRow{"TicksBelow", Qt::Horizontal, {120, 30}, 20, 7, QSlider::TicksBelow, nullptr},
        TBarRow{"Vertical", Qt::Vertical, {30, 120}, 50, 10, QSlider::TicksBelow, nullptr},
        TBarRow{"NoTicks", Qt::Horizontal, {120, 30}, 20, 7, QSlider::NoTicks, nullptr},
        TBarRow{"RangeChanges",
                Qt::Horizontal,
                {190, 33},
                150,
                20,
                QSlider::TicksAbove,
                [](QSlider& b) { b.setMaximum(40); }},
        TBarRow{
            "Resized", Qt::Horizontal, {190, 33}, 150, 20, QSlider::TicksAbove, [](QSlider& b) { b.resize(260, 33); }},
        TBarRow{"TicksMove",
                Qt::Horizontal,
                {190, 33},
                30,
                20,
                QSlider::TicksAbove,
                [](QSlider& b) { b.setTickPosition(QSlider::TicksBelow); }},
        TBarRow{"Disabled",
                Qt::Horizontal,
                {190, 33},
                30,
                20,
                QSlider::TicksAbove,
                [](QSlider& b) { b.setEnabled(false); }},
        TBarRow{"TickIntervalChanges",
                Qt::Horizontal,
                {190, 33},
                30,
                20,
                QSlider::TicksAbove,
                [](QSlider& b) { b.setTickInterval(5); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
