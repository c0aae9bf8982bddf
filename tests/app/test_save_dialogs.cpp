// The exports' save dialogs: the folder each opens in, the question before a file is
// replaced, the codec dialog's "Annuler", and what the window remembers between runs.
#include "language_files.h"
#include "map_files.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

struct SaveDialogTest : WindowTest {
  QString maps, films;
  void SetUp() override {
    WindowTest::SetUp();
    maps = exeDir.filePath("cartes");
    films = exeDir.filePath("films");
    for (const QString& d : {maps, films}) ASSERT_TRUE(QDir().mkpath(d));
    dialogs.openAnswers.push_back(WriteBmp(maps, "carte.bmp", PlacePicture(720, 576)));
    form->Charger->click();
    ASSERT_TRUE(dialogs.errors.isEmpty());
  }
  QStringList Films() const { return QDir(films).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

struct TExportDialog {
  const char* name;
  QPushButton* TForm1::*button;
  const char* answer;   // what the user types in the save dialog
  const char* written;  // the file it writes first
};

void PrintTo(const TExportDialog& d, std::ostream* os) { *os << d.name; }

struct EachSaveDialog : SaveDialogTest, ::testing::WithParamInterface<TExportDialog> {
  void Click() {
    if (GetParam().button == &TForm1::Button11) dialogs.AnswerCodec(QStringLiteral("rawvideo"));
    (form.get()->*GetParam().button)->click();
  }
};

TEST_P(EachSaveDialog, OpensInTheMapsFolderThenInTheLastOneUsed) {
  Click();  // cancelled
  EXPECT_EQ(QDir(dialogs.lastSaveDir), QDir(maps));
  dialogs.saveAnswers.push_back(films + '/' + GetParam().answer);
  Click();
  ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
  Click();
  EXPECT_EQ(QDir(dialogs.lastSaveDir), QDir(films));
  // Each dialog has its folder: the others still open in the map's.
  for (QPushButton* other : {form->Button11, form->Suite, form->Button3}) {
    if (other == form.get()->*GetParam().button) continue;
    other->click();
    EXPECT_EQ(QDir(dialogs.lastSaveDir), QDir(maps)) << other->objectName().toStdString();
  }
}

TEST_P(EachSaveDialog, AsksBeforeReplacingAndNonKeepsTheFile) {
  const QString earlier = films + '/' + GetParam().written;
  {
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier work");
  }
  dialogs.saveAnswers.push_back(films + '/' + GetParam().answer);
  Click();  // "Non"
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(dialogs.questions[0], QStringLiteral("Le fichier %1 existe déjà. Le remplacer ?").arg(earlier));
  EXPECT_TRUE(ReadBytes(earlier) == "earlier work");
  EXPECT_EQ(Films(), QStringList{GetParam().written});
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.codecTexts.empty()) << "no codec asked for a film not written";

  dialogs.saveAnswers.push_back(films + '/' + GetParam().answer);
  dialogs.yesNoAnswers.push_back(true);
  Click();
  EXPECT_FALSE(ReadBytes(earlier) == "earlier work");
  EXPECT_EQ(dialogs.messages.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Exports, EachSaveDialog,
                         ::testing::Values(TExportDialog{"Avi", &TForm1::Button11, "Film", "film.avi"},
                                           TExportDialog{"BmpS", &TForm1::Suite, "vol", "vol0001.bmp"},
                                           TExportDialog{"Bmp", &TForm1::Button3, "image", "image.bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// "Annuler" in the codec dialog gives up the film: no file, no temporary file, no message.
TEST_F(SaveDialogTest, CodecDialogCancelledWritesNothing) {
  dialogs.saveAnswers.push_back(films + "/film.avi");
  form->Button11->click();
  EXPECT_EQ(dialogs.codecTexts.size(), 1u);
  EXPECT_EQ(Films(), QStringList());
  EXPECT_EQ(QDir(maps).entryList(QDir::Files), QStringList{"carte.bmp"});
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_TRUE(form->Button11->isEnabled());
}

// A second window reading the same settings comes back where the first was, and its
// dialogs in the folders last used.
TEST_F(SaveDialogTest, PlaceAndFoldersBackAfterARestart) {
  dialogs.saveAnswers.push_back(films + "/image.bmp");
  form->Button3->click();
  form->move(23, 17);
  form->resize(600, 400);
  Open();
  EXPECT_TRUE(form->placeRestored);
  EXPECT_EQ(form->pos(), QPoint(23, 17));
  EXPECT_EQ(form->size(), QSize(600, 400));
  dialogs.openAnswers.push_back(maps + "/carte.bmp");
  form->Charger->click();
  form->Button3->click();
  EXPECT_EQ(QDir(dialogs.lastSaveDir), QDir(films));
}

// A remembered place, relative to the screen's available area: its corner, and the size
// of the window inside its frame.
struct TRememberedPlace {
  const char* name;
  QPoint corner;  // from the area's top left; in area sizes where `ofArea`
  bool ofArea;
  QSize size;  // the window's, inside its frame; the area's less `size` where `ofArea`
  bool kept;
};

void PrintTo(const TRememberedPlace& p, std::ostream* os) { *os << p.name; }

// A place is kept only where the whole window fits the screen, as after a start at a
// larger scale than the last run's (the same place and size, a smaller screen in its
// units); otherwise the window fits the screen as on a first run.
struct RememberedPlace : WindowTest, ::testing::WithParamInterface<TRememberedPlace> {};

TEST_P(RememberedPlace, KeptOnlyWhole) {
  const TRememberedPlace& row = GetParam();
  const QRect area = form->screen()->availableGeometry();
  const QPoint corner = area.topLeft() +
                        (row.ofArea ? QPoint(area.width() * row.corner.x() / 2, area.height() * row.corner.y() / 2)
                                    : row.corner);
  const QSize size = row.ofArea ? area.size() - row.size : row.size;
  form.reset();  // writes its place, which the one below replaces
  QSettings(QSettings::IniFormat, QSettings::UserScope, "vialu", "vialu").setValue("window/place", QRect(corner, size));
  Open();
  EXPECT_EQ(form->placeRestored, row.kept);
  if (!form->placeRestored) form->FitToScreen();  // as the program does
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(form->frameGeometry()))
      << form->frameGeometry().x() << "," << form->frameGeometry().y() << " " << form->frameGeometry().width() << "x"
      << form->frameGeometry().height();
  if (row.kept) {
    EXPECT_EQ(form->pos(), corner);
    EXPECT_EQ(form->size(), size);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, RememberedPlace,
    ::testing::Values(TRememberedPlace{"FitsWhole", {10, 10}, false, {400, 300}, true},
                      // The caption's corner in the middle of the screen, the rest beyond it.
                      TRememberedPlace{"OnlyItsCornerOnTheScreen", {1, 1}, true, {0, 0}, false},
                      TRememberedPlace{"LargerThanTheScreen", {0, 0}, false, {937, 595}, false},
                      TRememberedPlace{"FrameBeyondTheScreen", {0, 0}, true, {0, 0}, false},
                      TRememberedPlace{"OffEveryScreen", {20000, 20000}, false, {937, 595}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
