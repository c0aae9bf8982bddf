// Where the user is: a picture dropped by mistake leaves the map in view, the caption names
// the map and marks unsaved work, "Charger" opens where the maps are, and the save dialogs
// propose a name made from the map's.
#include "file_drops.h"
#include "work_fixture.h"

#include "app/qt_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>
#include <functional>

namespace {

// A file that can't be opened reads as empty, so a missing file and an empty one compare equal.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- A picture dropped by mistake ------------------------------------------------------

struct TStrayDrop {
  const char* name;
  QSize picture;
  bool asParamFile;  // the drop is the picture's parameter file, which opens it
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row's type. Without it a failure would print the row as raw bytes.
void PrintTo(const TStrayDrop& row, std::ostream* os) { *os << row.name; }

struct StrayDrop : WorkTest, ::testing::WithParamInterface<TStrayDrop> {};

// A map with a traced route, saved, then changed again and scrolled: what the user sees and
// has made must all be there after the drop.
TEST_P(StrayDrop, LeavesTheMapInViewAndNamesThePicture) {
  // The window is shown first because windowHandle(), read below for the title, is null until the
  // native window exists.
  form->show();
  Load();
  Trace(kRoad);
  form->sauver->click();
  form->Button4->click();  // unsaved work
  form->Ascl->setValue(120);
  emit form->UpDown1->arrowClicked(true);
  // Written next to the map, under another name, so that neither the map nor its parameter file is
  // touched by the preparation.
  const QString lens = WriteBmp(exeDir.path(), "loupe.bmp",
                                PlacePicture(GetParam().picture.width(), GetParam().picture.height()));
  const QString dropped = GetParam().asParamFile ? exeDir.filePath("loupe.vrd") : lens;
  if (GetParam().asParamFile) {
    // Opening for writing is enough to create the file; it stays empty, and its base name is what
    // ties it to loupe.bmp.
    QFile param(dropped);
    ASSERT_TRUE(param.open(QIODevice::WriteOnly));
  }
  // copy() takes pixels of its own, so later drawing in the viewport can't change the reference
  // too.
  const QImage viewport = Viewport().copy();
  const TProjectState work = Work();
  const QByteArray params = Bytes(ParamPath());
  const QString title = form->windowHandle()->title(), endCap = form->bordnb->text();
  const int commands = form->history->stack.count();
  // Guards the comparison of the work below: with an empty route before and after, it would hold
  // without proving anything.
  ASSERT_GT(project().Route.Count(), 100);
  // Forgets what the preparation made the dialogs record, so the exact lists below count the drop
  // alone. The object is assigned to, not replaced, and keeps its address.
  dialogs = TScriptedDialogs();

  // The drop itself is accepted even though the picture is then refused; the refusal shows in the
  // message. That message names the picture, also when the parameter file was what got dropped.
  EXPECT_TRUE(DropFiles(form.get(), {dropped}));
  EXPECT_EQ(dialogs.messages, QStringList{lens + " : image 720*576 minimum"});
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_EQ(project().MapName, "route.bmp");
  EXPECT_EQ(project().MapWidth, 1000);
  EXPECT_TRUE(Viewport() == viewport) << "the viewport's pixels changed";
  EXPECT_TRUE(form->session.Surfaces().Image1.Image().size() == QSize(1000, 700));
  EXPECT_TRUE(Work() == work) << "the route, the key frames or a setting changed";
  EXPECT_EQ(project().ScrollX, 120);
  EXPECT_EQ(form->Ascl->value(), 120);
  EXPECT_EQ(form->bordnb->text(), endCap);
  EXPECT_EQ(Bytes(ParamPath()), params);
  EXPECT_EQ(form->windowHandle()->title(), title);
  // An equal count means that the refused drop neither added an undo step nor emptied the history.
  EXPECT_EQ(form->history->stack.count(), commands);

  // "Charger" keeps its own rule: the map goes black.
  dialogs.openAnswers.push_back(lens);
  form->Charger->click();
  // The second message, after the drop's. value() gives an empty string when there is none, so a
  // missing message fails the comparison instead of stopping the run. Here the text has a capital
  // and no path, unlike the drop's.
  EXPECT_EQ(dialogs.messages.value(1), "Image 720*576 minimum");
  EXPECT_FALSE(project().HasMap());
  EXPECT_EQ(Viewport().pixel(10, 10), qRgb(0, 0, 0));
}

// The smallest picture accepted is 720 by 576. Two rows miss it by a single pixel, one in width
// and one in height, with the other side large enough, so each limit is tested on its own.
INSTANTIATE_TEST_SUITE_P(Pictures, StrayDrop,
                         ::testing::Values(TStrayDrop{"LensPicture", {300, 300}, false},
                                           TStrayDrop{"OneColumnShort", {719, 1000}, false},
                                           TStrayDrop{"OneRowShort", {1000, 575}, false},
                                           TStrayDrop{"ParamFileOfALensPicture", {300, 300}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The caption -------------------------------------------------------------------------

struct TCaption {
  const char* name;
  // Run on the test's own fixture, after the window has been activated. The steps may open a
  // second window, so the checks read `form` again afterwards.
  std::function<void(WorkTest&)> steps;
  // UTF-8, because of the long dash; a trailing '*' also tells the test that closing must ask.
  const char* shown;    // as the window system shows it
  const char* mapFile;  // the window's file, in the test's folder ("": none)
};
void PrintTo(const TCaption& row, std::ostream* os) { *os << row.name; }

// The smallest piece of unsaved work: one second more of film. It is a single undo step, as
// "ChangeUndone" relies on.
void Change(WorkTest& t) { t.form->Button4->click(); }

struct Caption : WorkTest, ::testing::WithParamInterface<TCaption> {};

TEST_P(Caption, NamesTheMapAndMarksUnsavedWork) {
  Activate();
  GetParam().steps(*this);
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
  // Read from the native window, since QWidget::windowTitle() would still contain Qt's "[*]"
  // placeholder where a title has one.
  EXPECT_EQ(form->windowHandle()->title(), QString::fromUtf8(GetParam().shown));
  const QString file = QString::fromUtf8(GetParam().mapFile);
  EXPECT_EQ(form->windowFilePath(), file.isEmpty() ? QString() : exeDir.filePath(file));
  // The mark and the question at closing say the same.
  dialogs.questions.clear();
  // Steps may have asked questions of their own, hence the clearing just before. With "route.bmp*"
  // closing has to ask once, with "route.bmp" not at all.
  form->close();
  EXPECT_EQ(dialogs.questions.size(), QString::fromUtf8(GetParam().shown).endsWith('*') ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Work, Caption,
    ::testing::Values(TCaption{"NoMap", [](WorkTest&) {}, "Vialume V1.60", ""},
                      TCaption{"MapOpened", [](WorkTest& t) { t.Load(); }, "Vialume V1.60 — route.bmp", "route.bmp"},
                      TCaption{"WorkChanged",
                               [](WorkTest& t) {
                                 t.Load();
                                 Change(t);
                               },
                               "Vialume V1.60 — route.bmp*", "route.bmp"},
                      TCaption{"RouteTraced",
                               [](WorkTest& t) {
                                 t.Load();
                                 t.Trace(WorkTest::kRoad);
                               },
                               "Vialume V1.60 — route.bmp*", "route.bmp"},
                      TCaption{"WorkSaved",
                               [](WorkTest& t) {
                                 t.Load();
                                 Change(t);
                                 t.form->sauver->click();
                               },
                               "Vialume V1.60 — route.bmp", "route.bmp"},
                      TCaption{"ChangeUndone",
                               [](WorkTest& t) {
                                 // Undoing the only change brings the work back to its state at
                                 // loading, and the mark must go without a save.
                                 t.Load();
                                 Change(t);
                                 t.Undo();
                               },
                               "Vialume V1.60 — route.bmp", "route.bmp"},
                      TCaption{"SavedThenChanged",
                               [](WorkTest& t) {
                                 // The save clears the mark and the second change has to bring it
                                 // back: the mark compares with the last save, not with the
                                 // loading.
                                 t.Load();
                                 Change(t);
                                 t.form->sauver->click();
                                 Change(t);
                               },
                               "Vialume V1.60 — route.bmp*", "route.bmp"},
                      TCaption{"ParamFileRead",
                               [](WorkTest& t) {
                                 t.Load();
                                 Change(t);
                                 t.form->sauver->click();
                                 // Open() puts a new window in `form`, so it needs an activation
                                 // of its own, as the test did for the first. Reading the saved
                                 // work back must not count as a change.
                                 t.Open();
                                 t.Activate();
                                 t.Load(true);
                               },
                               "Vialume V1.60 — route.bmp", "route.bmp"},
                      // Work not saved stays unsaved on the next map.
                      TCaption{"AnotherMapAfterAChange",
                               [](WorkTest& t) {
                                 t.Load();
                                 Change(t);
                                 t.dialogs.openAnswers.push_back(
                                     WriteBmp(t.exeDir.path(), "autre.bmp", PlacePicture(720, 576)));
                                 t.form->Charger->click();
                               },
                               "Vialume V1.60 — autre.bmp*", "autre.bmp"},
                      TCaption{"MapTooSmallWithCharger",
                               [](WorkTest& t) {
                                 // The refused picture takes the map away, and with it both the
                                 // name and the mark: although a change had been made, closing
                                 // asks nothing.
                                 t.Load();
                                 Change(t);
                                 t.dialogs.openAnswers.push_back(
                                     WriteBmp(t.exeDir.path(), "petite.bmp", PlacePicture(300, 300)));
                                 t.form->Charger->click();
                               },
                               "Vialume V1.60", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Where "Charger" opens ---------------------------------------------------------------

struct TMapFolder {
  const char* name;
  // Steps in the folders "a", "b" and "c" of the test; the folder "Charger" opens in then.
  std::function<QString(WorkTest&, const QDir&)> steps;
};
void PrintTo(const TMapFolder& row, std::ostream* os) { *os << row.name; }

// "Charger" answered with a picture of that size in that folder.
void Charge(WorkTest& t, const QString& folder, QSize size = {720, 576}) {
  QDir().mkpath(folder);
  // The answer is queued before the click, because the dialog takes it while click() is still
  // running.
  t.dialogs.openAnswers.push_back(WriteBmp(folder, "carte.bmp", PlacePicture(size.width(), size.height())));
  t.form->Charger->click();
}

struct MapFolder : WorkTest, ::testing::WithParamInterface<TMapFolder> {};

TEST_P(MapFolder, IsTheMapsElseTheLastUsed) {
  const QDir dir(exeDir.path());
  const QString expected = GetParam().steps(*this, dir);
  // The steps opened dialogs too; only the folder of the next one counts. With no answer queued
  // that dialog is cancelled.
  dialogs.openDirs.clear();
  form->Charger->click();  // cancelled
  ASSERT_EQ(dialogs.openDirs.size(), 1);
  // Compared as directories and not as strings, so a different spelling of the same path, such as
  // a trailing slash, doesn't matter.
  EXPECT_EQ(QDir(dialogs.openDirs[0]), QDir(expected)) << dialogs.openDirs[0].toStdString();
  // A QDir made from an empty path is the current directory, so this also catches a dialog that
  // was given no folder.
  EXPECT_NE(QDir(dialogs.openDirs[0]), QDir::current());
}

INSTANTIATE_TEST_SUITE_P(Folders, MapFolder,
                         ::testing::Values(TMapFolder{"FirstRun",
                                                      [](WorkTest&, const QDir&) { return QDir::homePath(); }},
                                           TMapFolder{"MapInView",
                                                      [](WorkTest& t, const QDir& d) {
                                                        Charge(t, d.filePath("a"));
                                                        return d.filePath("a");
                                                      }},
                                           // A map dropped from another folder is the one in view.
                                           TMapFolder{"MapDroppedFromElsewhere",
                                                      [](WorkTest& t, const QDir& d) {
                                                        // The folder has to follow the map in view,
                                                        // whichever way it came: "Charger" last used "a",
                                                        // but the dropped map lies in "b".
                                                        Charge(t, d.filePath("a"));
                                                        QDir().mkpath(d.filePath("b"));
                                                        DropFiles(t.form.get(), {WriteBmp(d.filePath("b"), "vol.bmp",
                                                                                          PlacePicture(800, 600))});
                                                        return d.filePath("b");
                                                      }},
                                           TMapFolder{"LastUsedAfterARestart",
                                                      [](WorkTest& t, const QDir& d) {
                                                        // Two folders are used before the restart, to tell
                                                        // the last one from the first.
                                                        Charge(t, d.filePath("a"));
                                                        Charge(t, d.filePath("b"));
                                                        t.Open();
                                                        return d.filePath("b");
                                                      }},
                                           TMapFolder{"LastUsedAfterARefusedPicture",
                                                      [](WorkTest& t, const QDir& d) {
                                                        // A refusal leaves no map in view, so the rule falls
                                                        // back to the last folder used. That is the refused
                                                        // picture's, not the one of the last map accepted.
                                                        Charge(t, d.filePath("a"));
                                                        Charge(t, d.filePath("c"), {300, 300});
                                                        return d.filePath("c");
                                                      }},
                                           TMapFolder{"LastUsedSinceRemoved",
                                                      [](WorkTest& t, const QDir& d) {
                                                        Charge(t, d.filePath("a"));
                                                        t.Open();
                                                        // Removed after the second window has opened, so the
                                                        // folder's existence has to be looked at when the
                                                        // dialog is asked for, not just at the start.
                                                        QDir(d.filePath("a")).removeRecursively();
                                                        return QDir::homePath();
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The name the save dialogs propose ----------------------------------------------------

struct TProposedName {
  const char* name;
  const char* map;
  // A pointer to member names the button without needing a window: the table is built before any
  // form exists, and the test applies it to its own form.
  QPushButton* TForm1::*button;
  int frame;  // the timeline's position
  const char* proposed;
};
void PrintTo(const TProposedName& row, std::ostream* os) { *os << row.name; }

struct ProposedName : WorkTest, ::testing::WithParamInterface<TProposedName> {};

TEST_P(ProposedName, IsTheMapsWithTheExportsExtension) {
  const TProposedName& row = GetParam();
  const QString mapPath = WriteBmp(exeDir.path(), QString::fromUtf8(row.map), PlacePicture(720, 576));
  dialogs.openAnswers.push_back(mapPath);
  form->Charger->click();
  form->TL->setValue(row.frame);
  (form.get()->*row.button)->click();  // cancelled
  // A cancelled dialog still records the name and folder it was given, which is all this test
  // needs; nothing is written.
  EXPECT_EQ(dialogs.lastSaveName, QString::fromUtf8(row.proposed));
  EXPECT_EQ(QDir(dialogs.lastSaveDir), QDir(exeDir.path()));
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// For a film the name is cut at its first dot, so "alpes.2004.bmp" gives "alpes.avi". A sequence
// keeps at most four letters, "carte" becoming "cart0001.bmp", and a shorter name isn't padded.
// Its number starts at 1 even with the timeline at 40, whereas a still takes the timeline's frame,
// written with four digits: 75 gives "carte_0075.bmp".
INSTANTIATE_TEST_SUITE_P(
    Exports, ProposedName,
    ::testing::Values(TProposedName{"Avi", "carte.bmp", &TForm1::Button11, 0, "carte.avi"},
                      TProposedName{"AviOfADottedName", "alpes.2004.bmp", &TForm1::Button11, 0, "alpes.avi"},
                      TProposedName{"AviOfAPngMap", "carte.png", &TForm1::Button11, 0, "carte.avi"},
                      // A sequence's first frame: four letters of the name, then its number.
                      TProposedName{"Sequence", "carte.bmp", &TForm1::Suite, 40, "cart0001.bmp"},
                      TProposedName{"SequenceOfAShortName", "vol.bmp", &TForm1::Suite, 0, "vol0001.bmp"},
                      // A still is named after its frame: never the map's own name.
                      TProposedName{"Still", "carte.bmp", &TForm1::Button3, 0, "carte_0000.bmp"},
                      TProposedName{"StillOfFrame75", "carte.bmp", &TForm1::Button3, 75, "carte_0075.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

// The still written under the name proposed stands beside the map, which stays whole.
TEST_F(WorkTest, StillUnderTheProposedNameKeepsTheMap) {
  Load();
  const QByteArray mapBytes = Bytes(map);
  form->Button3->click();  // cancelled: what does it propose?
  // The proposal is used exactly as given, folder and name, as if the user had just pressed the
  // save button.
  const QString still = QDir(dialogs.lastSaveDir).filePath(dialogs.lastSaveName);
  dialogs.saveAnswers.push_back(still);
  form->Button3->click();
  EXPECT_TRUE(dialogs.questions.isEmpty()) << "no file to replace";
  EXPECT_EQ(dialogs.messages, QStringList{"Fichier sauvé"});
  // The still has the film's picture size, not the map's. The map's bytes, read before the first
  // click, show that it wasn't written over.
  EXPECT_EQ(QImage(still).size(), QSize(720, 576));
  EXPECT_EQ(Bytes(map), mapBytes);
}

// ---- The Qt dialogs start where they are told ---------------------------------------------

// Runs `ask` and, once its file dialog is open, notes its folder and chosen name and closes it.
struct TDialogSeen {
  QString folder, name;
};
// The timer is set before `ask` because a modal dialog blocks there until it is closed; the
// dialog's own event loop then fires it. Capturing `seen` by reference works because it outlives
// that loop. With no file dialog open, both fields stay empty and the caller's comparisons fail.
TDialogSeen SeeFileDialog(const std::function<void()>& ask) {
  TDialogSeen seen;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // The cast gives null when nothing modal is open or when it isn't a file dialog.
    if (!dialog) return;
    seen.folder = dialog->directory().absolutePath();
    const QStringList selected = dialog->selectedFiles();
    // Qt gives full paths; only the name is kept, as the folder is compared on its own.
    seen.name = selected.isEmpty() ? QString() : QFileInfo(selected[0]).fileName();
    // Ends the modal loop as a cancel would, which lets `ask` return.
    dialog->reject();
  });
  ask();
  return seen;
}

// The real Qt dialogs are used here, without a fixture or scripted answers. The two calls order
// their arguments differently: saving takes the folder first, opening takes it after the filter.
TEST(QtFileDialogs, OpenInTheFolderGivenWithTheNameProposed) {
  // A fresh folder can't be one that a dialog would open in by default, so finding it proves that
  // the argument was used.
  QTemporaryDir folder;
  TQtDialogs dialogs;
  const TDialogSeen save = SeeFileDialog([&] { dialogs.SaveFile(folder.path(), "Vidéo|*.avi", "carte.avi"); });
  EXPECT_EQ(QDir(save.folder), QDir(folder.path()));
  EXPECT_EQ(save.name, "carte.avi");
  const TDialogSeen open = SeeFileDialog([&] { dialogs.OpenPicture("Carte|*.bmp", folder.path()); });
  EXPECT_EQ(QDir(open.folder), QDir(folder.path()));
}

}  // namespace
