// Work not saved: closing asks about it, "Sauver" asks before replacing a parameter file
// this run did not read or write, and a recovery copy brings the work back after a crash.
#include "work_fixture.h"

#include "session/recovery.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct UnsavedTest : WorkTest {
  QTemporaryDir state;  // the recovery copies of this test
  QByteArray runState = qgetenv("XDG_STATE_HOME");
  void SetUp() override {
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    WorkTest::SetUp();
    form->show();
  }
  void TearDown() override { qputenv("XDG_STATE_HOME", runState); }
  // The question at closing, which names the file "Oui" writes.
  QString SaveChanges() const { return QStringLiteral("Enregistrer les modifications dans %1 ?").arg(ParamPath()); }
  // Some work: the film one second longer.
  void Change() { form->Button4->click(); }
  // The copy the window keeps a moment after a change.
  bool CopyKept() {
    return QTest::qWaitFor([] { return !TRecovery().Found().empty(); }, 10000);
  }
  // The copy this window keeps, once a change is past its delay.
  QString KeptCopy() {
    if (!QTest::qWaitFor([&] { return !form->recoveryTimer.isActive(); }, 10000)) return QString();
    const std::vector<TRecoveryCopy> copies = TRecovery().Found();
    return copies.size() == 1 ? copies[0].paramPath : QString();
  }
};

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

void Link(const QString& target, const QString& link) {
  QFile::remove(link);
  ASSERT_TRUE(QFile::link(target, link));
}

TEST_F(UnsavedTest, ClosingWithNothingChangedAsksNothing) {
  Load();
  form->Button1->click();  // "Fermer"
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(UnsavedTest, WorkUndoneToWhatWasSavedIsNoLongerUnsaved) {
  Load();
  Activate();
  Change();
  Undo();
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(dialogs.questions.isEmpty());
}

struct TCloseCase {
  const char* name;
  TAnswer answer;
  bool closeBox;   // the window manager's close instead of "Fermer"
  bool saveFails;  // a folder in the parameter file's place
  bool closes, saved;
};
void PrintTo(const TCloseCase& row, std::ostream* os) { *os << row.name; }

struct ClosingWithChanges : UnsavedTest, ::testing::WithParamInterface<TCloseCase> {};

TEST_P(ClosingWithChanges, AsksAndDoesAsAnswered) {
  const TCloseCase& row = GetParam();
  Load();
  Change();
  if (row.saveFails) {
    ASSERT_TRUE(QDir(exeDir.path()).mkdir(QStringLiteral("route.vrd")));
  }
  dialogs.yesNoCancelAnswers.push_back(row.answer);
  if (row.closeBox) form->close();
  else form->Button1->click();
  EXPECT_EQ(dialogs.questions, QStringList{SaveChanges()});
  EXPECT_EQ(form->isVisible(), !row.closes);
  EXPECT_EQ(QFileInfo(ParamPath()).isFile(), row.saved);
  EXPECT_EQ(dialogs.errors.size(), row.saveFails ? 1 : 0);
  if (row.saved) {
    EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), "Fichier sauvé");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingWithChanges,
                         ::testing::Values(TCloseCase{"YesSaves", TAnswer::yes, false, false, true, true},
                                           TCloseCase{"YesFromTheCloseBox", TAnswer::yes, true, false, true, true},
                                           TCloseCase{"YesWithAFailedSaveStays", TAnswer::yes, false, true, false,
                                                      false},
                                           TCloseCase{"NoQuitsWithoutSaving", TAnswer::no, false, false, true, false},
                                           TCloseCase{"CancelStays", TAnswer::cancel, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnsavedTest, SauverOverAFileNotReadAsksAndNoLeavesItByteForByte) {
  QFile other(ParamPath());
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("someone else's work\r\n");
  other.close();
  Load(false);  // the file is offered, and not read
  Change();
  dialogs.questions.clear();
  dialogs.yesNoAnswers.push_back(false);
  form->sauver->click();
  EXPECT_EQ(dialogs.questions,
            QStringList{QStringLiteral("Le fichier %1 n'a pas été lu : le remplacer ?").arg(ParamPath())});
  EXPECT_EQ(Bytes(ParamPath()), "someone else's work\r\n");

  dialogs.yesNoAnswers.push_back(true);
  form->sauver->click();
  EXPECT_NE(Bytes(ParamPath()), "someone else's work\r\n");
  // Written by this run: the next save replaces it without asking.
  dialogs.questions.clear();
  form->sauver->click();
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_TRUE(form->close());
}

TEST_F(UnsavedTest, RecoveryCopyComesBackAfterACrashAndGoesAtACleanQuit) {
  Load();
  Trace(kRoad);
  Change();
  ASSERT_TRUE(CopyKept());
  EXPECT_FALSE(QFileInfo::exists(ParamPath()));  // nothing beside the map
  const std::vector<TRecoveryCopy> copies = TRecovery().Found();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].mapPath, QFileInfo(map).absoluteFilePath());
  EXPECT_TRUE(copies[0].paramPath.startsWith(state.path() + QStringLiteral("/vialu/")));
  const int total = project().TotalFrames, points = project().Route.Count();

  Open();  // the run that crashed left its copy
  dialogs.yesNoAnswers.push_back(true);
  EXPECT_TRUE(form->OfferRecovery());
  EXPECT_EQ(dialogs.questions,
            QStringList{QStringLiteral("Des modifications de %1 n'ont pas été enregistrées : les reprendre ?")
                            .arg(copies[0].mapPath)});
  EXPECT_EQ(project().MapName, "route.bmp");
  EXPECT_EQ(project().TotalFrames, total);
  EXPECT_EQ(project().Route.Count(), points);
  EXPECT_EQ(form->NbI->text(), QString::number(total));

  // The work brought back counts as unsaved; quitting without saving ends the copy.
  dialogs.questions.clear();
  form->Button1->click();
  EXPECT_EQ(dialogs.questions, QStringList{SaveChanges()});
  EXPECT_TRUE(TRecovery().Found().empty());
}

