/*
 * Starts the main window through its fixture and checks what a user meets first: the texts and
 * values at start, the language file, key-frame editing, the error, about and version boxes, and
 * the ways to close. The tests act on the form's own controls and then compare the widgets with
 * the project data behind them. Dialogs are scripted, so errors, messages and questions pile up in
 * lists that a test can count. Calling Open() again stands for a second start in the same folder,
 * which is how the language file's survival and its damage are tested.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

// The figures hang together: 150 frames at 25 per second last 6 seconds, hence "06:00" for the
// length and for the second key frame. FP runs from 0 to 1000 over the film and drops fractions:
// frame 1 gives 1000 / 150 = 6.67, kept as 6. Frames 0 to 150 are both included, which makes 151
// entries in the list.
TEST_F(WindowTest, StartUpState) {
  EXPECT_EQ(form->windowTitle(), "Vialume V1.60");
  EXPECT_EQ(form->NbI->text(), "150");
  EXPECT_EQ(form->Dmax->text(), "06:00");
  EXPECT_EQ(form->Wtl->text(), "00:00");
  EXPECT_EQ(form->TL->minimum(), 0);
  EXPECT_EQ(form->TL->maximum(), 150);
  EXPECT_EQ(form->TL->value(), 0);
  ASSERT_EQ(form->Icle->count(), 2);
  EXPECT_EQ(form->Icle->item(0)->text(), "00:00");
  EXPECT_EQ(form->Icle->item(1)->text(), "06:00");
  EXPECT_EQ(form->Icle->currentRow(), 0);
  EXPECT_EQ(form->creerIC->text(), "Modifier");
  EXPECT_FALSE(form->SupIC->isEnabled());
  EXPECT_FALSE(project().KeyCreateMode);
  EXPECT_EQ(project().FramesPerSecond, 25);
  EXPECT_EQ(project().Frames.Last, 150);
  EXPECT_EQ(project().Frames.FP[1], 6);
  EXPECT_EQ(project().Frames.FP[75], 500);
  EXPECT_EQ(project().Frames.FP[150], 1000);
  EXPECT_EQ(form->ListBox1.size(), 151);
  EXPECT_EQ(project().TraceState, tsIdle);
  EXPECT_FALSE(project().TraceRequested);
  EXPECT_EQ(project().Route.Last, -1);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(form->Onglet2->currentIndex(), 0);
  EXPECT_EQ(form->Onglet2->tabText(0), "Fichier");
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  ASSERT_EQ(form->langue->count(), 1);
  EXPECT_EQ(form->langue->currentText(), "Français");
  ASSERT_EQ(form->Cips->count(), 7);
  EXPECT_EQ(form->Cips->itemText(0), "10 images/secondes");
  EXPECT_EQ(form->Cips->currentText(), "25 images/secondes");
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The first start has already written "2"; another value is put in its place so that a second
// start rewriting the file would show. The file is opened without text mode, so the "\r\n" is
// compared byte for byte.
TEST_F(WindowTest, LanguageIniIsCreatedOnceAndKept) {
  QFile ini(exeDir.path() + "/langue.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), "2\r\n");
  ini.close();
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write("4\r\n");
  ini.close();
  Open();
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), "4\r\n");
  EXPECT_EQ(project().LanguageColumn, 0);  // no language table: French
}

// The bad word must cost one error box and no more: the frame rate's choice and the 150 frames,
// checked last, show that the start went on after the error.
TEST_F(WindowTest, DamagedLanguageIniIsReportedAndStartUpCompletes) {
  QFile ini(exeDir.path() + "/langue.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write("deux\r\n");
  ini.close();
  Open();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(dialogs.errors[0], "'deux' n'est pas une valeur entière correcte.");
  EXPECT_EQ(form->Cips->currentIndex(), 5);
  EXPECT_EQ(project().Frames.Last, 150);
}

// Both lists are sorted, so the order in which the widgets are found doesn't matter. A tooltip
// added to or removed from the window has to be matched here by its object name.
TEST_F(WindowTest, TooltipsOnlyWhereTheWindowHasThem) {
  QStringList withTips;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) withTips << w->objectName();
  withTips.sort();
  QStringList expected{"Button1",   "Button12", "Button9", "Charger", "Cips",   "Label11", "Label3",
                       "Label4",    "Label5",   "Label6",  "Label7",  "Label8", "Suite",   "calculiti",
                       "suivreIC",    // the follow camera's button says what it does
                       "tolerance",   // and the tracer's tolerance what it is for,
                       "dureefilm"};  // the film's length over what it spreads
  expected.sort();
  EXPECT_EQ(withTips, expected);
}

TEST_F(WindowTest, CreateModifyDeleteKeyFrames) {
  form->TL->setValue(50);
  EXPECT_EQ(form->Wtl->text(), "02:00");
  EXPECT_EQ(form->creerIC->text(), "Créer");
  EXPECT_FALSE(form->SupIC->isEnabled());
  form->Ascl->setValue(40);
  form->Asch->setValue(20);
  form->creerIC->click();
  ASSERT_EQ(form->Icle->count(), 3);
  EXPECT_EQ(form->Icle->item(1)->text(), "02:00");
  EXPECT_EQ(form->Icle->currentRow(), 1);
  EXPECT_EQ(form->creerIC->text(), "Modifier");
  EXPECT_TRUE(form->SupIC->isEnabled());
  EXPECT_EQ(project().Frames.FX[50], 40);
  // Frame 25 is halfway between the key frames at 0 (value 0) and 50 (value 40), so it gets 20.
  EXPECT_EQ(project().Frames.FX[25], 20);

  // Pressing again modifies the same key frame instead of creating another.
  form->Ascl->setValue(80);
  form->creerIC->click();
  EXPECT_EQ(project().Keys.Count, 3);
  EXPECT_EQ(project().Keys.X[1], 80);
  EXPECT_EQ(project().Frames.FX[50], 80);

  // The timeline stays on frame 50, which no longer has a key frame: the button offers to create
  // again, and the value there falls back to the 0 held by both neighbours.
  form->SupIC->click();
  EXPECT_EQ(project().Keys.Count, 2);
  EXPECT_EQ(form->Icle->count(), 2);
  EXPECT_EQ(form->creerIC->text(), "Créer");
  EXPECT_TRUE(form->creerIC->isEnabled());
  EXPECT_FALSE(form->SupIC->isEnabled());
  EXPECT_EQ(project().Frames.FX[50], 0);
}

TEST_F(WindowTest, KeyFrameClickMovesTheTimeline) {
  form->TL->setValue(100);
  form->creerIC->click();
  form->TL->setValue(0);
  QListWidget* list = form->Icle;
  // The rectangle is in the viewport's coordinates, which is why the click below goes to the
  // viewport and not to the list itself.
  const QRect r = list->visualItemRect(list->item(1));
  form->show();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(form->TL->value(), 100);
  EXPECT_EQ(form->Wtl->text(), "04:00");
  EXPECT_EQ(form->Icle->currentRow(), 1);
}

TEST_F(WindowTest, FailingHandlerShowsErrorBoxAndWindowGoesOn) {
  // Fill the key-frame table: the 102nd is refused and nothing changes.
  for (int f = 1; project().Keys.Count < kKeyFrameCapacity; ++f) {
    form->TL->setValue(f);
    form->creerIC->click();
  }
  // The two end key frames and those made on frames 1 to 99 fill the 101 places. Frame 120 has
  // none, so this click asks for a new one instead of modifying.
  form->TL->setValue(120);
  form->creerIC->click();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(dialogs.errors[0], "Pas plus de 101 images clés.");
  EXPECT_EQ(project().Keys.Count, kKeyFrameCapacity);
  form->TL->setValue(150);
  EXPECT_EQ(form->Wtl->text(), "06:00");
  EXPECT_EQ(form->creerIC->text(), "Modifier");
}

// The last character decides: a full stop is added when its code is above that of '.'. So '/'
// (just after the dot) gets one, while '!' and the apostrophe (before it) don't.
TEST(ErrorBox, FullStopAfterCharactersSortingAfterDot) {
  EXPECT_EQ(TForm1::ErrorBoxText("abc"), "abc.");
  EXPECT_EQ(TForm1::ErrorBoxText("abc."), "abc.");
  EXPECT_EQ(TForm1::ErrorBoxText("abc!"), "abc!");
  EXPECT_EQ(TForm1::ErrorBoxText("a/b"), "a/b.");
  EXPECT_EQ(TForm1::ErrorBoxText("correcte'"), "correcte'");
}

TEST_F(WindowTest, AboutAndVersionBoxes) {
  form->Button10->click();
  form->Button13->click();
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[0].count('\n'), 6);
  EXPECT_TRUE(dialogs.messages[0].startsWith("VIALUME"));
  const QStringList lines = dialogs.messages[1].split('\n');
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines[0], "-----VERSIONS-----------------");
  EXPECT_EQ(lines[2], "V1.60 ");
  EXPECT_EQ(lines[19], "Version 1.00  (je me lance)");
  EXPECT_TRUE(lines[21].contains("README"));
}

TEST_F(WindowTest, FermerAndTheCloseBoxEndTheProgram) {
  // A fault must not hang the suite: the fallback exits with another code, and is
  // stopped before a later test's event loop could see it.
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });

  form->show();
  // Queued with a zero delay, the click runs only once exec() has started its loop; a direct click
  // would come before there was a loop to end.
  QTimer::singleShot(0, form->Button1, &QPushButton::click);
  fallback.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);

  form->show();
  QTimer::singleShot(0, form.get(), &QWidget::close);
  // Starting the timer again restarts its five seconds, so the first round's countdown can't cut
  // the second one short.
  fallback.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(dialogs.questions.isEmpty());  // nothing is asked
}

TEST_F(WindowTest, DurationChangeKeepsTheKeyFrameUnderTheTimeSelected) {
  // The timeline stands on the end key frame, which then moves away from under it: no row may stay
  // selected, or "Modifier" would change a key frame other than the one shown.
  form->TL->setValue(150);
  form->Button4->click();  // one second more: the end key frame moves to 175
  EXPECT_EQ(form->Icle->currentRow(), -1);
  EXPECT_EQ(form->creerIC->text(), "Créer");
  form->TL->setValue(0);
  form->Button6->click();
  ASSERT_EQ(form->Icle->currentRow(), 0);
  form->Ascl->setValue(30);
  form->creerIC->click();  // "Modifier" changes the selected key frame
  EXPECT_EQ(project().Keys.Count, 2);
  EXPECT_EQ(project().Keys.X[0], 30);
}

TEST_F(WindowTest, KeyFrameChosenWithTheArrowKeysMovesTheTimeline) {
  form->TL->setValue(100);
  form->Ascl->setValue(40);
  form->creerIC->click();
  form->TL->setValue(0);
  // Both start values are checked first, so that the 40 and the row 1 seen after the key press can
  // only come from it.
  ASSERT_EQ(form->Ascl->value(), 0);
  ASSERT_EQ(form->Icle->currentRow(), 0);
  form->show();
  form->Icle->setFocus();
  QTest::keyClick(form->Icle, Qt::Key_Down);
  EXPECT_EQ(form->Icle->currentRow(), 1);
  EXPECT_EQ(form->TL->value(), 100);
  EXPECT_EQ(form->Wtl->text(), "04:00");
  EXPECT_EQ(form->Ascl->value(), 40);
  // "Modifier" now changes the key frame shown, and only it.
  form->Asch->setValue(30);
  form->creerIC->click();
  EXPECT_EQ(project().Keys.Y[1], 30);
  EXPECT_EQ(project().Keys.Y[0], 0);
  QTest::keyClick(form->Icle, Qt::Key_Up);
  EXPECT_EQ(form->TL->value(), 0);
  EXPECT_EQ(form->Asch->value(), 0);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}
