// Localisation in the window: the language steps of start-up, the language list, the
// relabelling of every translated control, and the language of the Qt dialogs.
#include "app/form1.h"

#include "model/errors.h"
#include "model/textfile.h"
#include "timeline/duration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTranslator>
#include <algorithm>

namespace {

const QString kFrancais = QStringLiteral("Français");
constexpr int kDefaultRatePosition = 5;  // 25 frames per second

void SetLabel(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

void SetPageCaption(QTabWidget* pages, QWidget* page, const QString& text) {
  pages->setTabText(pages->indexOf(page), text);
}

// The tooltips in the language in use. Their French is the one each control was built
// with, kept aside the first time, for a table that lacks a text. A table line cannot
// hold a ";": a tooltip with "; " takes one text per part, numbered on.
void RelabelToolTips(TForm1& f) {
  const std::pair<QWidget*, int> tips[] = {{f.Button1, 4},    {f.Label3, 130},    {f.Label4, 131},   {f.Label5, 132},
                                           {f.Label6, 133},   {f.Label7, 134},    {f.Label8, 135},   {f.Label11, 136},
                                           {f.Charger, 137},  {f.calculiti, 138}, {f.Button9, 139},  {f.Button12, 140},
                                           {f.Suite, 141},    {f.Cips, 142},      {f.suivreIC, 143}, {f.tolerance, 144},
                                           {f.dureefilm, 857}};
  for (const auto& [widget, text] : tips) {
    QVariant french = widget->property("frenchToolTip");
    if (!french.isValid()) {
      french = widget->toolTip();
      widget->setProperty("frenchToolTip", french);
    }
    QStringList parts = french.toString().split(QStringLiteral("; "));
    for (qsizetype i = 0; i < parts.size(); ++i) parts[i] = f.Txt(text + int(i), parts[i]);
    widget->setToolTip(parts.join(QStringLiteral("; ")));
  }
}

}  // namespace

void TForm1::WireLanguage() {
  connect(langue, &QComboBox::activated, this, [this](int position) { Guard([=, this] { langueChange(position); }); });
  // Typing in the list's field leaves no item selected, unless it names one exactly.
  connect(langue->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    const int position = langue->findText(text, Qt::MatchFixedString);
    if (position >= 0) {
      const QSignalBlocker block(langue);
      langue->setCurrentIndex(position);
    }
    Guard([=, this] { langueChange(position); });
  });
}

void TForm1::LanguageStepsOfStartUp() {
  // A failure is reported once and start-up goes on: the window still opens with its
  // language list and the seven frame rates.
  auto report = [this](const EVialuError& e) { dialogs.ShowError(ErrorBoxText(Translated(e))); };
  session.SetLanguageColumn(0);
  languageIni = languageFolders.IniPath();
  try {
    if (QFileInfo::exists(languageIni)) {
      session.SetLanguageColumn(ReadLanguageIni(languageIni));
    } else {
      session.SetLanguageColumn(2);
      WriteLanguageIni(languageIni, 2);
    }
  } catch (const EVialuError& e) {
    report(e);
  }

  const QSignalBlocker blockLanguages(langue);
  langue->clear();
  Cips->clear();
  const QString table = languageFolders.TablePath();
  if (table.isEmpty()) {
    session.SetLanguageColumn(0);
    langue->addItem(kFrancais);
    langue->setCurrentIndex(0);
  } else {
    bool headerRead = true;
    try {
      langue->addItems(LanguageNames(ReadTextLines(table).value(0)));
    } catch (const EVialuError& e) {
      report(e);
      headerRead = false;
      langue->addItem(kFrancais);
    }
    const int position = project.LanguageColumn - 2;
    langue->setCurrentIndex(position >= 0 && position < langue->count() ? position : -1);
    if (headerRead) {
      try {
        ApplyLanguage();
      } catch (const EVialuError& e) {
        report(e);
      }
    }
  }
  // No column loaded (none named, or the table failed): the built-in French rates.
  if (Cips->count() == 0) FillFrameRates(QStringLiteral("images/secondes"));
  // Without a table the controls still need their (French) names.
  NameControls();
  UseToolkitLanguage();
}

// Every rate keeps its two digits first: start-up and the rate change read them.
void TForm1::FillFrameRates(const QString& unit) {
  Cips->clear();
  for (int rate : kFrameRates) Cips->addItem(QString::number(rate) + ' ' + unit);
  ShowFrameRateInEffect();
}

// The list shows the rate the film runs at: the AVI export takes its rate from the list.
void TForm1::ShowFrameRateInEffect() {
  const auto rate = std::find(kFrameRates.begin(), kFrameRates.end(), project.FramesPerSecond);
  Cips->setCurrentIndex(rate == kFrameRates.end() ? kDefaultRatePosition : int(rate - kFrameRates.begin()));
}

