#include "app/accessible.h"

#include "app/widgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Qt names a combo box on Linux by its current entry, whatever its accessible name: a
// screen reader said "Français" for the language list. Here the accessible name comes
// first and the entry is the value, as elsewhere; the children are Qt's (the list of
// entries, then the text field of an editable one).
class TAccessibleComboBox : public QAccessibleWidget {
public:
  explicit TAccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Entry();
    const QString text = QAccessibleWidget::text(t);
    return t == QAccessible::Name && text.isEmpty() ? Entry() : text;
  }

  int childCount() const override { return Combo()->isEditable() ? 2 : 1; }

  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
    if (index == 1 && Combo()->isEditable()) return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    return nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == Combo()->view()) return 0;
    if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    QLineEdit* field = Combo()->isEditable() ? Combo()->lineEdit() : nullptr;
    if (field && QRect(field->mapToGlobal(QPoint()), field->size()).contains(x, y))
      return QAccessible::queryAccessibleInterface(field);
    return nullptr;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Combo()->view()->isVisible();
    s.editable = Combo()->isEditable();
    return s;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) return;
    if (Combo()->view()->isVisible()) Combo()->hidePopup();
    else Combo()->showPopup();
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
  QString Entry() const { return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText(); }
};

QAccessibleInterface* Interface(const QString& className, QObject* object) {
  if (className == QLatin1String("TViewport"))
    return new QAccessibleWidget(static_cast<TViewport*>(object), QAccessible::Graphic);
  if (className == QLatin1String("QComboBox")) return new TAccessibleComboBox(static_cast<QComboBox*>(object));
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(Interface); }
