// The window without a mouse: the Tab order, the viewport's keys, the shortcuts, the
// accessible names; files dropped on it; a window smaller than its layout.
#include "file_drops.h"
#include "language_files.h"
#include "map_files.h"
#include "window_fixture.h"

#include "render/picture_file.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTest>

namespace {

// A control Tab should reach: it takes Tab itself (not through a proxy) and can be used now.
// Of a group of radio buttons Tab reaches the one checked; the arrows go between them.
bool TakesTab(const QWidget* w) {
  if (auto* radio = qobject_cast<const QRadioButton*>(w); radio && !radio->isChecked()) return false;
  return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled();
}

QList<QWidget*> TabControls(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (TakesTab(w)) controls << w;
  return controls;
}

QString Name(QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What a screen reader reads for the control.
QString AccessibleName(QWidget* w) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  return face ? face->text(QAccessible::Name) : QString();
}

// A map larger than the viewport; the pages other than the first need one.
void OpenMap(TForm1& form, const QString& dir) {
  form.OpenMapFile(WriteBmp(dir, "large.bmp", PlacePicture(1000, 800)));
}

// Shows the pages; true when they show.
bool ShowPages(TForm1& form, int page, int optionsPage) {
  form.Onglet2->setCurrentIndex(page);
  form.PageControl1->setCurrentIndex(optionsPage);
  return form.Onglet2->currentIndex() == page && form.PageControl1->currentIndex() == optionsPage;
}

struct ShownWindow : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  static QWidget* Focused() { return QApplication::focusWidget(); }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), Qt::Key(key), modifiers);
  }
  // A map larger than the viewport, open, with the keyboard in the viewport.
  void OpenLargeMap() {
    OpenMap(*form, exeDir.path());
    form->fond->setFocus();
    ASSERT_EQ(Focused(), form->fond);
  }
};

// ---- Tab order --------------------------------------------------------------------------

struct TPages {
  const char* name;
  int page, optionsPage;
};

struct TabOrder : ShownWindow, ::testing::WithParamInterface<TPages> {};

// From "A propos", Tab visits every control of the pages shown once and comes back;
// Shift+Tab goes the same way backwards. The memos pass Tab on without typing it.
TEST_P(TabOrder, VisitsEveryControlOnceEachWay) {
  OpenMap(*form, exeDir.path());
  ASSERT_TRUE(ShowPages(*form, GetParam().page, GetParam().optionsPage));
  const QList<QWidget*> controls = TabControls(form.get());
  const QString memoText = form->Memo3->toPlainText();
  for (auto [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}}) {
    form->Button10->setFocus();
    QList<QWidget*> visited;
    for (qsizetype i = 0; i < controls.size(); ++i) {
      Press(key, modifiers);
      ASSERT_TRUE(Focused()) << i;
      EXPECT_TRUE(controls.contains(Focused())) << Name(Focused()).toStdString();
      EXPECT_FALSE(visited.contains(Focused())) << Name(Focused()).toStdString() << " twice";
      visited << Focused();
    }
    EXPECT_EQ(Focused(), form->Button10) << "after " << controls.size() << " presses";
    if (key == Qt::Key_Tab) {
      // Down the window, the viewport last from "A propos".
      EXPECT_LT(visited.indexOf(form->Joue), visited.indexOf(form->TL));
      EXPECT_LT(visited.indexOf(form->TL), visited.indexOf(form->Onglet2->findChild<QTabBar*>()));
    }
  }
  EXPECT_EQ(form->Memo3->toPlainText(), memoText);
}