void TForm1::ApplyLanguage() {
  if (project.LanguageColumn < 2 || project.LanguageColumn > 6) return;
  const QString table = languageFolders.TablePath();
  if (table.isEmpty()) return;
  // The texts read before a line that does not convert are taken all the same.
  TTextTable texts = project.Texts;
  try {
    LoadLanguageColumn(table, project.LanguageColumn, texts);
  } catch (const EVialuError&) {
    session.SetLanguage(project.LanguageColumn, texts);
    throw;
  }
  session.SetLanguage(project.LanguageColumn, texts);
  RelabelWindow();
}

void TForm1::RelabelWindow() {
  const auto& t = project.Texts;
  Button10->setText(t[2]);
  Button13->setText(t[3]);
  Button1->setText(t[4]);
  Memo3->setPlainText(t[5]);
  SetPageCaption(Onglet2, Tab10, t[6]);
  SetPageCaption(Onglet2, TabSheet4, t[7]);
  Button8->setText(t[7]);
  SetPageCaption(Onglet2, tab11, t[8]);
  SetPageCaption(Onglet2, tab12, t[9]);
  SetPageCaption(Onglet2, tab13, Txt(680, QStringLiteral("Film")));
  Memo1->setPlainText(t[11]);
  Charger->setText(t[12]);
  SetLabel(Label14, t[13]);
  calculiti->setText(t[1]);
  Button9->setText(t[14]);
  SetLabel(Label2, t[15]);
  SetLabel(Label16, t[16]);
  SetLabel(Label12, t[17]);
  Button12->setText(t[12]);
  Check->setText(t[18]);
  sauver->setText(t[19]);
  Button11->setText(t[20]);
  Suite->setText(t[21]);
  Button3->setText(t[22]);
  Memo6->setPlainText(t[26]);
  SetLabel(Label1, t[27]);
  Memo2->setPlainText(t[28]);

  FillFrameRates(t[29]);

  const int segment = tronson->currentIndex();
  tronson->clear();
  for (int n = 0; n < project.SegmentCount; ++n) tronson->addItem(t[30] + ' ' + QString::number(n));
  tronson->setCurrentIndex(segment < tronson->count() ? segment : -1);

  SetLabel(Label10, t[31]);
  SetLabel(Label9, t[32]);
  RefreshKeyFrameButtons();

  SupIC->setText(t[35]);
  // Texts past 65 are the program's own: an older table may lack them.
  suivreIC->setText(Txt(66, QStringLiteral("Suivre le tracé")));
  SetPageCaption(PageControl1, TabSheet1, t[36]);
  SetPageCaption(PageControl1, TabSheet2, t[37]);
  SetPageCaption(PageControl1, TabSheet3, t[38]);
  montre->setText(t[39]);
  Button2->setText(t[40]);
  GroupBox1->setTitle(t[36]);
  SetLabel(Label15, t[41]);
  sans->setText(t[42]);
  Autre->setText(t[43]);
  Button15->setText(t[7]);
  okombre->setText(t[44]);
  Memo4->setPlainText(t[45]);
  CheckBox1->setText(t[39]);
  Button14->setText(t[7]);
  Memo5->setPlainText(QStringList(t.begin() + 46, t.begin() + 52).join('*'));
  Okloupe->setText(t[39]);
  SetLabel(Label17, t[52]);
  SetLabel(Label18, t[53]);
  SetLabel(Label19, Txt(69, QStringLiteral("Tolérance")));
  SetLabel(Label20, Txt(858, QStringLiteral("Durée du film")));
  dureefilm->setSpecialValueText(Txt(859, QStringLiteral("Celle de la ligne de temps")));
  NameControls();
  RelabelToolTips(*this);
  FitTabCaptions();
}

void TForm1::langueChange(int position) {
  session.SetLanguageColumn(position + 2);
  WriteLanguageIni(languageIni, project.LanguageColumn);
  ApplyLanguage();
  UseToolkitLanguage();
  history->Reword();
}

void TForm1::UseToolkitLanguage() {
  QString code = QStringLiteral("fr");
  if (project.LanguageColumn != 0) {
    // A column the list does not name leaves the dialogs as they are.
    const int position = project.LanguageColumn - 2;
    if (position < 0 || position >= langue->count()) return;
    code = ToolkitLanguageCode(langue->itemText(position));
  }
  auto translation = std::make_unique<QTranslator>();
  if (!translation->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    translation.reset();
  if (toolkitTranslation) QCoreApplication::removeTranslator(toolkitTranslation.get());
  toolkitTranslation = std::move(translation);
  if (toolkitTranslation) QCoreApplication::installTranslator(toolkitTranslation.get());
  QLocale::setDefault(QLocale(code));
}
