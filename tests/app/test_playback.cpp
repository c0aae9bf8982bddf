/*
 * Drives the window through its own controls and checks that the labels, the project, the frame
 * table and the pixels drawn stay in step. With 25 frames per second and a film of 06:00, 150
 * frames, as the starting point, the tests change the length, the rate, the key frames or the
 * position. Durations read "ss:ii", whole seconds then frames, so the same text stands for a
 * different total at another rate. Playback needs a running event loop for its timer to tick, so
 * most tests click and check without one, and a few run it on purpose.
 */
#include "map_files.h"
#include "window_fixture.h"

#include "model/notation.h"
#include "timeline/duration.h"

#include "export/codec_options.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace {

// Indexed by list entry: entry 0 is 10 frames per second, entry 5 is 25 and entry 6 is 30. The
// order must match the list's, since tests pick by index and look up the expected rate here.
constexpr int kFrameRatesShown[] = {10, 12, 15, 20, 24, 25, 30};

struct PlayTest : WindowTest {
  // What a parameter file does: a total frame count without the duration buttons.
  void SetDuration(int total) {
    // The session changes first, because the two calls after it bring the labels and the key frame
    // list in line with the new film.
    form->session.SetDuration(total);
    form->RefreshDuration();
    form->ShowKeyFrames();
  }
  // As the drop-down list does when the user picks an entry.
  void PickFrameRate(int index) {
    form->Cips->setCurrentIndex(index);
    // Setting the index from code does not emit activated(), the signal Qt keeps for a user's
    // choice, so it is emitted by hand. Without it the project would keep its old rate.
    emit form->Cips->activated(index);
  }
  void LoadMap(int width, int height) {
    // The file name is queued before the click, which asks for it at once. The picture's colours
    // encode their own coordinates, so a pixel on screen tells which part of the map is shown.
    dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), QStringLiteral("carte.bmp"), PlacePicture(width, height)));
    form->Charger->click();
    // A fatal assertion in a helper leaves only the helper; the calling test still runs on.
    ASSERT_TRUE(project().HasMap());
  }
  // Records a key frame at frame t with the viewport scrolled to (x, y), as the user does.
  void KeyFrameAt(int t, int x, int y) {
    // The timeline moves first because moving it scrolls the viewport to the frame table's camera,
    // which would overwrite x and y. At a frame that already has a key frame, such as the last
    // one, the click modifies it instead of adding another.
    form->TL->setValue(t);
    form->Ascl->setValue(x);
    form->Asch->setValue(y);
    form->creerIC->click();
  }
  QStringList KeyLabels() {
    QStringList labels;
    for (int k = 0; k < form->Icle->count(); ++k) labels << form->Icle->item(k)->text();
    return labels;
  }
  // Runs the window's event loop until playback stops on its own.
  void PlayToTheEnd() {
    // The loop lets Timer1 tick, while a second timer looks every 5 ms whether it has stopped. If
    // playback never ends, the 30 s shot quits the loop and the caller's check that Timer1 is
    // inactive fails instead of hanging. Tying that shot to the loop cancels it when the loop is
    // destroyed.
    QEventLoop loop;
    QTimer stopped;
    QObject::connect(&stopped, &QTimer::timeout, &loop, [&] {
      if (!form->Timer1.isActive()) loop.quit();
    });
    stopped.start(5);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a safety net, not a measure
    form->Joue->click();
    loop.exec();
  }
  TColor Shown(int x, int y) { return form->session.Surfaces().fond.Pixel(x, y); }
  // Colours repeat every 256 pixels: MapPixel(491, 312) has red 235 and green 56. Blue stays 0, so
  // a route point coloured 0x00FF0000 cannot be mistaken for the map.
  static TColor MapPixel(int x, int y) { return RgbToColor(qRgb(x & 0xFF, y & 0xFF, 0)); }
};

struct DurationRow {
  const char* name;
  int framesPerSecond;  // set without the list; 0 keeps 25
  int startTotal;       // 0 keeps 06:00
  // A pointer to member, since the table is built before any window exists; the test applies it to
  // its own form.
  QPushButton* TForm1::*button;
  const char* duration;
  int total;
};

