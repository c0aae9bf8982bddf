/*
 * Brings the main window up and holds the plumbing its handlers share. The constructor builds the
 * controls, starts the session's timeline from their contents, and then connects the signals to
 * the handlers. Handlers connected through On run inside Guard, which shows their errors, records
 * the change for undo and refreshes the title. Messages are taken from the project's numbered
 * texts, with the French wording as the fallback.
 */
#include "app/form1.h"

#include "model/language_table.h"

#include "export/avi_services.h"
#include "model/errors.h"
#include "model/notation.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTranslator>

// A folder given here replaces the program's own ones, while the user's configuration folder stays
// in use.
TForm1::TForm1(IDialogs& d, const QString& exeDir)
    : TForm1(d, exeDir.isEmpty() ? TLanguageFolders::OfProgram()
                                 : TLanguageFolders{exeDir, QString(), TLanguageFolders::UserConfigDir()}) {}

// `project` refers into `session`, which must therefore stay declared before it in the class.
// `dialogs` is only referenced, so it has to outlive the window.
TForm1::TForm1(IDialogs& d, const TLanguageFolders& folders)
    : project(session.Project()), languageFolders(folders), dialogs(d) {
  setObjectName(QStringLiteral("Form1"));
  // Linux has no "MS Sans Serif": a metric-compatible sans stands in for it.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), StandInFamilies());
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  // The window's font is the program's: its message boxes and dialogs use it too.
  QApplication::setFont(font);
  setFont(font);
  setAutoFillBackground(true);
  // 945 x 633 outside, less the frame and the caption.
  resize(937, 595);
  BuildScrollArea();
  RestorePlace();
  BuildControls();
  FitFontToMemos();
  BuildWorkLayers();
  // Set once the controls exist, because each frame the session presents goes through `fond`.
  session.Viewport().SetPresenter([this](const TSurface&) { fond->Present(); });
  // Qt's default coarse timer may be off by 5% of its interval.
  Timer1.setTimerType(Qt::PreciseTimer);
  Timer1.setInterval(1000);
  session.SetProgramFolder(folders.exeDir);
  FormCreate();
  // Follows FormCreate, so the values set there do not raise the handlers connected here.
  Wire();
  ShowTitle();
}

// Done here because the window and its child controls still exist; they are destroyed after this
// body.
TForm1::~TForm1() { SavePlace(); }

QString TForm1::Txt(int n, const QString& french) const {
  // A number outside the table, such as -1, is never used as an index and falls back to the
  // French, like an empty entry.
  const QString t = n >= 0 && n < kTextCount ? project.Texts[size_t(n)] : QString();
  return t.isEmpty() ? french : t;
}

QString TForm1::Translated(const EVialuError& e) const { return TranslatedMessage(e, project.Texts); }

void TForm1::ShowText(const QString& french, const QString& translated) {
  dialogs.ShowMessage(translated.isEmpty() ? french : translated);
}

void TForm1::ShowNotice(const TNotice& notice) {
  const QString message = notice.Message(project.Texts);
  if (notice.error) dialogs.ShowError(ErrorBoxText(message));
  else dialogs.ShowMessage(message);
}

// Tells the user itself, so a caller has only to return on false.
bool TForm1::MapLoaded() {
  if (project.HasMap()) return true;
  ShowText(QStringLiteral("Charger d'abord une image"), project.Texts[10]);
  return false;
}

