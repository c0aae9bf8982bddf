// What a screen reader finds in the window, in every language it offers: each control the
// keyboard can reach has a name, no two neighbours share one, a combo box is named for what
// it chooses rather than by its entry, and the viewport is a picture.
#include "language_files.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>
#include <algorithm>
#include <iterator>
#include <map>

namespace {

struct TLanguage {
  const char* name;
  int column;  // of the shipped table; 0: no table beside the program
};

// The tree as a screen reader walks it: each node's name, by its path of child positions
// and object names; `faults` gets a line per nameless control and per shared name.
struct TTreeWalk {
  std::map<QString, QString> names;
  QStringList faults;

  explicit TTreeWalk(QWidget* window) { Walk(QAccessible::queryAccessibleInterface(window), window->objectName()); }

private:
  static QString Describe(QAccessibleInterface* node) {
    const QObject* o = node->object();
    if (!o) return QStringLiteral("role %1").arg(int(node->role()));
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
  }

  // A widget that hands its focus to another is heard as that one.
  static bool TakesFocus(QAccessibleInterface* node) {
    const auto* widget = qobject_cast<const QWidget*>(node->object());
    return node->state().focusable && !(widget && widget->focusProxy());
  }

  // A control the user can see once its page is shown: a screen reader's review reads it
  // out, focus or not. What merely holds controls is heard through them.
  static bool Shown(QAccessibleInterface* node) {
    static const QAccessible::Role holders[] = {QAccessible::Client, QAccessible::LayeredPane, QAccessible::Pane};
    if (std::find(std::begin(holders), std::end(holders), node->role()) != std::end(holders)) return false;
    const auto* widget = qobject_cast<const QWidget*>(node->object());
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
      if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return widget && !widget->isHidden();
  }

  void Walk(QAccessibleInterface* node, const QString& path) {
    std::map<QString, QString> siblings;  // a name, and the first focusable child bearing it
    for (int i = 0; i < node->childCount(); ++i) {
      QAccessibleInterface* child = node->child(i);
      if (!child) continue;
      const QString where = path + '/' + QString::number(i) + ' ' + Describe(child);
      const QString name = child->text(QAccessible::Name);
      names[where] = name;
      if ((TakesFocus(child) || Shown(child)) && name.trimmed().isEmpty()) faults << where + ": no name";
      if (child->role() == QAccessible::ComboBox && name == child->text(QAccessible::Value))
        faults << where + ": named by its entry \"" + name + '"';
      if (TakesFocus(child) && !name.isEmpty() && !siblings.emplace(name, Describe(child)).second)
        faults << where + ": \"" + name + "\" as " + siblings[name];
      Walk(child, where);
    }
  }
};

struct EveryControlHeard : LanguageWindowTest, ::testing::WithParamInterface<TLanguage> {
  void OpenIn(int column) {
    if (column == 0) return Open();
    OpenShipped(column);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_EQ(form->project.LanguageColumn, column);
  }
};

// Then a change of language names every control as a window opened in that language does.
TEST_P(EveryControlHeard, NamedAndToldApart) {
  const int column = GetParam().column;
  OpenIn(column);
  form->show();
  QApplication::processEvents();
  const TTreeWalk opened(form.get());
  EXPECT_TRUE(opened.faults.isEmpty()) << opened.faults.join('\n').toStdString();
  EXPECT_GT(opened.names.size(), 150u);
  QAccessibleInterface* viewport = QAccessible::queryAccessibleInterface(form->fond);
  ASSERT_TRUE(viewport);
  EXPECT_EQ(viewport->role(), QAccessible::Graphic);
  if (column == 0) return;

  OpenIn(column == 6 ? 2 : column + 1);
  form->show();
  form->langueChange(column - 2);
  QApplication::processEvents();
  ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
  EXPECT_EQ(TTreeWalk(form.get()).names, opened.names);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryControlHeard,
                         ::testing::Values(TLanguage{"BuiltInFrancais", 0}, TLanguage{"Francais", 2},
                                           TLanguage{"English", 3}, TLanguage{"Deutsch", 4}, TLanguage{"Espanol", 5},
                                           TLanguage{"Italiano", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
