// The parameter file through the window: "Sauver" keeps a map's project beside it, and
// loading the map again offers it back, into the project and the controls alike.
#include "map_files.h"
#include "window_fixture.h"

#include "model/textfile.h"
#include "session/paramfile.h"
#include "timeline/keyframes.h"

#include "../file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSpinBox>
#include <utility>

namespace {

const QString kSaved = QStringLiteral("Fichier sauvé");
const QString kOffer = QStringLiteral("Il y a fichier paramètres on le charge ?");

struct ParamsTest : WindowTest {
  QString map;
  void SetUp() override {
    WindowTest::SetUp();
    map = WriteBmp(exeDir.path(), QStringLiteral("alpes.2004.bmp"), PlacePicture(1600, 1200));
  }
  QString ParamPath() const { return exeDir.filePath(QStringLiteral("alpes.vrd")); }
  // "Charger" with the map, answering the offer (when there is one) with `yes`.
  void Load(bool yes) {
    dialogs.openAnswers.push_back(map);
    dialogs.yesNoAnswers.push_back(yes);
    form->Charger->click();
    dialogs.yesNoAnswers.clear();
  }
  TColor Shown(int x, int y) { return form->session.Surfaces().fond.Pixel(x, y); }
  static TColor Place(int x, int y, int tag = 0) { return RgbToColor(qRgb(x & 0xFF, y & 0xFF, tag)); }

  // A project made as a user makes one: a route, a longer film with a key frame
  // scrolled away, a display picture and every overlay control moved.
  void MakeProject() {
    Load(false);
    for (int i = 0; i < 300; ++i)
      project().Route.Append(200 + i, 300, i < 150 ? 0x000000FF : 0x0000FF00, i < 150 ? 0 : 1);
    project().RouteColour = 0x0000FF00;
    form->Button4->click();  // 07:00, 175 frames
    form->TL->setValue(100);
    form->Ascl->setValue(300);
    form->Asch->setValue(200);
    form->creerIC->click();
    dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), QStringLiteral("visu.bmp"), PlacePicture(1600, 1200, 7)));
    form->Button12->click();
    form->montre->setChecked(true);
    form->km->setChecked(true);
    form->Lkm->setText(QStringLiteral("120"));
    form->txtautre->setText(QStringLiteral("Étape"));
    form->Xt->setValue(600);
    form->Yt->setValue(500);
    form->okombre->setChecked(true);
    form->Xombre->setValue(-2);
    form->Yombre->setValue(5);
    form->CheckBox1->setChecked(true);
    form->estompe->setValue(20);
    form->txloupe->setValue(60);
    project().MagnifierImagePath = WriteBmp(exeDir.path(), QStringLiteral("loupe.bmp"), PlacePicture(200, 150, 9));
    form->Okloupe->setChecked(true);
    form->tolerance->setValue(48);
    form->TL->setValue(120);
  }
};

}  // namespace

TEST_F(ParamsTest, SaveWithoutAMapWritesNothing) {
  form->sauver->click();
  EXPECT_EQ(dialogs.messages, QStringList{"Charger d'abord une image"});
  EXPECT_TRUE(QDir(exeDir.path()).entryList({"*.vrd"}).isEmpty());
}

