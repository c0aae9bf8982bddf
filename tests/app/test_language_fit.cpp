// Every shipped language fits the window: each caption within its control, each memo
// within its box with no word cut, each list entry within its field. Measured with the
// window's own fonts and sizes, so the check holds whatever font stands in.
#include "language_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <map>

namespace {

struct TColumn {
  const char* name;
  int column;
};

std::string Describe(const QWidget* w, const QString& text) {
  return (w->objectName() + " \"" + text + "\"").toStdString();
}

int TextWidth(const QWidget* w, const QString& text) { return w->fontMetrics().horizontalAdvance(text); }

void ExpectButtonFits(QPushButton* b) {
  QStyleOptionButton option;
  option.initFrom(b);
  option.text = b->text();
  const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
  EXPECT_LE(TextWidth(b, b->text()), contents.width()) << Describe(b, b->text());
}

void ExpectComboEntryFits(QComboBox* combo, const QString& entry) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  EXPECT_LE(TextWidth(combo, entry), field.width()) << Describe(combo, entry);
}

// Every word of a memo fits a line, so no word is cut at the edge.
void ExpectWordsFit(QPlainTextEdit* memo) {
  const int line = memo->viewport()->width() - 2 * int(memo->document()->documentMargin());
  for (const QString& word : memo->toPlainText().split(' ', Qt::SkipEmptyParts))
    EXPECT_LE(TextWidth(memo, word), line) << Describe(memo, word);
}

// How many lines each memo scrolls by, every memo laid out on its shown page.
std::map<QString, int> MemoOverflow(TForm1& form) {
  form.show();
  std::map<QString, int> overflow;
  for (QPlainTextEdit* memo : form.findChildren<QPlainTextEdit*>()) {
    for (QWidget* page = memo; page; page = page->parentWidget())
      if (auto* pages = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget()
                                                                       : nullptr)) {
        const QSignalBlocker block(pages);
        pages->setCurrentWidget(page);
      }
    QApplication::processEvents();
    overflow[memo->objectName()] = memo->verticalScrollBar()->maximum();
  }
  return overflow;
}

struct ShippedLanguageFits : LanguageWindowTest, ::testing::WithParamInterface<TColumn> {};

TEST_P(ShippedLanguageFits, EveryTextWithinItsControl) {
  OpenShipped(GetParam().column);
  ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
  ASSERT_EQ(form->project.LanguageColumn, GetParam().column);
  form->show();
  QApplication::processEvents();

  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (!b->text().isEmpty()) ExpectButtonFits(b);
  // A check box or radio button: the caption beside its box.
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
    const bool check = qobject_cast<QCheckBox*>(b);
    if (!check && !qobject_cast<QRadioButton*>(b)) continue;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const QRect contents = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents
                                                            : QStyle::SE_RadioButtonContents,
                                                      &option, b);
    EXPECT_LE(TextWidth(b, b->text()), contents.width()) << Describe(b, b->text());
  }
  // Labels grow to their text: they must stay inside their page.
  for (QLabel* l : form->findChildren<QLabel*>())
    EXPECT_LE(l->geometry().right(), l->parentWidget()->contentsRect().right()) << Describe(l, l->text());
  for (QGroupBox* g : form->findChildren<QGroupBox*>()) {
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    EXPECT_LE(title.right(), g->rect().right()) << Describe(g, g->title());
  }
  // The tab bar's wish is every tab at its full caption.
  for (QTabWidget* pages : form->findChildren<QTabWidget*>())
    EXPECT_LE(pages->tabBar()->sizeHint().width(), pages->width()) << Describe(pages, pages->tabText(0));
  for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>()) ExpectWordsFit(memo);

  for (int i = 0; i < form->Cips->count(); ++i) ExpectComboEntryFits(form->Cips, form->Cips->itemText(i));
  for (int i = 0; i < form->langue->count(); ++i) ExpectComboEntryFits(form->langue, form->langue->itemText(i));
  // Segment numbers run to two digits on the routes people trace.
  ExpectComboEntryFits(form->tronson, form->project.Texts[30] + QStringLiteral(" 10"));
  // An export's progress at its widest: a film's most frames, two hours left.
  const QStringList progress = form->ExportProgressText(1000, 1001, 7199).split('\n');
  EXPECT_EQ(progress.size(), 2);
  EXPECT_LE(progress.size() * form->avance->fontMetrics().lineSpacing(), form->avance->height());
  for (const QString& line : progress)
    EXPECT_LE(TextWidth(form->avance, line), form->avance->width()) << Describe(form->avance, line);
}

// No memo scrolls. The French column can do no better than the window's built-in
// French, whose words it holds.
TEST_P(ShippedLanguageFits, MemosShowTheirWholeText) {
  Open();
  const std::map<QString, int> builtIn = MemoOverflow(*form);
  OpenShipped(GetParam().column);
  for (const auto& [memo, lines] : MemoOverflow(*form))
    EXPECT_LE(lines, GetParam().column == 2 ? builtIn.at(memo) : 0)
        << memo.toStdString() << ": " << ShownText(Control(memo.toLatin1())).toStdString();
}

// The captions an operation sets, in the same language.
TEST_P(ShippedLanguageFits, CaptionsSetByOperations) {
  OpenShipped(GetParam().column);
  form->show();
  QApplication::processEvents();
  const auto& t = form->project.Texts;
  for (const QString& caption : {t[1], t[55], t[60]}) {
    form->calculiti->setText(caption);
    ExpectButtonFits(form->calculiti);
  }
  for (const QString& caption : {t[33], t[34]}) {
    form->creerIC->setText(caption);
    ExpectButtonFits(form->creerIC);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageFits,
                         ::testing::Values(TColumn{"Francais", 2}, TColumn{"English", 3}, TColumn{"Deutsch", 4},
                                           TColumn{"Espanol", 5}, TColumn{"Italiano", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
