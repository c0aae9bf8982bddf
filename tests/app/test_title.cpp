// Where the user is: a picture dropped by mistake leaves the map in view, and the caption
// names the map and marks unsaved work.
#include "file_drops.h"
#include "work_fixture.h"

#include <QFile>
#include <QUndoStack>
#include <QWindow>
#include <functional>

namespace {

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
void PrintTo(const TStrayDrop& row, std::ostream* os) { *os << row.name; }

struct StrayDrop : WorkTest, ::testing::WithParamInterface<TStrayDrop> {};

// A map with a traced route, saved, then changed again and scrolled: what the user sees and
// has made must all be there after the drop.
TEST_P(StrayDrop, LeavesTheMapInViewAndNamesThePicture) {
  form->show();
  Load();
  Trace(kRoad);
  form->sauver->click();
  form->Button4->click();  // unsaved work
  form->Ascl->setValue(120);
  emit form->UpDown1->arrowClicked(true);
  const QString lens = WriteBmp(exeDir.path(), "loupe.bmp",
                                PlacePicture(GetParam().picture.width(), GetParam().picture.height()));
  const QString dropped = GetParam().asParamFile ? exeDir.filePath("loupe.vrd") : lens;
  if (GetParam().asParamFile) {
    QFile param(dropped);
    ASSERT_TRUE(param.open(QIODevice::WriteOnly));
  }
  const QImage viewport = Viewport().copy();
  const TProjectState work = Work();
  const QByteArray params = Bytes(ParamPath());
  const QString title = form->windowHandle()->title(), endCap = form->bordnb->text();
  const int commands = form->history->stack.count();
  ASSERT_GT(project().Route.Count(), 100);
  dialogs = TScriptedDialogs();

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
  EXPECT_EQ(form->history->stack.count(), commands);

  // "Charger" keeps its own rule: the map goes black.
  dialogs.openAnswers.push_back(lens);
  form->Charger->click();
  EXPECT_EQ(dialogs.messages.value(1), "Image 720*576 minimum");
  EXPECT_FALSE(project().HasMap());
  EXPECT_EQ(Viewport().pixel(10, 10), qRgb(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Pictures, StrayDrop,
                         ::testing::Values(TStrayDrop{"LensPicture", {300, 300}, false},
                                           TStrayDrop{"OneColumnShort", {719, 1000}, false},
                                           TStrayDrop{"OneRowShort", {1000, 575}, false},
                                           TStrayDrop{"ParamFileOfALensPicture", {300, 300}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The caption -------------------------------------------------------------------------

struct TCaption {
  const char* name;
  std::function<void(WorkTest&)> steps;
  const char* shown;    // as the window system shows it
  const char* mapFile;  // the window's file, in the test's folder ("": none)
};
void PrintTo(const TCaption& row, std::ostream* os) { *os << row.name; }

void Change(WorkTest& t) { t.form->Button4->click(); }

struct Caption : WorkTest, ::testing::WithParamInterface<TCaption> {};

TEST_P(Caption, NamesTheMapAndMarksUnsavedWork) {
  Activate();
  GetParam().steps(*this);
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
  EXPECT_EQ(form->windowHandle()->title(), QString::fromUtf8(GetParam().shown));
  const QString file = QString::fromUtf8(GetParam().mapFile);
  EXPECT_EQ(form->windowFilePath(), file.isEmpty() ? QString() : exeDir.filePath(file));
  // The mark and the question at closing say the same.
  dialogs.questions.clear();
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
                                 t.Load();
                                 Change(t);
                                 t.Undo();
                               },
                               "Vialume V1.60 — route.bmp", "route.bmp"},
                      TCaption{"SavedThenChanged",
                               [](WorkTest& t) {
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
                                 t.Load();
                                 Change(t);
                                 t.dialogs.openAnswers.push_back(
                                     WriteBmp(t.exeDir.path(), "petite.bmp", PlacePicture(300, 300)));
                                 t.form->Charger->click();
                               },
                               "Vialume V1.60", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
