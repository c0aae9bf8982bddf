// The viewport's context menu, as a user opens it (the right button, the menu key): undo and
// redo named by the step they would take, in the window's language, and the box that lists
// the window's keys. A right click while a trace is armed stays the trace's.
#include "language_files.h"
#include "work_fixture.h"

#include "model/textfile.h"
#include "session/film_settings.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// The entries of the menu as shown: each text, with its keys and whether it can be picked.
struct TEntry {
  QString text, keys;
  bool enabled;
  bool operator==(const TEntry&) const = default;
};
void PrintTo(const TEntry& e, std::ostream* os) {
  *os << '"' << e.text.toStdString() << "\" [" << e.keys.toStdString() << (e.enabled ? "]" : "] disabled");
}
}  // namespace
// Found by the matchers from the type's own namespace.
void PrintTo(const TShortcutLine& l, std::ostream* os) {
  *os << '"' << l.keys.toStdString() << "\" \"" << l.what.toStdString() << '"';
}
namespace {

struct MenuTest : WorkTest {
  // The window in column `column` of the shipped table (0: without a table), with the map.
  void OpenInColumn(int column) {
    if (column != 0) {
      WriteBytes(exeDir.filePath(QStringLiteral("langue.csv")), ShippedTable());
      WriteBytes(exeDir.filePath(QStringLiteral("langue.ini")), QByteArray::number(column) + "\r\n");
    }
    Open();
    Activate();
  }
  QMenu* Menu() const { return form->fondMenu; }
  // A right click on the viewport, through the window as the user's hand makes it: the
  // platform's window asks for the context menu.
  void RightClick(QPoint at = {300, 200}) {
    const QPoint inWindow = form->fond->mapTo(form.get(), at);
    QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, inWindow);
  }
  std::vector<TEntry> Entries() {
    std::vector<TEntry> entries;
    for (const QAction* a : Menu()->actions())
      if (!a->isSeparator())
        entries.push_back({a->text(), a->shortcut().toString(QKeySequence::NativeText), a->isEnabled()});
    return entries;
  }
  // The menu opened by a right click: its entries, then the menu closed again.
  std::vector<TEntry> EntriesShown() {
    RightClick();
    EXPECT_TRUE(Menu()->isVisible());
    std::vector<TEntry> entries = Entries();
    Menu()->close();
    return entries;
  }
  // Opens the menu and picks entry `index` with the mouse.
  void Pick(int index) {
    RightClick();
    ASSERT_TRUE(Menu()->isVisible());
    QAction* action = Menu()->actions().value(index);
    ASSERT_TRUE(action && action->isEnabled());
    QTest::mouseClick(Menu(), Qt::LeftButton, {}, Menu()->actionGeometry(action).center());
    EXPECT_FALSE(Menu()->isVisible());
  }
  // A key frame halfway through the film.
  void CreateKeyFrame() {
    form->TL->setValue(form->TL->maximum() / 2);
    form->Ascl->setValue(200);
    form->creerIC->click();
  }
  int KeyFrames() const { return form->Icle->count(); }
};

struct TMenuLanguage {
  const char* name;
  int column;
  QString undo, redo, shortcuts;  // the bare entries
  QString undoKeyFrames, redoKeyFrames;
  QString undoLegendPlace;
  QString undoMap;  // the map's opening, a step of its own
  QStringList box;  // what each line of the shortcut box says
  QString boxTitle;
  QString arrows;  // the keys of its line of the arrows
};
void PrintTo(const TMenuLanguage& row, std::ostream* os) { *os << row.name; }

std::vector<TShortcutLine> Box(const QStringList& what);

struct MenuIn : MenuTest, ::testing::WithParamInterface<TMenuLanguage> {
  void SetUp() override {
    MenuTest::SetUp();
    OpenInColumn(GetParam().column);
  }
};

