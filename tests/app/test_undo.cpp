// Undo and redo: every action that changes the work is one step back and forth, taken
// through the window's controls and keys, and the viewport shows the state restored.
#include "work_fixture.h"

#include "session/paramfile.h"
#include "timeline/keyframes.h"

#include <QRadioButton>
#include <functional>

namespace {

// Every test starts from the same two states: the map alone, kept in `untraced`, and the road
// traced on it. One Undo therefore has the trace to take back. The window is activated before
// that, since Undo() and Redo() are real key presses sent to the control that has the focus.
struct UndoTest : WorkTest {
  TProjectState untraced;
  void SetUp() override {
    WorkTest::SetUp();
    Load();
    Activate();
    untraced = Work();
    Trace(kRoad);
    form->TL->setValue(75);  // half the route drawn: a change of the film shows
  }
  // Route.Last is the index of the last point, not a count, so the loop includes it; a Last below
  // zero gives an empty list.
  std::vector<QPoint> Points() {
    std::vector<QPoint> points;
    for (int i = 0; i <= project().Route.Last; ++i) points.push_back({project().Route.X[i], project().Route.Y[i]});
    return points;
  }
  // The viewport shows the frame the project makes now, the key frame list and the
  // duration its key frames and film.
  void ExpectWindowShowsTheWork() {
    // Viewport() returns a reference to the session's own image, so its pixels are copied before
    // Redraw() paints there. Compared through the reference alone, the image would be held against
    // itself and a stale picture would pass.
    const QImage shown = Viewport().copy();
    form->session.Redraw();
    EXPECT_TRUE(shown == Viewport());
    QStringList listed;
    for (int k = 0; k < form->Icle->count(); ++k) listed << form->Icle->item(k)->text();
    EXPECT_EQ(listed, KeyFrameLabels(project().Keys));
    EXPECT_EQ(form->NbI->text(), QString::number(project().TotalFrames));
  }
};

// A check box or radio button answers clicks on its indicator and text only, and may be laid out
// much wider than they are. Clicking the centre, QTest's default, could miss; this clicks 6 pixels
// from the left at half height, so (6, 10) for a button 20 high.
void ClickIndicator(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

TEST_F(UndoTest, WrongClickUndoneBringsTheRouteBackPointForPoint) {
  const std::vector<QPoint> road = Points();
  // The painted road is 851 by 3 pixels, 2553 in all, and the patch further down 3 by 3, hence 9
  // points. The two routes cannot be mistaken for one another.
  ASSERT_GT(road.size(), 2000u);
  const QImage roadShown = Viewport().copy();
  Trace(kPatch);  // "Vialume", then a click on the grass
  const std::vector<QPoint> patch = Points();
  ASSERT_EQ(patch.size(), 9u);

  Undo();
  EXPECT_EQ(Points(), road);
  // The picture was taken with the slider at 75, so the road has to come back half drawn, as it
  // was.
  EXPECT_TRUE(Viewport() == roadShown);
  Redo();
  EXPECT_EQ(Points(), patch);
  // Goes back once more so that Ctrl+Y, the second redo key, has a step to redo.
  Undo();
  Press(QKeySequence(QStringLiteral("Ctrl+Y")));
  EXPECT_EQ(Points(), patch);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A wrong trace shows as soon as it ends (the new route whole, nothing of the old), and so
// does each state undo and redo bring back: the viewport is read before any event is
// processed.
TEST_F(UndoTest, ViewportShowsEachStateAsItsCallReturns) {
  form->TL->setValue(form->TL->maximum());  // the whole route drawn, as a trace shows it
  Trace(kPatch);
  ExpectWindowShowsTheWork();
  form->TL->setValue(75);
  Undo();
  ExpectWindowShowsTheWork();
  Redo();
  ExpectWindowShowsTheWork();
}

TEST_F(UndoTest, KeysDoNothingWhileATraceOrPlaybackRuns) {
  const TProjectState road = Work();
  // The keys pressed while the trace's messages show, and "Terminé" shows while it still runs.
  dialogs.onMessage = [this](const QString&) { Undo(); };
  Trace(kPatch);
  dialogs.onMessage = nullptr;
  const TProjectState patch = Work();
  // Had an Undo pressed during the messages taken the new trace away, the work would be the road
  // again.
  EXPECT_FALSE(patch == road);

  form->TL->setValue(0);
  form->Joue->click();
  // Without playback really running, the refused Undo below would prove nothing.
  ASSERT_TRUE(form->Timer1.isActive());
  Undo();
  EXPECT_TRUE(Work() == patch);
  form->stop->click();
  // The same key works once playback has stopped, and a single press reaches the road: the trace
  // left one step.
  Undo();
  EXPECT_TRUE(Work() == road);
}

// The drag sets 122 values: 1 to 120, then 0, then 60. They must merge into one step; a step for
// each would push the trace out of the history, and the second Undo could not reach `untraced`.
TEST_F(UndoTest, ASliderDraggedIsOneStepAndKeepsTheWorkBeforeIt) {
  const TProjectState road = Work();
  for (int x = 1; x <= 120; ++x) form->Xt->setValue(x);  // more steps than the history holds
  form->Xt->setValue(0);
  form->Xt->setValue(60);
  Undo();
  EXPECT_TRUE(Work() == road);
  // The slider itself has to follow the project back, not only the stored setting.
  EXPECT_EQ(TSettingValue(form->Xt->value()), road.Setting("legend.x"));
  Undo();
  EXPECT_TRUE(Work() == untraced);
  Redo();
  Redo();
  // The first Redo brings back the trace, the second the drag, at its final value and not one
  // passed on the way.
  EXPECT_EQ(project().LegendX, 60);
}

TEST_F(UndoTest, KeysUndoTheWorkEvenInATextFieldThatHasAnUndoOfItsOwn) {
  // Both tab pages are brought forward first, because a hidden field cannot take the keyboard
  // focus.
  form->Onglet2->setCurrentWidget(form->tab12);
  form->PageControl1->setCurrentWidget(form->TabSheet1);
  form->Lkm->setFocus();
  QTest::keyClicks(form->Lkm, QStringLiteral("5"));
  const TProjectState typed = Work();
  ClickIndicator(form->okombre);
  // The click on the check box may take the focus. Press() sends keys to the focused control, so
  // the field must have it again for its own undo to compete.
  form->Lkm->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form->Lkm);
  Undo();  // the shadow goes, what was typed stays
  EXPECT_TRUE(Work() == typed);
  EXPECT_EQ(TSettingValue(form->Lkm->text()), typed.Setting("legend.maximum"));
}

// `name` also ends the test's name, so it must be unique and hold only letters, digits or
// underscores. `act` must change the work, or the test stops at its first assertion.
struct TUndoCase {
  const char* name;
  std::function<void(UndoTest&)> prepare;  // before the action, not undone
  std::function<void(UndoTest&)> act;
};
// GoogleTest finds this by its name and argument type, and prints the row's name instead of its
// raw bytes.
void PrintTo(const TUndoCase& row, std::ostream* os) { *os << row.name; }

struct UndoEach : UndoTest, ::testing::WithParamInterface<TUndoCase> {};

TEST_P(UndoEach, UndoesToTheWorkItReplacedAndRedoesIt) {
  if (GetParam().prepare) GetParam().prepare(*this);
  const TProjectState before = Work();
  GetParam().act(*this);
  const TProjectState after = Work();
  ASSERT_FALSE(after == before);
  // A step back and forth in the history, not a new change (a text field's own undo).
  const int step = form->history->stack.index();
  Undo();
  EXPECT_TRUE(Work() == before);
  EXPECT_EQ(form->history->stack.index(), step - 1);
  ExpectWindowShowsTheWork();
  Redo();
  EXPECT_TRUE(Work() == after);
  EXPECT_EQ(form->history->stack.index(), step);
  ExpectWindowShowsTheWork();
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

void Nothing(UndoTest&) {}

INSTANTIATE_TEST_SUITE_P(
    Actions, UndoEach,
    ::testing::Values(TUndoCase{"Trace", Nothing, [](UndoTest& t) { t.Trace(t.kPatch); }},
                      TUndoCase{"SuiteStroke", Nothing, [](UndoTest& t) { t.Trace(t.kPatch, true); }},
                      TUndoCase{"KeyFrameCreated", Nothing,
                                [](UndoTest& t) {
                                  // Moving the slider and clicking the button must add up to one
                                  // step, as a single Undo has to reach the work before both.
                                  t.form->Ascl->setValue(200);
                                  t.form->creerIC->click();
                                }},
                      TUndoCase{"KeyFrameMoved", Nothing,
                                [](UndoTest& t) {
                                  t.form->Icle->setCurrentRow(0);
                                  t.form->Ascl->setValue(150);
                                  t.form->creerIC->click();
                                }},
                      TUndoCase{"KeyFrameRemoved",
                                [](UndoTest& t) {
                                  // The key frame to remove is made in `prepare`, so undoing the
                                  // removal must bring it back and not go on to undo its creation.
                                  t.form->Ascl->setValue(200);
                                  t.form->creerIC->click();
                                },
                                [](UndoTest& t) {
                                  t.form->Icle->setCurrentRow(1);
                                  t.form->SupIC->click();
                                }},
                      TUndoCase{"Duration", Nothing, [](UndoTest& t) { t.form->Button4->click(); }},
                      TUndoCase{"FrameRate", Nothing,
                                [](UndoTest& t) {
                                  // Picks an entry other than the current one, 1 when at 0 and
                                  // otherwise 0, so the rate does change.
                                  const int other = t.form->Cips->currentIndex() == 0 ? 1 : 0;
                                  t.form->Cips->setCurrentIndex(other);
                                  // Qt emits activated() only for a user's choice, not for
                                  // setCurrentIndex(), so the signal is sent by hand.
                                  emit t.form->Cips->activated(other);
                                }},
                      TUndoCase{"SegmentColour", [](UndoTest& t) { t.form->Onglet2->setCurrentIndex(1); },
                                [](UndoTest& t) {
                                  // The answer is queued before the click, during which the colour
                                  // is asked for. Green differs from the blue given to Trace(), so
                                  // the segment changes.
                                  t.dialogs.colourAnswers.push_back(t.kGrass);
                                  t.form->Button8->click();
                                }},
                      TUndoCase{"Legend", Nothing, [](UndoTest& t) { ClickIndicator(t.form->montre); }},
                      TUndoCase{"LegendUnit", Nothing, [](UndoTest& t) { ClickIndicator(t.form->km); }},
                      TUndoCase{"LegendPlace", Nothing, [](UndoTest& t) { t.form->Xt->setValue(300); }},
                      TUndoCase{"FreeLabel", [](UndoTest& t) { ClickIndicator(t.form->Autre); },
                                [](UndoTest& t) { QTest::keyClicks(t.form->txtautre, QStringLiteral("J")); }},
                      TUndoCase{"Shadow", Nothing, [](UndoTest& t) { ClickIndicator(t.form->okombre); }},
                      TUndoCase{"ShadowColour", Nothing,
                                [](UndoTest& t) {
                                  t.dialogs.colourAnswers.push_back(t.kGrass);
                                  t.form->Button15->click();
                                }},
                      TUndoCase{"EndCap", Nothing, [](UndoTest& t) { ClickIndicator(t.form->CheckBox1); }},
                      TUndoCase{"EndCapColour", Nothing,
                                [](UndoTest& t) {
                                  t.dialogs.colourAnswers.push_back(t.kGrass);
                                  t.form->Button14->click();
                                }},
                      TUndoCase{"Magnifier",
                                [](UndoTest& t) {
                                  // The picture is loaded beforehand, which leaves the click on
                                  // the box as the only step under test.
                                  t.dialogs.openAnswers.push_back(
                                      WriteBmp(t.exeDir.path(), "loupe.bmp", PlacePicture(120, 120)));
                                  t.form->Button16->click();
                                },
                                [](UndoTest& t) { ClickIndicator(t.form->Okloupe); }},
                      TUndoCase{"Smoothing", Nothing, [](UndoTest& t) { t.form->estompe->setValue(3); }},
                      TUndoCase{"FollowCamera", Nothing,
                                [](UndoTest& t) {
                                  t.dialogs.yesNoAnswers.push_back(true);
                                  t.form->suivreIC->click();
                                }},
                      TUndoCase{"ParameterFileRead",
                                [](UndoTest& t) {
                                  // Works on a copy, so the window's project stays untouched until
                                  // the file is read.
                                  auto other = std::make_unique<TProject>(t.project());
                                  other->TotalFrames = 250;
                                  for (int i = other->Route.Count(); i < 100; ++i) other->Route.Append(i, 1, 0, 0);
                                  other->LegendActive = true;
                                  ResetKeyFrames(*other);
                                  BuildFrameTable(*other);
                                  // Saved where Load(true) is offered it, beside the map; reading
                                  // it replaces the work, and one Undo must restore all of it.
                                  SaveParamFile(*other, t.ParamPath());
                                },
                                [](UndoTest& t) { t.Load(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