TEST_F(ParamsTest, SavedProjectComesBackWithTheMap) {
  MakeProject();
  dialogs.messages.clear();
  form->sauver->click();
  EXPECT_EQ(dialogs.messages, QStringList{kSaved});
  EXPECT_TRUE(dialogs.errors.isEmpty());
  const QByteArray saved = ReadTextFile(ParamPath());
  const QStringList keys{"00:00", "04:00", "07:00"};
  ASSERT_EQ(form->Icle->count(), 3);

  Open();  // a new run
  dialogs.openAnswers.push_back(map);
  dialogs.yesNoAnswers.push_back(true);
  form->Charger->click();
  EXPECT_EQ(dialogs.questions, QStringList{kOffer});
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
  EXPECT_EQ(WriteParamFile(project()), saved);

  // The project...
  EXPECT_EQ(project().Route.Last, 299);
  EXPECT_EQ(project().Route.C[299], 0x0000FF00u);
  EXPECT_EQ(project().Route.S[299], 1);
  EXPECT_EQ(project().TotalFrames, 175);
  EXPECT_EQ(project().Keys.Count, 3);
  EXPECT_EQ(project().Keys.T[1], 100);
  EXPECT_EQ(project().Frames.FX[100], 300);
  // ...and the controls.
  QStringList listed;
  for (int k = 0; k < form->Icle->count(); ++k) listed << form->Icle->item(k)->text();
  EXPECT_EQ(listed, keys);
  EXPECT_EQ(form->NbI->text(), "175");
  EXPECT_EQ(form->Dmax->text(), "07:00");
  EXPECT_EQ(form->TL->maximum(), 175);
  EXPECT_EQ(form->ListBox1.size(), 176);
  EXPECT_TRUE(form->montre->isChecked());
  EXPECT_TRUE(form->km->isChecked());
  EXPECT_EQ(form->Lkm->text(), "120");
  EXPECT_EQ(form->txtautre->text(), "Étape");
  EXPECT_EQ(form->Xt->value(), 600);
  EXPECT_EQ(form->Yt->value(), 500);
  EXPECT_TRUE(form->okombre->isChecked());
  EXPECT_EQ(form->Xombre->value(), -2);
  EXPECT_EQ(form->Yombre->value(), 5);
  EXPECT_TRUE(form->CheckBox1->isChecked());
  EXPECT_EQ(form->bordnb->text(), "30");
  EXPECT_EQ(form->estompe->value(), 20);
  EXPECT_EQ(form->txloupe->value(), 60);
  EXPECT_TRUE(form->Okloupe->isChecked());
  EXPECT_EQ(form->session.Surfaces().loupe.Width(), 200);
  EXPECT_EQ(form->session.Surfaces().tempo.Height(), 150);
  EXPECT_EQ(form->tolerance->value(), 48);
  EXPECT_EQ(project().ColourTolerance, 48);
  // The display picture is shown, checked, in the viewport at the timeline's scroll.
  EXPECT_FALSE(form->Check->isHidden());
  EXPECT_TRUE(form->Check->isChecked());
  EXPECT_EQ(form->Wtl->text(), "00:00");
  EXPECT_EQ(Shown(0, 0), Place(0, 0, 7));
  form->TL->setValue(100);
  EXPECT_EQ(project().ScrollX, 300);
  EXPECT_EQ(Shown(0, 0), Place(300, 200, 7));
  EXPECT_EQ(form->creerIC->text(), "Modifier");
}

// A file saved for the exact colour holds no tolerance: read back, the box goes to 0.
TEST_F(ParamsTest, FileWithoutAToleranceTracesTheExactColour) {
  Load(false);
  form->sauver->click();
  form->tolerance->setValue(30);
  Load(true);
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_EQ(form->tolerance->value(), 0);
  EXPECT_EQ(project().ColourTolerance, 0);
}

// The AVI export takes its rate from the list, so the list must show the file's rate.
TEST_F(ParamsTest, FrameRateListShowsTheRateOfTheFileRead) {
  MakeProject();
  form->Cips->setCurrentIndex(6);  // 30 frames per second, picked
  emit form->Cips->activated(6);
  ASSERT_EQ(project().FramesPerSecond, 30);
  form->sauver->click();

  Open();  // a new run, at 25
  dialogs.openAnswers.push_back(map);
  dialogs.yesNoAnswers.push_back(true);
  form->Charger->click();
  EXPECT_EQ(project().FramesPerSecond, 30);
  EXPECT_EQ(form->Cips->currentIndex(), 6);
}