TEST_F(UnsavedTest, RecoveryRefusedRemovesTheCopy) {
  Load();
  Change();
  ASSERT_TRUE(CopyKept());
  Open();
  EXPECT_FALSE(form->OfferRecovery());  // "Non"
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(TRecovery().Found().empty());
  EXPECT_FALSE(project().HasMap());
}

TEST_F(UnsavedTest, AnotherRunsCopyOfTheSameMapOutlivesThisRunsCleanQuit) {
  Load();
  Change();
  ASSERT_TRUE(CopyKept());
  TScriptedDialogs otherDialogs;
  TForm1 other(otherDialogs, exeDir.path() + '/');
  otherDialogs.openAnswers.push_back(map);
  other.Charger->click();
  other.Button6->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !other.recoveryTimer.isActive(); }, 10000));
  const QByteArray kept = Bytes(TRecovery().Found().at(0).paramPath);

  form->close();  // "Non": this run quits, the other run's work stays
  ASSERT_EQ(TRecovery().Found().size(), 1u);
  EXPECT_EQ(Bytes(TRecovery().Found()[0].paramPath), kept);
}

// Links planted under the copy's names while the window works: the next copy takes their
// names, and the user's files they point to stay as they were.
TEST_F(UnsavedTest, LinksInTheRecoveryFolderAreNotFollowed) {
  Load();
  Change();
  const QString copy = KeptCopy();
  ASSERT_FALSE(copy.isEmpty());
  const QString mine = exeDir.filePath("mien.vrd"), line = exeDir.filePath("ligne.txt");
  Put(mine, "the user's own work\r\n");
  Put(line, "the user's notes\n");
  Link(mine, copy);
  Link(line, copy.chopped(4) + ".map");
  Change();
  ASSERT_EQ(KeptCopy(), copy);
  EXPECT_EQ(Bytes(mine), "the user's own work\r\n");
  EXPECT_EQ(Bytes(line), "the user's notes\n");
  EXPECT_FALSE(QFileInfo(copy).isSymLink());
  EXPECT_FALSE(QFileInfo(copy.chopped(4) + ".map").isSymLink());
  const int total = project().TotalFrames;

  Open();  // the next start offers the work, once
  dialogs.yesNoAnswers.push_back(true);
  EXPECT_TRUE(form->OfferRecovery());
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(project().TotalFrames, total);
}

// What an earlier run or another program left: at most the one sound copy is asked about.
TEST_F(UnsavedTest, WhatCannotBeACopyIsNotAskedAbout) {
  Load();
  Change();
  const QString copy = KeptCopy();
  ASSERT_FALSE(copy.isEmpty());
  const QString folder = QFileInfo(copy).path() + '/';
  // The sound copy under another map's key.
  QFile::copy(copy, folder + "0123456789abcdef.vrd");
  QFile::copy(copy.chopped(4) + ".map", folder + "0123456789abcdef.map");
  // A huge line.
  Put(folder + "aaaaaaaaaaaaaaaa.vrd", "work\r\n");
  QFile huge(folder + "aaaaaaaaaaaaaaaa.map");
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
  huge.close();
  // A FIFO no one writes.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "bbbbbbbbbbbbbbbb.vrd").constData(), 0600), 0);
  QFile::copy(copy.chopped(4) + ".map", folder + "bbbbbbbbbbbbbbbb.map");

  Open();
  EXPECT_FALSE(form->OfferRecovery());  // "Non"
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"bbbbbbbbbbbbbbbb.vrd"});
}

}  // namespace