// Nothing to undo; a key frame created, undone and redone through the menu; a setting changed.
TEST_P(MenuIn, NamesTheStepUndoAndRedoWouldTake) {
  const TMenuLanguage& l = GetParam();
  const QString undoKeys = QKeySequence(QStringLiteral("Ctrl+Z")).toString(QKeySequence::NativeText);
  const QString redoKeys = QKeySequence(QStringLiteral("Ctrl+Y")).toString(QKeySequence::NativeText);
  ASSERT_EQ(form->history->stack.count(), 0);
  EXPECT_EQ(EntriesShown(),
            (std::vector<TEntry>{{l.undo, undoKeys, false}, {l.redo, redoKeys, false}, {l.shortcuts, "", true}}));

  Load();
  const int keyFrames = KeyFrames();
  CreateKeyFrame();
  ASSERT_EQ(KeyFrames(), keyFrames + 1);
  EXPECT_EQ(EntriesShown(), (std::vector<TEntry>{{l.undoKeyFrames, undoKeys, true},
                                                 {l.redo, redoKeys, false},
                                                 {l.shortcuts, "", true}}));
  Pick(0);
  EXPECT_EQ(KeyFrames(), keyFrames);
  EXPECT_EQ(EntriesShown(), (std::vector<TEntry>{{l.undoMap, undoKeys, true},
                                                 {l.redoKeyFrames, redoKeys, true},
                                                 {l.shortcuts, "", true}}));
  Pick(1);
  EXPECT_EQ(KeyFrames(), keyFrames + 1);

  form->Xt->setValue(300);
  EXPECT_EQ(EntriesShown().front(), (TEntry{l.undoLegendPlace, undoKeys, true}));
  Pick(0);
  EXPECT_EQ(project().LegendX, 0);
  EXPECT_EQ(EntriesShown().front(), (TEntry{l.undoKeyFrames, undoKeys, true}));
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// Every key of the window, in the window's language, grouped by what they do.
TEST_P(MenuIn, ShortcutBoxListsTheWindowsKeys) {
  Pick(3);
  ASSERT_EQ(dialogs.shortcutBoxes.size(), 1u);
  EXPECT_EQ(dialogs.shortcutBoxes[0].title, GetParam().boxTitle);
  EXPECT_EQ(dialogs.shortcutBoxes[0].lines, Box(GetParam().box));
  EXPECT_EQ(dialogs.shortcutBoxes[0].lines.at(7).keys, GetParam().arrows);
}

// The keys as Qt names them in the language in use (Qt's translation is the window's).
QString K(const char* portable) {
  return QKeySequence(QString::fromLatin1(portable)).toString(QKeySequence::NativeText);
}
QString K(std::initializer_list<const char*> keys) {
  QStringList names;
  for (const char* k : keys) names << K(k);
  return names.join(QStringLiteral(", "));
}

std::vector<TShortcutLine> Box(const QStringList& what) {
  const QString keys[] = {{},
                          K("Ctrl+O"),
                          K("Ctrl+S"),
                          K("F1"),
                          K("Ctrl+Z"),
                          K({"Ctrl+Y", "Ctrl+Shift+Z"}),
                          {},
                          K({"Left", "Right", "Up", "Down"}),
                          K({"Shift+Left", "Shift+Right", "Shift+Up", "Shift+Down"}),
                          K("Space"),
                          K("Home"),
                          K("End"),
                          K({"Menu", "Shift+F10"})};
  std::vector<TShortcutLine> lines;
  for (qsizetype i = 0; i < what.size(); ++i) lines.push_back({keys[i], what[i]});
  return lines;
}

const QStringList kFrenchBox{"Dans toute la fenêtre",
                             "Charger une carte",
                             "Sauver les paramètres",
                             "A propos",
                             "Annuler",
                             "Rétablir",
                             "Quand la vue a le clavier",
                             "Déplacer la carte",
                             "Déplacer la carte à grands pas",
                             "Lire le film, l'arrêter",
                             "Aller à la première image",
                             "Aller à la dernière image",
                             "Ouvrir le menu de la vue"};

// The French of the table is the built-in one: a window without a table says the same.
INSTANTIATE_TEST_SUITE_P(
    Languages, MenuIn,
    ::testing::Values(TMenuLanguage{"BuiltIn", 0, "Annuler", "Rétablir", "Raccourcis clavier…", "Annuler : images clés",
                                    "Rétablir : images clés", "Annuler : position de la légende",
                                    "Annuler : ouverture de la carte", kFrenchBox, "Raccourcis clavier",
                                    "Gauche, Droite, Haut, Bas"},
                      TMenuLanguage{"Francais", 2, "Annuler", "Rétablir", "Raccourcis clavier…",
                                    "Annuler : images clés", "Rétablir : images clés",
                                    "Annuler : position de la légende", "Annuler : ouverture de la carte", kFrenchBox,
                                    "Raccourcis clavier", "Gauche, Droite, Haut, Bas"},
                      TMenuLanguage{"English",
                                    3,
                                    "Undo",
                                    "Redo",
                                    "Keyboard shortcuts…",
                                    "Undo: key frames",
                                    "Redo: key frames",
                                    "Undo: legend position",
                                    "Undo: opening the map",
                                    {"Anywhere in the window", "Load a map", "Save the parameters", "About", "Undo",
                                     "Redo", "While the view has the keyboard", "Move the map",
                                     "Move the map in big steps", "Play the film, stop it", "Go to the first frame",
                                     "Go to the last frame", "Open the view's menu"},
                                    "Keyboard shortcuts",
                                    "Left, Right, Up, Down"}),
    [](const auto& info) { return std::string(info.param.name); });

// A step keeps the name it was recorded with until the language changes: then it is said
// in the new one.
TEST_F(MenuTest, StepNamesFollowALanguageChange) {
  OpenInColumn(2);
  Load();
  CreateKeyFrame();
  form->Xt->setValue(300);
  form->langue->setCurrentIndex(1);
  emit form->langue->activated(1);
  ASSERT_EQ(project().LanguageColumn, 3);
  EXPECT_EQ(EntriesShown().front().text, QStringLiteral("Undo: legend position"));
  Pick(0);
  EXPECT_EQ(EntriesShown().front().text, QStringLiteral("Undo: key frames"));
  EXPECT_EQ(Entries()[1].text, QStringLiteral("Redo: legend position"));
}

// With a trace armed the right button starts it, as before; the menu stays closed, even
// when the platform asks for it once the trace is done.
TEST_F(MenuTest, RightClickWhileATraceIsArmedTracesWithoutAMenu) {
  OpenInColumn(0);
  Load();
  dialogs.colourAnswers.push_back(kBlue);
  form->calculiti->click();
  Mouse(QEvent::MouseMove, kRoad, Qt::NoButton);
  RightClick(kRoad);
  EXPECT_GT(project().Route.Count(), 2000);
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_EQ(form->history->stack.undoText(), QStringLiteral("tracé"));
  // The next right click is the menu's again.
  RightClick();
  EXPECT_TRUE(Menu()->isVisible());
}

// The menu key and Shift+F10 open the menu while the viewport has the keyboard, and so
// does the platform's own request from the keyboard; one menu shows however many ask.
TEST_F(MenuTest, KeyboardOpensIt) {
  OpenInColumn(0);
  form->fond->setFocus();
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
    QTest::keySequence(form->fond, keys);
    EXPECT_TRUE(Menu()->isVisible()) << keys.toString().toStdString();
    Menu()->close();
  }
  QContextMenuEvent asked(QContextMenuEvent::Keyboard, QPoint(5, 5), form->fond->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(form->fond, &asked);
  ASSERT_TRUE(Menu()->isVisible());
  const QPoint at = Menu()->pos();
  QTest::keySequence(form->fond, QKeySequence(Qt::Key_Menu));
  EXPECT_EQ(Menu()->pos(), at);
}

// Every name a step can take is in every language of the shipped table.
TEST(ShippedStepNames, InEveryLanguage) {
  std::vector<TReasonText> names{step_name::kRoute, step_name::kCamera, step_name::kSettings, step_name::kFrameRate};
  for (const TFilmSetting& s : FilmSettings())
    if (s.undone) names.push_back(s.stepName);
  for (int column = 2; column <= 6; ++column) {
    TTextTable texts;
    LoadLanguageColumn(QStringLiteral(VIALU_LANGUAGE_TABLE), column, texts);
    for (const TReasonText& name : names) {
      EXPECT_FALSE(texts[size_t(name.text)].isEmpty()) << name.french << " in column " << column;
      if (column == 2) {
        EXPECT_EQ(texts[size_t(name.text)], QString::fromUtf8(name.french));
      }
    }
  }
}

}  // namespace