INSTANTIATE_TEST_SUITE_P(Pages, TabOrder,
                         ::testing::Values(TPages{"Fichier", 0, 0}, TPages{"Couleur", 1, 0}, TPages{"Cles", 2, 0},
                                           TPages{"Legende", 3, 0}, TPages{"Embout", 3, 1}, TPages{"Loupe", 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The viewport's keys ----------------------------------------------------------------

struct TPan {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int presses;
  QPoint scroll;  // where the map is scrolled to, from the top left corner
};

struct ViewportPan : ShownWindow, ::testing::WithParamInterface<TPan> {};

// The arrows pan through the scroll bars, which keep the scroll within the map.
TEST_P(ViewportPan, ArrowsPanWithinTheMap) {
  OpenLargeMap();
  const QPoint limit(project().ScrollLimitX, project().ScrollLimitY);
  ASSERT_EQ(limit, QPoint(1000 - kViewWidth, 800 - kViewHeight));
  for (int i = 0; i < GetParam().presses; ++i) Press(GetParam().key, GetParam().modifiers);
  const QPoint expected(std::min(GetParam().scroll.x(), limit.x()), std::min(GetParam().scroll.y(), limit.y()));
  EXPECT_EQ(QPoint(form->Ascl->value(), form->Asch->value()), expected);
  EXPECT_EQ(QPoint(project().ScrollX, project().ScrollY), expected);
  EXPECT_EQ(Focused(), form->fond);
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewportPan,
                         ::testing::Values(TPan{"Right", Qt::Key_Right, Qt::NoModifier, 1, {16, 0}},
                                           TPan{"ShiftRight", Qt::Key_Right, Qt::ShiftModifier, 1, {128, 0}},
                                           TPan{"Down", Qt::Key_Down, Qt::NoModifier, 2, {0, 32}},
                                           TPan{"ShiftDownToTheEnd", Qt::Key_Down, Qt::ShiftModifier, 5, {0, 10000}},
                                           TPan{"ShiftRightToTheEnd", Qt::Key_Right, Qt::ShiftModifier, 5, {10000, 0}},
                                           TPan{"LeftAtTheStart", Qt::Key_Left, Qt::NoModifier, 1, {0, 0}},
                                           TPan{"UpAtTheStart", Qt::Key_Up, Qt::ShiftModifier, 1, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShownWindow, ViewportKeysPlayAndGoToTheEnds) {
  OpenLargeMap();
  Press(Qt::Key_Space);
  EXPECT_TRUE(form->Timer1.isActive());
  Press(Qt::Key_Space);
  EXPECT_FALSE(form->Timer1.isActive());
  Press(Qt::Key_End);
  EXPECT_EQ(form->TL->value(), form->TL->maximum());
  EXPECT_GT(form->TL->value(), 0);
  Press(Qt::Key_Home);
  EXPECT_EQ(form->TL->value(), 0);
  // While a trace or an export runs the viewport waits with the player.
  {
    TForm1::TLongWork work(*form, false);
    QTest::keyClick(form->fond, Qt::Key_End);
    EXPECT_EQ(form->TL->value(), 0);
  }
}

TEST_F(ShownWindow, ViewportShowsWhenItHasTheKeyboard) {
  const QColor highlight = form->fond->palette().color(QPalette::Highlight);
  auto corner = [&] { return form->fond->grab().toImage().pixelColor(0, 0); };
  EXPECT_NE(corner(), highlight);
  QTest::mouseClick(form->fond, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_EQ(Focused(), form->fond);
  EXPECT_EQ(corner(), highlight);
}

// ---- Shortcuts ---------------------------------------------------------------------------

struct TShortcut {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // What the button's handler shows.
  std::function<QStringList(TScriptedDialogs&)> shown;
  QStringList expected;
  bool waitsForWork;  // as its button, while a trace or an export runs
};

struct Shortcut : ShownWindow, ::testing::WithParamInterface<TShortcut> {};

// Wherever the keyboard is, the shortcut does what its button does, and nothing while its
// button waits for a long work.
TEST_P(Shortcut, DoesWhatItsButtonDoes) {
  for (QWidget* at : std::initializer_list<QWidget*>{form->Memo3, form->Lkm, form->fond}) {
    at->setFocus();
    {
      TForm1::TLongWork work(*form, false);
      QTest::keyClick(at, GetParam().key, GetParam().modifiers);
    }
    EXPECT_EQ(GetParam().shown(dialogs).isEmpty(), GetParam().waitsForWork) << Name(at).toStdString();
    dialogs = TScriptedDialogs();
    QTest::keyClick(at, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(GetParam().shown(dialogs), GetParam().expected) << Name(at).toStdString();
    dialogs = TScriptedDialogs();
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, Shortcut,
                         ::testing::Values(TShortcut{"CtrlOLoads",
                                                     Qt::Key_O,
                                                     Qt::ControlModifier,
                                                     [](TScriptedDialogs& d) { return d.openFilters; },
                                                     {PictureFilter(QStringLiteral("Carte"))},
                                                     true},
                                           TShortcut{"CtrlSSaves",
                                                     Qt::Key_S,
                                                     Qt::ControlModifier,
                                                     [](TScriptedDialogs& d) { return d.messages; },
                                                     {QStringLiteral("Charger d'abord une image")},
                                                     true},
                                           TShortcut{"F1About",
                                                     Qt::Key_F1,
                                                     Qt::NoModifier,
                                                     [](TScriptedDialogs& d) { return d.messages; },
                                                     {TForm1::AboutText()},
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Accessible names ----------------------------------------------------------------------

struct TLanguageName {
  int column;
  const char* play;  // the play button's name
};

struct AccessibleNames : LanguageWindowTest, ::testing::WithParamInterface<TLanguageName> {};

// On every page, every control the keyboard reaches has a name, in the language in use.
TEST_P(AccessibleNames, EveryControlHasOne) {
  OpenShipped(GetParam().column);
  ASSERT_TRUE(dialogs.errors.isEmpty());
  form->show();
  OpenMap(*form, dir.path());
  EXPECT_EQ(AccessibleName(form->Joue), QString::fromUtf8(GetParam().play));
  QSet<QWidget*> seen;
  for (int page = 0; page < form->Onglet2->count(); ++page)
    for (int options = 0; options < form->PageControl1->count(); ++options) {
      ASSERT_TRUE(ShowPages(*form, page, options));
      for (QWidget* w : TabControls(form.get())) {
        if (seen.contains(w)) continue;
        seen << w;
        EXPECT_FALSE(AccessibleName(w).trimmed().isEmpty()) << Name(w).toStdString();
      }
    }
  EXPECT_GT(seen.size(), 60);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibleNames,
                         ::testing::Values(TLanguageName{2, "Lecture"}, TLanguageName{3, "Play"},
                                           TLanguageName{4, "Wiedergabe"}, TLanguageName{5, "Reproducir"},
                                           TLanguageName{6, "Riproduci"}),
                         [](const auto& info) { return "Column" + std::to_string(info.param.column); });

struct LanguageNames : LanguageWindowTest {};

// A language picked in the list renames the controls at once.
TEST_F(LanguageNames, FollowTheLanguagePicked) {
  OpenShipped(2);
  form->langueChange(1);
  EXPECT_EQ(AccessibleName(form->dern), "Last frame");
  EXPECT_EQ(AccessibleName(form->Dmax), "Total duration (ss:ff)");
}

// ---- Dropped files -------------------------------------------------------------------------

struct FileDrop : WindowTest {
  QTemporaryDir maps;
  QString Map(const QString& name) { return WriteBmp(maps.path(), name, PlacePicture(800, 600)); }
  // A parameter file beside `map`, as "Sauver" writes it.
  QString ParamsOf(const QString& map) {
    form->OpenMapFile(map);
    form->sauver->click();
    const QString path = project().MapDir + project().ParamName;
    Open();
    dialogs = TScriptedDialogs();
    return path;
  }
  bool Drop(const QStringList& paths, QWidget* on = nullptr) { return DropFiles(on ? on : form.get(), paths); }
  QString OpenMap() const { return form->project.HasMap() ? form->project.MapDir + form->project.MapName : QString(); }
};

TEST_F(FileDrop, MapOpensAsCharger) {
  const QString map = Map("route.bmp");
  const QString other = Map("other.bmp");
  ParamsOf(map);
  // Of several files, the first counts.
  EXPECT_TRUE(Drop({map, other}));
  EXPECT_EQ(QFileInfo(OpenMap()), QFileInfo(map));
  EXPECT_EQ(dialogs.questions, QStringList{"Il y a fichier paramètres on le charge ?"});
  // Dropped on a memo, a file is no text to insert.
  const QString memoText = form->Memo3->toPlainText();
  EXPECT_TRUE(Drop({other}, form->Memo3->viewport()));
  EXPECT_EQ(QFileInfo(OpenMap()), QFileInfo(other));
  EXPECT_EQ(form->Memo3->toPlainText(), memoText);
}

TEST_F(FileDrop, ParamFileOpensItsMapAndIsOffered) {
  const QString map = Map("route.bmp");
  Map("other.bmp");
  WriteBytes(maps.filePath("route.txt"), "not a picture");
  const QString params = ParamsOf(map);
  dialogs.yesNoAnswers = {true};
  EXPECT_TRUE(Drop({params}));
  EXPECT_EQ(QFileInfo(OpenMap()), QFileInfo(map));
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

struct TParamMaps {
  const char* name;
  QStringList others;  // pictures beside the parameter file once its map is gone
  const char* message;
};

struct ParamFileWithout : FileDrop, ::testing::WithParamInterface<TParamMaps> {};

// A parameter file whose map cannot be told opens nothing and says why; what was open stays.
TEST_P(ParamFileWithout, OneMapSaysSo) {
  const QString params = ParamsOf(Map("route.bmp"));
  ASSERT_TRUE(QFile::remove(maps.filePath("route.bmp")));
  for (const QString& name : GetParam().others) Map(name);
  const QString open = Map("open.bmp");
  form->OpenMapFile(open);
  EXPECT_TRUE(Drop({params}));
  EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8(GetParam().message)});
  EXPECT_EQ(QFileInfo(OpenMap()), QFileInfo(open));
}

INSTANTIATE_TEST_SUITE_P(Maps, ParamFileWithout,
                         ::testing::Values(TParamMaps{"None",
                                                      {"routes.bmp", "other.bmp"},
                                                      "Aucune image ne porte le nom de ce fichier paramètres"},
                                           TParamMaps{"Several",
                                                      {"route.small.bmp", "route.png"},
                                                      "Plusieurs images portent le nom de ce fichier paramètres"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDrop, RefusedWhenNotALocalFileOrDuringWork) {
  EXPECT_FALSE(Drop({QStringLiteral("https://example.org/route.bmp")}));
  const QString map = Map("route.bmp");
  {
    TForm1::TLongWork work(*form, false);
    EXPECT_FALSE(Drop({map}));
  }
  EXPECT_FALSE(project().HasMap());
  EXPECT_TRUE(Drop({map}));
  EXPECT_TRUE(project().HasMap());
}

// ---- A window smaller than its layout --------------------------------------------------

TEST_F(WindowTest, ContentScrollsInASmallWindow) {
  auto* scroller = form->findChild<QScrollArea*>();
  ASSERT_TRUE(scroller);
  form->show();
  QApplication::processEvents();
  // At its layout's size the window shows everything where it always was.
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
  EXPECT_EQ(form->Button3->mapTo(form.get(), QPoint()), form->Button3->mapTo(scroller->widget(), QPoint()));

  form->resize(400, 300);
  QApplication::processEvents();
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  // Tab brings the control it reaches into view.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->Suite->setFocus();
  QTest::keyClick(form->Suite, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->Button3);
  const QRect shown(form->Button3->mapTo(scroller->viewport(), QPoint()), form->Button3->size());
  EXPECT_TRUE(scroller->viewport()->rect().contains(shown));
}

TEST_F(WindowTest, StartsWithinTheScreen) {
  const QRect area = form->screen()->availableGeometry();
  // The offscreen platform's screen is narrower than the window's layout.
  ASSERT_LT(area.width(), 937);
  form->FitToScreen();
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(form->frameGeometry()))
      << form->frameGeometry().width() << "x" << form->frameGeometry().height();
  EXPECT_TRUE(form->findChild<QScrollArea*>()->horizontalScrollBar()->isVisible());
}

}  // namespace