TEST_F(ParamsTest, OfferOnlyWhenTheFileExistsAndOnlyOuiReads) {
  // No file: no question.
  Load(true);
  EXPECT_TRUE(dialogs.questions.isEmpty());
  project().Route.Append(1, 2, 0, 0);
  form->montre->setChecked(true);
  form->sauver->click();
  project().Route.Last = -1;
  form->montre->setChecked(false);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Oui" : "Non or closed");
    dialogs.questions.clear();
    Load(yes);
    EXPECT_EQ(dialogs.questions, QStringList{kOffer});
    EXPECT_EQ(project().Route.Last, yes ? 0 : -1);
    EXPECT_EQ(form->montre->isChecked(), yes);
  }
}

TEST_F(ParamsTest, DamagedFileKeepsWhatPrecedesTheFaultAndPlays) {
  Load(false);
  form->sauver->click();
  QByteArray bytes = ReadTextFile(ParamPath());
  bytes.replace("[IMGMAX]\r\n150", "[IMGMAX]\r\n4O");
  bytes.replace("[KM]\r\n0", "[KM]\r\n1");
  WriteTextFile(ParamPath(), bytes);
  form->Button4->click();  // 07:00, 175 frames
  form->TL->setValue(20);

  Load(true);
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(dialogs.errors[0],
            QStringLiteral("'4O' n'est pas une valeur entière correcte (ligne 165 de %1)").arg(ParamPath()));
  // The file's key frames, read before the fault, end where the film in effect ends; its
  // frame table is too short for that film and is made again.
  ASSERT_EQ(project().Keys.Count, 2);
  EXPECT_EQ(project().Keys.T[1], 175);
  EXPECT_GE(project().Frames.Last, 175);
  EXPECT_EQ(form->NbI->text(), "175");
  EXPECT_EQ(form->TL->maximum(), 175);
  ASSERT_EQ(form->Icle->count(), 2);
  EXPECT_EQ(form->Icle->item(1)->text(), "07:00");
  EXPECT_TRUE(form->sans->isChecked());  // "[KM]" comes after the fault
}