QString TForm1::ErrorBoxText(const QString& message) {
  // Compares character codes: a message ending in a letter gains a stop, while one ending in ".",
  // "!" or ")" does not, as these are not above ".". The empty test comes first because back()
  // needs a character.
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void TForm1::Guard(const std::function<void()>& handler) {
  // Handlers can nest, for instance when ProcessMessages or an error box delivers events while one
  // is running. The count stays raised during the catch blocks for that reason.
  ++guardDepth;
  try {
    handler();
  } catch (const EVialuError& e) {
    dialogs.ShowError(ErrorBoxText(Translated(e)));
  } catch (const std::bad_alloc&) {
    dialogs.ShowError(ErrorBoxText(Txt(168, QStringLiteral("Mémoire insuffisante"))));
  } catch (const std::exception& e) {
    dialogs.ShowError(ErrorBoxText(QString::fromLocal8Bit(e.what())));
  }
  // Only the outermost handler records, so whatever the nested ones changed joins the same undo
  // command. This point is also reached after a caught error, which keeps the history in step with
  // a handler that stopped halfway.
  if (--guardDepth > 0) return;
  RecordChange();
  ShowTitle();
}

// Other handlers may run before this returns, so the caller should not rely on state it read
// earlier.
void TForm1::ProcessMessages() { QCoreApplication::processEvents(); }

void TForm1::SelectPage(QTabWidget* pages, int index) {
  // Keeps a page change made by the program from being handled as the user's.
  const QSignalBlocker block(pages);
  pages->setCurrentIndex(index);
}

void TForm1::FormCreate() {
  LanguageStepsOfStartUp();
  session.StopTrace();
  // The rate is read from the first two characters, so the entries of Cips must begin with it: a
  // text starting with "25" gives 25.
  const int framesPerSecond = StrToInt(Cips->currentText().left(2));
  // Rate and duration both come from the controls, so the first timeline agrees with what the page
  // shows.
  session.NewTimeline(framesPerSecond, ParseFrameTime(Dmax->text(), framesPerSecond));
  RefreshDuration();
  SelectPage(Onglet2, 0);
  ShowKeyFrames();
}

void TForm1::Wire() {
  On(Button1, &QPushButton::clicked, &TForm1::Button1Click);
  On(Button10, &QPushButton::clicked, &TForm1::Button10Click);
  On(Button13, &QPushButton::clicked, &TForm1::Button13Click);
  On(creerIC, &QPushButton::clicked, &TForm1::creerICClick);
  On(SupIC, &QPushButton::clicked, &TForm1::SupICClick);
  On(suivreIC, &QPushButton::clicked, &TForm1::suivreICClick);
  // A key frame chosen with the arrow keys goes to its time as a clicked one does, or
  // "Modifier" would write the scroll into a key frame other than the one shown. The
  // program's own changes of the list run with its signals blocked. A click on the
  // current item changes no row, yet brings back its camera.
  connect(Icle, &QListWidget::currentRowChanged, this, [this](int k) { Guard([this, k] { IcleClick(k); }); });
  // Clicking a row that is not current raises both signals, so IcleClick runs twice and must bear
  // the repetition.
  connect(Icle, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Guard([this, item] { IcleClick(Icle->row(item)); }); });
  On(TL, &QSlider::valueChanged, &TForm1::TLChange);
  WireMap();
  WireTrace();
  WirePlayback();
  WireExport();
  WireLanguage();
  WireOptions();
  WireOverlays();
  WireParams();
  WireKeyboard();
  WireDrops();
  WireHistory();
  WireMenu();
}

// As the window manager's close: unsaved work is asked about first.
void TForm1::Button1Click() { close(); }

void TForm1::Button10Click() { dialogs.ShowMessage(AboutText()); }

void TForm1::Button13Click() { dialogs.ShowMessage(VersionText()); }

// Fixed French outside the numbered texts: the language list does not change it.
QString TForm1::AboutText() {
  return QStringList{
      QStringLiteral("VIALUME V1.60"),
      QStringLiteral("Outil personnel de création de films d'itinéraires,"),
      QStringLiteral("mis à la disposition de ses utilisateurs."),
      QStringLiteral("Il comporte des anomalies connues :"),
      QStringLiteral("merci de l'utiliser en connaissance de cause."),
      QStringLiteral("Fenêtre et dialogues : bibliothèque Qt."),
      QStringLiteral("Films AVI : bibliothèques FFmpeg."),
  }
      .join('\n');
}

QString TForm1::VersionText() {
  // The empty strings become blank lines, since join puts a newline between entries.
  return QStringList{
      QStringLiteral("-----VERSIONS-----------------"),
      QString(),
      QStringLiteral("V1.60 "),
      QStringLiteral("    * Utilisation d'un chronomètre"),
      QStringLiteral("V1.50 "),
      QStringLiteral("    * Création AVI avec choix d'un CODEC"),
      QStringLiteral("V1.30 "),
      QStringLiteral("    * Multilanguage (ouvert pour les courageux)"),
      QStringLiteral("    langue.csv > colonne 1 et 2 ne pas toucher"),
      QStringLiteral("    colonne 3,4,5,6 libre (amusez-vous bien)"),
      QStringLiteral("V1.21 "),
      QStringLiteral("    * Affichage d'une loupe (ou autre je vous fais confiance)"),
      QStringLiteral("    * Choix du texte de légende"),
      QStringLiteral("    * Couleur différente pour chaque tronçon"),
      QStringLiteral("    * Adoucissement chemin loupe (compromis)"),
      QStringLiteral("V1.11 "),
      QStringLiteral("    * Afficher un autre BMP que celui du calcul"),
      QStringLiteral("    * Calcul en discontinu (pour écriture par exemple)"),
      QStringLiteral("    * Affichage d'un embout"),
      QStringLiteral("Version 1.00  (je me lance)"),
      QString(),
      QStringLiteral("Documentation et explications : voir le fichier README.md du programme."),
  }
      .join('\n');
}