struct DurationButtons : PlayTest, ::testing::WithParamInterface<DurationRow> {};

TEST_P(DurationButtons, StepTheFilmAndItsEndKeyFrame) {
  const DurationRow& r = GetParam();
  // The length is set while the rate is still 25. The rate is then written straight into the
  // project, so the label keeps "06:00" and the total 150 until the button is clicked.
  if (r.startTotal) SetDuration(r.startTotal);
  if (r.framesPerSecond) project().FramesPerSecond = r.framesPerSecond;
  (form.get()->*r.button)->click();
  // The step starts from the duration shown, not from the old total: "06:00" plus a second at 10
  // per second is 7 * 10 = 70 frames, where 150 + 10 would give 160.
  EXPECT_EQ(form->Dmax->text(), r.duration);
  EXPECT_EQ(form->NbI->text(), QString::number(r.total));
  EXPECT_EQ(project().TotalFrames, r.total);
  EXPECT_EQ(form->TL->maximum(), r.total);
  EXPECT_EQ(KeyLabels().last(), r.duration);
  EXPECT_EQ(project().Keys.T[project().Keys.Count - 1], r.total);
  EXPECT_EQ(project().Frames.Last, r.total);
  // Frames run from 0 to the total inclusive, hence one entry more than the total.
  EXPECT_EQ(form->ListBox1.size(), r.total + 1);
  // Progress is counted in thousandths and must reach 1000 on the last frame, whatever the length,
  // so that the film ends with the route complete.
  EXPECT_EQ(project().Frames.FP[r.total], 1000);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The limits are 1 and 1000 frames. A second less than 10 frames would fall below zero and gives
// 1, "00:01"; a second more than 990 would be 1015 and gives 1000, "40:00". One frame less than
// 150 is 5 * 25 + 24, "05:24".
INSTANTIATE_TEST_SUITE_P(
    Clicks, DurationButtons,
    ::testing::Values(DurationRow{"SecondMore", 0, 0, &TForm1::Button4, "07:00", 175},
                      DurationRow{"SecondLess", 0, 0, &TForm1::Button5, "05:00", 125},
                      DurationRow{"FrameMore", 0, 0, &TForm1::Button6, "06:01", 151},
                      DurationRow{"FrameLess", 0, 0, &TForm1::Button7, "05:24", 149},
                      DurationRow{"SecondLessFromTenFrames", 0, 10, &TForm1::Button5, "00:01", 1},
                      DurationRow{"FrameLessFromOneFrame", 0, 1, &TForm1::Button7, "00:01", 1},
                      DurationRow{"SecondMoreAtARateSetWithoutTheList", 10, 0, &TForm1::Button4, "07:00", 70},
                      DurationRow{"SecondLessAtARateSetWithoutTheList", 10, 0, &TForm1::Button5, "05:00", 50},
                      DurationRow{"SecondMoreStopsAt1000", 0, 990, &TForm1::Button4, "40:00", 1000},
                      DurationRow{"FrameMoreAt1000", 0, 1000, &TForm1::Button6, "40:00", 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// The first click already meets the limit, 995 + 25 being 1020. The clicks beyond it must leave
// nothing behind, so a single step back gives 999.
TEST_F(PlayTest, IncreaseButtonsStopAt1000) {
  SetDuration(995);
  for (int i = 0; i < 3; ++i) form->Button4->click();
  for (int i = 0; i < 3; ++i) form->Button6->click();
  EXPECT_EQ(project().TotalFrames, 1000);
  EXPECT_EQ(form->TL->maximum(), 1000);
  EXPECT_EQ(project().Frames.Last, 1000);
  form->Button7->click();
  EXPECT_EQ(form->NbI->text(), "999");
}

// The position was 150, a frame the shortened film no longer has, so the timeline has to come back
// to the new end.
TEST_F(PlayTest, ShorteningPastThePositionMovesTheTimeline) {
  form->dern->click();
  form->Button7->click();
  EXPECT_EQ(form->TL->value(), 149);
  EXPECT_EQ(form->Wtl->text(), "05:24");
}

TEST_F(PlayTest, FrameRateKeepsTheDurationAndResetsTheKeyFrames) {
  KeyFrameAt(50, 0, 0);
  KeyFrameAt(100, 0, 0);
  ASSERT_EQ(KeyLabels(), QStringList({"00:00", "02:00", "04:00", "06:00"}));

  form->Cips->setCurrentIndex(0);  // the program's own selection changes nothing
  EXPECT_EQ(project().FramesPerSecond, 25);
  EXPECT_EQ(project().Keys.Count, 4);

  // The duration is kept, so the total follows the rate: 6 * 10 = 60 frames. The two middle key
  // frames go, and the position, last at frame 100, must be brought within the new film.
  PickFrameRate(0);
  EXPECT_EQ(project().FramesPerSecond, 10);
  EXPECT_EQ(form->Dmax->text(), "06:00");
  EXPECT_EQ(form->NbI->text(), "60");
  EXPECT_EQ(form->TL->maximum(), 60);
  EXPECT_EQ(KeyLabels(), QStringList({"00:00", "06:00"}));
  EXPECT_EQ(project().Keys.T[1], 60);
  EXPECT_EQ(project().Frames.Last, 60);
  EXPECT_LE(form->TL->value(), 60);

  form->Button4->click();
  EXPECT_EQ(form->NbI->text(), "70");

  // From "07:00", 7 * 30 = 210.
  PickFrameRate(6);
  EXPECT_EQ(form->NbI->text(), "210");
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlayTest, FrameRateChangeKeepsTheFilmWithinTheTable) {
  SetDuration(1000);
  ASSERT_EQ(form->Dmax->text(), "40:00");
  // 40:00 at 30 per second would need 1200 frames. The total is held at 1000, so here the duration
  // gives way: 33 * 30 + 10 = 1000, "33:10".
  PickFrameRate(6);
  EXPECT_EQ(project().TotalFrames, 1000);
  EXPECT_EQ(form->Dmax->text(), "33:10");
  EXPECT_EQ(project().Frames.Last, 1000);
  EXPECT_EQ(KeyLabels().last(), "33:10");
}

// 1000 frames at 10 per second are 100 s, which "ss:ii" would show as "00:00": the next
// duration button would read 0 and collapse the film, dropping its key frames.
struct TenFpsRow {
  const char* name;
  int startTotal;
  QPushButton* TForm1::*button;
  int clicks;
  const char* duration;
  int total;
};

struct TenFramesASecond : PlayTest, ::testing::WithParamInterface<TenFpsRow> {};

TEST_P(TenFramesASecond, KeepEveryTotalTheDurationCanShow) {
  const TenFpsRow& r = GetParam();
  // The rate is picked before the key frame is recorded, because a change of rate resets the key
  // frames.
  PickFrameRate(0);
  ASSERT_EQ(project().FramesPerSecond, 10);
  SetDuration(r.startTotal);
  // Frame 50 is "05:00" at this rate. Its survival through the clicks shows that the film was
  // resized and not collapsed and rebuilt.
  KeyFrameAt(50, 30, 20);
  for (int i = 0; i < r.clicks; ++i) (form.get()->*r.button)->click();
  EXPECT_EQ(form->Dmax->text(), r.duration);
  EXPECT_EQ(project().TotalFrames, r.total);
  // The label must parse back to the total it came from, since the next duration button starts
  // from that text.
  EXPECT_EQ(ParseFrameTime(form->Dmax->text(), 10), project().TotalFrames);
  EXPECT_EQ(KeyLabels(), QStringList({"00:00", "05:00", r.duration}));
  EXPECT_EQ(project().Frames.Last, r.total);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// From 60 frames, 93 clicks of a second reach 990 and the next stops at 999, "99:09", instead of
// 1000; the remaining clicks change nothing.
INSTANTIATE_TEST_SUITE_P(Clicks, TenFramesASecond,
                         ::testing::Values(TenFpsRow{"SecondsMoreStopShortOf100Seconds", 60, &TForm1::Button4, 100,
                                                     "99:09", 999},
                                           TenFpsRow{"FramesMoreStopAt999", 990, &TForm1::Button6, 20, "99:09", 999},
                                           TenFpsRow{"SecondLessFrom999", 999, &TForm1::Button5, 1, "98:09", 989},
                                           TenFpsRow{"FrameLessFrom999", 999, &TForm1::Button7, 1, "99:08", 998}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, RateChangeFromTheLongestFilmAtTenKeepsItsLength) {
  PickFrameRate(0);
  for (int i = 0; i < 100; ++i) form->Button4->click();
  ASSERT_EQ(form->Dmax->text(), "99:09");
  // 99 * 12 + 9 = 1197 is cut to 1000, which reads 83 * 12 + 4, "83:04".
  PickFrameRate(1);  // 99:09 at 12 per second is past the frame table
  EXPECT_EQ(project().TotalFrames, 1000);
  EXPECT_EQ(form->Dmax->text(), "83:04");
  // Both fields of the label are carried over as they stand, so "83:04" becomes 83 * 10 + 4 = 834
  // frames; the length lost to the limit does not return.
  PickFrameRate(0);
  EXPECT_EQ(project().TotalFrames, 834);
  EXPECT_EQ(form->Dmax->text(), "83:04");
  EXPECT_EQ(KeyLabels(), QStringList({"00:00", "83:04"}));
}

TEST_F(PlayTest, FirstAndLastKeyFramesNeverShareALabelAtTen) {
  PickFrameRate(0);
  for (int i = 0; i < 94; ++i) form->Button4->click();  // 94 seconds more than 06:00: the longest film
  // At 1000 frames both ends would read "00:00" and could not be told apart by their labels.
  ASSERT_NE(project().Keys.Label[0], project().Keys.Label[project().Keys.Count - 1]);
  form->Debut->click();
  ASSERT_EQ(form->creerIC->text(), "Modifier");
  EXPECT_EQ(form->Icle->currentRow(), 0);
  form->Ascl->setValue(40);
  form->creerIC->click();  // modifies the key frame at frame 0, not the end
  EXPECT_EQ(project().Keys.X[0], 40);
  EXPECT_EQ(project().Keys.X[project().Keys.Count - 1], 0);
  // Modifying a key frame must also rebuild the frame table, which is what the camera follows.
  EXPECT_EQ(project().Frames.FX[0], 40);
}

struct SameRateRow {
  const char* name;
  int rateInEffect;  // as a parameter file may leave it, whatever the list shows
  int picked;        // entry picked in the list
  bool resets;
};

struct PickingARate : PlayTest, ::testing::WithParamInterface<SameRateRow> {};

TEST_P(PickingARate, ResetsTheKeyFramesOnlyForARealChange) {
  const SameRateRow& r = GetParam();
  KeyFrameAt(50, 30, 20);
  // Written directly, so the list goes on showing 25 while another rate is in effect.
  project().FramesPerSecond = r.rateInEffect;
  form->TL->setValue(50);
  PickFrameRate(r.picked);
  // A reset leaves only the first and last key frames; otherwise the one at frame 50 remains as
  // the third.
  EXPECT_EQ(project().Keys.Count, r.resets ? 2 : 3);
  EXPECT_EQ(form->Icle->count(), r.resets ? 2 : 3);
  EXPECT_EQ(project().Frames.FX[50], r.resets ? 0 : 30);
  EXPECT_EQ(project().FramesPerSecond, kFrameRatesShown[r.picked]);
}

// What counts is the rate in effect, not the entry shown. With 10 in effect and 25 shown, picking
// 10 resets nothing, while picking the 25 already displayed is a real change.
INSTANTIATE_TEST_SUITE_P(Entries, PickingARate,
                         ::testing::Values(SameRateRow{"TheRateShownAgain", 25, 5, false},
                                           SameRateRow{"TheRateInEffectThoughAnotherIsShown", 10, 0, false},
                                           SameRateRow{"TheRateShownWhenAnotherIsInEffect", 10, 5, true},
                                           SameRateRow{"AnotherRate", 25, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, FrameRateListTakesNoTypedText) {
  form->show();
  form->Cips->setFocus();
  // No entry starts with these digits, so the keyboard search of a plain list finds nothing,
  // whereas an editable one would accept the text and show a rate that is not in effect.
  QTest::keyClicks(form->Cips, QStringLiteral("50"));
  EXPECT_GE(form->Cips->findText(form->Cips->currentText()), 0) << form->Cips->currentText().toStdString();
  EXPECT_EQ(FrameRateOfEntry(form->Cips->currentText()), project().FramesPerSecond);
  EXPECT_EQ(project().FramesPerSecond, 25);
  // Picking from the keyboard is still a pick: the rate and the list agree.
  QTest::keyClick(form->Cips, Qt::Key_Down);
  EXPECT_EQ(form->Cips->currentText(), "30 images/secondes");
  EXPECT_EQ(project().FramesPerSecond, 30);
  EXPECT_EQ(form->NbI->text(), "180");
}

TEST_F(PlayTest, WheelOverTheFrameRateListKeepsTheKeyFrames) {
  KeyFrameAt(50, 30, 20);
  form->show();
  const QPointF at(20, 10);
  // An angle of -120 is one notch towards the user, which on an ordinary combo box selects the
  // next entry. Here that would be 30 frames per second, and the change would drop the key frame
  // at 50.
  QWheelEvent wheel(at, form->Cips->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->Cips, &wheel);
  EXPECT_EQ(form->Cips->currentIndex(), 5);
  EXPECT_EQ(project().FramesPerSecond, 25);
  EXPECT_EQ(project().Keys.Count, 3);
}

TEST_F(PlayTest, TimerIntervalFollowsTheFrameRate) {
  // Whole milliseconds, 1000 divided by the rate and rounded down: 1000 / 12 gives 83 and 1000 /
  // 24 gives 41.
  const int intervals[] = {100, 83, 66, 50, 41, 40, 33};
  for (int i = 0; i < 7; ++i) {
    PickFrameRate(i);
    form->Joue->click();
    EXPECT_EQ(form->Timer1.interval(), intervals[i]) << form->Cips->currentText().toStdString();
    EXPECT_TRUE(form->Timer1.isActive());
    // Qt's default coarse timer may drift by up to 5 percent of the interval, enough to disturb
    // the pace of a film.
    EXPECT_EQ(form->Timer1.timerType(), Qt::PreciseTimer);
    form->stop->click();
    EXPECT_FALSE(form->Timer1.isActive());
  }
  // A frame rate that a parameter file set, while the list still shows 25.
  PickFrameRate(5);
  // The interval must come from the project's rate at the moment of the click, not from the list.
  project().FramesPerSecond = 12;
  form->Joue->click();
  EXPECT_EQ(form->Timer1.interval(), 83);
}

struct NavigationRow {
  const char* name;
  int start;
  QPushButton* TForm1::*button;
  int expected;
};

struct Navigation : PlayTest, ::testing::WithParamInterface<NavigationRow> {};

TEST_P(Navigation, StopsPlaybackAndStaysOnTheTimeline) {
  const NavigationRow& r = GetParam();
  form->TL->setValue(r.start);
  // No event loop runs between this click and the next, so no tick can move the timeline and the
  // expected frame is exact.
  form->Joue->click();
  (form.get()->*r.button)->click();
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(form->TL->value(), r.expected);
  EXPECT_EQ(project().Position, r.expected);
  EXPECT_EQ(form->Wtl->text(), FormatFrameTime(r.expected, 25));
}

INSTANTIATE_TEST_SUITE_P(Buttons, Navigation,
                         ::testing::Values(NavigationRow{"PreviousAtZeroStays", 0, &TForm1::pred, 0},
                                           NavigationRow{"Previous", 10, &TForm1::pred, 9},
                                           NavigationRow{"NextAtTheEndStays", 150, &TForm1::suiv, 150},
                                           NavigationRow{"Next", 10, &TForm1::suiv, 11},
                                           NavigationRow{"First", 75, &TForm1::Debut, 0},
                                           NavigationRow{"Last", 3, &TForm1::dern, 150},
                                           NavigationRow{"Stop", 10, &TForm1::stop, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, PlayingFromTheLastFrameStopsAtTheFirstTick) {
  form->dern->click();
  form->Joue->click();
  // Connecting the spy after the start loses nothing, as the timer can fire only once wait() runs
  // the event loop.
  QSignalSpy ticks(&form->Timer1, &QTimer::timeout);
  ASSERT_TRUE(ticks.wait(5000));
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(form->TL->value(), 150);
  EXPECT_EQ(form->Wtl->text(), "06:00");
}

TEST_F(PlayTest, TimelineScrollsToTheFrameTableAndRedraws) {
  LoadMap(1600, 1200);
  // 101 route points along the top row of the viewport at frame 75.
  for (int i = 0; i <= 100; ++i) project().Route.Append(440 + i, 312, 0x00FF0000, 0);
  // Frame 150 is the film's end, so this modifies the last key frame. 880 and 624 are the furthest
  // scroll of a 720 by 576 viewport over this map: 1600 - 720 and 1200 - 576.
  KeyFrameAt(150, 880, 624);
  ASSERT_EQ(project().Keys.X[1], 880);

  form->TL->setValue(75);
  EXPECT_EQ(form->Ascl->value(), 440);
  EXPECT_EQ(form->Asch->value(), 312);
  EXPECT_EQ(project().ScrollX, 440);
  EXPECT_EQ(project().ScrollY, 312);
  EXPECT_EQ(Shown(0, 0), 0x00FF0000u);  // progress 500: points 0 to 50
  EXPECT_EQ(Shown(50, 0), 0x00FF0000u);
  // Progress 500 of 1000 draws the route up to its point 50, at map column 490, so viewport column
  // 51, map column 491, is bare map.
  EXPECT_EQ(Shown(51, 0), MapPixel(491, 312));
  EXPECT_EQ(Shown(719, 575), MapPixel(1159, 887));

  // Scrolling by hand in a pause shows another region at the same progress...
  form->Ascl->setValue(100);
  EXPECT_EQ(Shown(0, 0), MapPixel(100, 312));
  // The first route point is at map column 440, now 440 - 100 = 340 columns into the viewport.
  EXPECT_EQ(Shown(340, 0), 0x00FF0000u);
  // ...and the next timeline change brings the camera back to the frame table.
  form->suiv->click();
  // Frame 76 of 150 gives 880 * 76 / 150 = 445.87 and 624 * 76 / 150 = 316.16, both cut to whole
  // pixels.
  EXPECT_EQ(form->Ascl->value(), 445);
  EXPECT_EQ(form->Asch->value(), 316);
  EXPECT_EQ(Shown(0, 0), MapPixel(445, 316));

  form->Icle->setCurrentRow(0);
  // Selecting a row from code does not emit itemClicked(), so the click is signalled by hand.
  emit form->Icle->itemClicked(form->Icle->item(0));
  EXPECT_EQ(form->TL->value(), 0);
  EXPECT_EQ(Shown(0, 0), MapPixel(0, 0));
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlayTest, CameraFollowsTheFrameTableDuringPlayback) {
  LoadMap(1600, 1200);
  // Five seconds less leave 25 frames and five frames less leave 20, a film short enough to play
  // in real time.
  for (int i = 0; i < 5; ++i) form->Button5->click();
  for (int i = 0; i < 5; ++i) form->Button7->click();
  ASSERT_EQ(project().TotalFrames, 20);
  KeyFrameAt(10, 300, 100);
  KeyFrameAt(20, 880, 624);
  form->Debut->click();
  ASSERT_EQ(KeyLabels(), QStringList({"00:00", "00:10", "00:20"}));
  // Frame 15 is halfway between the key frames at 10 and 20: (300 + 880) / 2 = 590 and (100 + 624)
  // / 2 = 362.
  ASSERT_EQ(project().Frames.FX[15], 590);
  ASSERT_EQ(project().Frames.FY[15], 362);

  struct Shot {
    int position, x, y;
    TColor corner;
  };
  std::vector<Shot> shots;
  // The presenter notes the position, the scroll and a pixel at the moment a picture is handed
  // over, so a picture shown between the horizontal and the vertical scroll would be caught. It
  // still calls Present() so that the widget goes on being updated.
  form->session.Viewport().SetPresenter([&](const TSurface& s) {
    shots.push_back({project().Position, project().ScrollX, project().ScrollY, s.Pixel(0, 0)});
    form->fond->Present();
  });
  PlayToTheEnd();

  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(form->TL->value(), 20);
  ASSERT_FALSE(shots.empty());
  int lastPosition = 0;
  for (const Shot& s : shots) {
    // Every picture shown is a whole frame: its camera is the frame table's, in both directions.
    EXPECT_EQ(s.x, project().Frames.FX[s.position]) << "frame " << s.position;
    EXPECT_EQ(s.y, project().Frames.FY[s.position]) << "frame " << s.position;
    EXPECT_EQ(s.corner, MapPixel(s.x, s.y)) << "frame " << s.position;
    // The same frame may be presented more than once, but the position may neither go back nor
    // advance by more than one.
    EXPECT_GE(s.position, lastPosition);
    EXPECT_LE(s.position, lastPosition + 1) << "a frame was skipped";
    lastPosition = s.position;
  }
  EXPECT_EQ(lastPosition, 20);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlayTest, FrameThatCannotBeDrawnStopsPlaybackWithOneError) {
  project().Route.Append(10, 10, 0x00FF0000, 0);
  // The length is read as a number only when the end cap is drawn, so "abc" makes the first step
  // of playback fail.
  project().EndCapActive = true;
  project().EndCapLength = QStringLiteral("abc");
  PlayToTheEnd();
  EXPECT_FALSE(form->Timer1.isActive());
  // Exactly one error: playback must stop at the first failure, not report it again at each tick.
  EXPECT_EQ(dialogs.errors, QStringList({"'abc' n'est pas une valeur entière correcte."}));
  EXPECT_EQ(form->TL->value(), 1);  // the step reached stays
}

}  // namespace

namespace {

// Each way a trace or an export begins, with playback running. The timer must be off
// before the work reads the timeline or the viewport; `armed` rows then click the map.
struct TWorkStart {
  const char* name;
  QPushButton* TForm1::*button;
  // True where the button only prepares the trace and a click on the map then runs it.
  bool armsTrace;
};
// Found by GoogleTest through argument lookup, so a failure prints the row's name instead of the
// bytes of the struct.
void PrintTo(const TWorkStart& row, std::ostream* os) { *os << row.name; }

class PlaybackBeforeWork : public PlayTest, public ::testing::WithParamInterface<TWorkStart> {};

TEST_P(PlaybackBeforeWork, TimerStopsFirst) {
  LoadMap(720, 576);
  const TWorkStart& row = GetParam();
  // Answers are queued alike for all rows, whichever of the dialogs a button opens.
  dialogs.colourAnswers.push_back(0x00FF0000);
  dialogs.saveAnswers.push_back(exeDir.filePath("film"));
  dialogs.codecAnswer = [](TCodecOptions& options, int) {
    options.encoder = QStringLiteral("rawvideo");
    return true;
  };
  // Starts as true so that the test also fails if no message appears and the timer's state is
  // never sampled.
  bool activeDuringWork = true;
  dialogs.onMessage = [&](const QString&) { activeDuringWork = form->Timer1.isActive(); };
  form->Joue->click();
  ASSERT_TRUE(form->Timer1.isActive());
  (form.get()->*row.button)->click();
  EXPECT_FALSE(activeDuringWork);
  EXPECT_FALSE(form->Timer1.isActive());
  if (!row.armsTrace) return;
  // Playback started again while armed stops when the click starts the trace.
  form->Joue->click();
  // Set back to true, or the value left by the first click would hide a trace that showed no
  // message.
  activeDuringWork = true;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), form->fond->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent() delivers the press synchronously, so the trace and its closing message are done
  // when it returns.
  QApplication::sendEvent(form->fond, &press);
  EXPECT_EQ(dialogs.messages.last(), "Terminé");
  EXPECT_FALSE(activeDuringWork);
  EXPECT_FALSE(form->Timer1.isActive());
}

INSTANTIATE_TEST_SUITE_P(Starts, PlaybackBeforeWork,
                         ::testing::Values(TWorkStart{"Vialume", &TForm1::calculiti, true},
                                           TWorkStart{"Suite", &TForm1::Button9, true},
                                           TWorkStart{"Bmp", &TForm1::Button3, false},
                                           TWorkStart{"BmpS", &TForm1::Suite, false},
                                           TWorkStart{"Avi", &TForm1::Button11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