// The maximum field shows its digits in the counter font that the file brings.
TEST_F(ParamsTest, MaximumFieldShowsTheCounterFontOfTheFileRead) {
  Load(false);
  form->sauver->click();
  QByteArray bytes = ReadTextFile(ParamPath());
  for (const auto& [from, to] : {std::pair{"[POLICE]\r\nMS Sans Serif\r\n", "[POLICE]\r\nDejaVu Serif\r\n"},
                                 std::pair{"[TAILLE]\r\n-11\r\n", "[TAILLE]\r\n-20\r\n"},
                                 std::pair{"[COULEUR]\r\n-16777208\r\n", "[COULEUR]\r\n255\r\n"}}) {
    ASSERT_TRUE(bytes.contains(from)) << from;
    bytes.replace(from, to);
  }
  WriteTextFile(ParamPath(), bytes);
  Load(true);
  ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
  EXPECT_EQ(form->Lkm->font().family(), "DejaVu Serif");
  EXPECT_EQ(form->Lkm->font().pixelSize(), 20);
  EXPECT_EQ(form->Lkm->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_NE(form->txtautre->font().family(), "DejaVu Serif") << "the other fields keep the window's font";
}

TEST_F(ParamsTest, MissingPicturesAreReportedAndTheDisplayPathWrittenAgain) {
  Load(false);
  form->sauver->click();
  QByteArray bytes = ReadTextFile(ParamPath());
  bytes.replace("[VISU]\r\n", "[VISU]\r\nC:\\Cartes\\visu.bmp");
  bytes.replace("[LOUPE]\r\n", "[LOUPE]\r\n/nulle/part/loupe.bmp");
  bytes.replace("\r\n10\r\n0\r\n", "\r\n10\r\n1\r\n");  // the magnifier was on
  WriteTextFile(ParamPath(), bytes);
  dialogs.messages.clear();
  Load(true);
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
  EXPECT_EQ(dialogs.messages.mid(0, 2), QStringList({"Impossible de charger\nC:\\Cartes\\visu.bmp",
                                                     "Impossible de charger\n/nulle/part/loupe.bmp"}));
  EXPECT_TRUE(form->Check->isHidden());
  EXPECT_FALSE(form->Check->isChecked());
  EXPECT_EQ(Shown(0, 0), Place(0, 0));
  EXPECT_FALSE(form->Okloupe->isChecked());
  EXPECT_TRUE(project().MagnifierImagePath.isEmpty());
  form->sauver->click();
  EXPECT_TRUE(ReadTextFile(ParamPath()).contains("[VISU]\r\nC:\\Cartes\\visu.bmp\r\n"));
}

TEST_F(ParamsTest, FileBeyondTheTablesSaysSoOnce) {
  Load(false);
  form->sauver->click();
  QByteArray route = "[CHEMIN]\r\n";
  for (int i = 0; i < 40000; ++i) route += QByteArray::number(i % 1000) + "\t5\t255\t0\r\n";
  QByteArray bytes = ReadTextFile(ParamPath());
  bytes.replace("[CHEMIN]\r\n", route);
  WriteTextFile(ParamPath(), bytes);
  dialogs.messages.clear();
  project().Route.Limit = kRouteCapacity;  // a route's limit is memory's: met here at 36001
  Load(true);
  EXPECT_EQ(dialogs.messages, QStringList{BeyondCapacityMessage(ParamPath(), kRouteCapacity)});
  EXPECT_EQ(project().Route.Last, kRouteCapacity - 1);
}

TEST_F(ParamsTest, FailedSaveKeepsThePreviousFileByteForByte) {
  Load(false);
  form->sauver->click();
  const QByteArray previous = ReadTextFile(ParamPath());
  for (int i = 0; i < 5000; ++i) project().Route.Append(i % 1600, i / 1600, 0x000000FF, 0);
  dialogs.messages.clear();
  {
    const TFileSizeLimit fullDisk(previous.size() + 1000);
    form->sauver->click();
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(ParamPath())) << dialogs.errors[0].toStdString();
  EXPECT_EQ(ReadTextFile(ParamPath()), previous);
  EXPECT_EQ(QDir(exeDir.path()).entryList({"alpes.vrd*"}), QStringList{"alpes.vrd"});
}

TEST_F(ParamsTest, FailedSaveShowsTheErrorAndNoSuccess) {
  Load(false);
  ASSERT_TRUE(QDir(exeDir.path()).mkdir(QStringLiteral("alpes.vrd")));  // a folder in the file's place
  dialogs.messages.clear();
  form->sauver->click();
  EXPECT_TRUE(dialogs.messages.isEmpty());
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Impossible d'écrire le fichier %1 : ").arg(ParamPath())))
      << dialogs.errors[0].toStdString();
}

TEST_F(ParamsTest, FilmOf100SecondsAtTenComesBackShortOfThem) {
  // As earlier versions could save it: 1000 frames at 10 per second, whose end reads "00:00".
  auto old = std::make_unique<TProject>();
  old->FramesPerSecond = 10;
  old->TotalFrames = 1000;
  ResetKeyFrames(*old);
  BuildFrameTable(*old);
  SaveParamFile(*old, ParamPath());
  Load(true);
  EXPECT_EQ(project().TotalFrames, 999);
  EXPECT_EQ(form->Dmax->text(), "99:09");
  EXPECT_EQ(form->NbI->text(), "999");
  EXPECT_EQ(form->TL->maximum(), 999);
  ASSERT_EQ(form->Icle->count(), 2);
  EXPECT_EQ(form->Icle->item(1)->text(), "99:09");
  EXPECT_TRUE(dialogs.messages.isEmpty());  // the cap leaves out nothing the file holds
  // At frame 0 "Modifier" edits the first key frame, not the end.
  form->Debut->click();
  ASSERT_EQ(form->Icle->currentRow(), 0);
  form->Ascl->setValue(50);
  form->creerIC->click();
  EXPECT_EQ(project().Keys.X[0], 50);
  EXPECT_EQ(project().Keys.X[1], 0);
  // The duration buttons go on from the duration shown.
  form->Button7->click();
  EXPECT_EQ(form->Dmax->text(), "99:08");
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}
