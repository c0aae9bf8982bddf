// A click on the route of a JPEG map: the window proposes the tolerance measured around
// the click, traces again with it when the user agrees, and tells a short trace otherwise.
#include "tests/lossy_map.h"
#include "window_fixture.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

// TColor keeps blue in the high byte and red in the low one, so this is pure blue.
constexpr TColor kBlue = 0x00FF0000;

// The name becomes the suffix of the test's name; the flag is both the answer given to the
// question and the choice of expected outcome.
struct TProposalCase {
  const char* name;
  bool accepted;
};

class LossyTraceProposal : public WindowTest, public ::testing::WithParamInterface<TProposalCase> {};

TEST_P(LossyTraceProposal, AskedOnceAndAppliedOnlyWhenAccepted) {
  const QString map = exeDir.filePath("carte.jpg");
  ASSERT_TRUE(SaveLossyMap(TLossyMap{}, map));
  dialogs.openAnswers.push_back(map);
  form->Charger->click();
  // Drops whatever loading said, so that message 0 below is the instruction given by the click on
  // calculiti.
  dialogs.messages.clear();
  dialogs.yesNoAnswers.push_back(GetParam().accepted);
  dialogs.colourAnswers.push_back(kBlue);
  form->calculiti->click();
  Mouse(QEvent::MouseMove, RouteClick(), Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, RouteClick(), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, RouteClick(), Qt::LeftButton);

  // Stops the test here otherwise, since the next line reads element 0. Exactly one question also
  // shows that the second trace does not ask again.
  ASSERT_EQ(dialogs.questions.size(), 1);
  const QString& question = dialogs.questions[0];
  EXPECT_TRUE(question.startsWith("Le tracé n'a que ")) << question.toStdString();
  EXPECT_TRUE(question.contains("Tracer à nouveau avec la tolérance ")) << question.toStdString();
  const QStringList done = dialogs.messages.mid(1);  // after the instruction
  if (GetParam().accepted) {
    EXPECT_GT(project().Route.Count(), 1000);
    EXPECT_GT(project().ColourTolerance, 0);
    // The tolerance proposed must be the one stored. The space and the comma delimit the number: a
    // stored 4 would not match a question that says " 14,".
    EXPECT_TRUE(question.contains(QStringLiteral(" %1,").arg(project().ColourTolerance)));
    EXPECT_EQ(form->tolerance->value(), project().ColourTolerance);  // the box shows it, "Sauver" keeps it
    EXPECT_EQ(done, QStringList{"Terminé"});
  } else {
    // A refusal keeps the few points of the first trace and leaves the tolerance at 0.
    EXPECT_LT(project().Route.Count(), 20);
    EXPECT_EQ(project().ColourTolerance, 0);
    EXPECT_EQ(form->tolerance->value(), 0);
    ASSERT_EQ(done.size(), 2);
    EXPECT_TRUE(done[0].startsWith("Le tracé n'a que ")) << done[0].toStdString();
    EXPECT_TRUE(done[0].endsWith("Augmenter la tolérance, ou cliquer au milieu du trait.")) << done[0].toStdString();
    EXPECT_EQ(done[1], "Terminé");
  }
  EXPECT_EQ(project().TraceState, tsIdle);
}

INSTANTIATE_TEST_SUITE_P(Answers, LossyTraceProposal,
                         ::testing::Values(TProposalCase{"Accepted", true}, TProposalCase{"Refused", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tolerance that spills over the map: told, and the route is as before the click.
TEST_F(WindowTest, RunawayTraceIsToldAndTakesNothing) {
  // One colour everywhere, and PNG keeps it exactly, so no pixel differs from the clicked one and
  // nothing can bound the trace.
  QImage picture(800, 600, QImage::Format_RGB32);
  picture.fill(QColor(90, 160, 90));
  const QString map = exeDir.filePath("uni.png");
  ASSERT_TRUE(picture.save(map, "PNG"));
  dialogs.openAnswers.push_back(map);
  form->Charger->click();
  form->tolerance->setValue(12);
  dialogs.messages.clear();
  dialogs.colourAnswers.push_back(kBlue);
  form->calculiti->click();
  Mouse(QEvent::MouseMove, {300, 300}, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
  // Read after the press alone: both messages are there before any release of the button.
  EXPECT_EQ(dialogs.messages.mid(1),
            (QStringList{"Le tracé déborde du trait sur le fond de la carte. Baisser la tolérance, ou dessiner la "
                         "route dans une couleur que la carte n'a pas.",
                         "Terminé"}));
  EXPECT_EQ(project().Route.Count(), 0);
}

}  // namespace
