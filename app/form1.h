// The main window: every control at its fixed place, the wiring of their events to
// the handlers, start-up and shut-down. Handler bodies live in one file per
// subsystem (form1_*.cpp); they stay thin and call into the core.
#pragma once
#include "app/dialogs.h"
#include "app/language.h"
#include "app/undo_history.h"
#include "app/widgets.h"
#include "session/film_session.h"
#include "session/recovery.h"

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class EVialuError;
class IAviServices;

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTranslator;

class TForm1 : public QWidget {
  Q_OBJECT
public:
  // exeDir: the folder of the language files, with a trailing "/"; empty means the
  // running program's folders.
  TForm1(IDialogs& dialogs, const QString& exeDir = QString());
  TForm1(IDialogs& dialogs, const TLanguageFolders& folders);
  ~TForm1() override;
  // The place remembered from the last run was taken (the whole window is on a screen).
  bool placeRestored = false;

  // The film session the window drives; the project and the surfaces are its own.
  TFilmSession session;
  const TProject& project;

  // Controls placed on the window.
  TViewport* fond;
  QScrollBar *Ascl, *Asch;
  QPushButton *Button10, *Button13, *Button1;
  QComboBox* langue;
  // How far an export is and the time it still needs; empty otherwise.
  QLabel* avance;
  QPlainTextEdit* Memo3;
  QPushButton *Joue, *stop, *Debut, *pred, *suiv, *dern;
  QLineEdit* Wtl;
  QSlider* TL;
  QTabWidget* Onglet2;
  QWidget *Tab10, *TabSheet4, *tab11, *tab12;
  // "Film": the film's settings that the four pages have no place for.
  QWidget* tab13;

  // Page "Fichier".
  QPlainTextEdit* Memo1;
  QLabel *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label11;
  QPushButton* Charger;
  QLabel* Label14;
  QPushButton *calculiti, *Button9;
  TColourSwatch* coulmon;
  QLabel *Label2, *Label16, *Label12;
  QPushButton* Button12;
  QCheckBox* Check;
  QPushButton *sauver, *Button11, *Suite, *Button3;

  // Page "Couleur".
  QPlainTextEdit* Memo6;
  QLabel* Label1;
  QPushButton* Button8;
  QComboBox* tronson;
  TColourSwatch* coultron;

  // Page "Clés".
  QPlainTextEdit* Memo2;
  QLabel* Label10;
  QPushButton *Button4, *Button5, *Button6, *Button7;
  QLineEdit *Dmax, *NbI;
  QComboBox* Cips;
  QLabel* Label9;
  QListWidget* Icle;
  QPushButton *creerIC, *SupIC;
  // The follow camera.
  QPushButton* suivreIC;

  // Page "Options" and its pages.
  // Page "Film": the tracer's colour tolerance; the film's own length, and the time the
  // current frame of the timeline has in the film.
  QLabel* Label19;
  QSpinBox* tolerance;
  QLabel* Label20;
  TLengthBox* dureefilm;
  QLabel* tempsfilm;
  QTabWidget* PageControl1;
  QWidget *TabSheet1, *TabSheet2, *TabSheet3;
  QLabel* Label13;
  QCheckBox* montre;
  QPushButton* Button2;
  QLabel* Label15;
  QLineEdit* Lkm;
  QComboBox* typeaffiche;
  QSlider *Yt, *Xt;
  QGroupBox* GroupBox1;
  QRadioButton *sans, *mile, *km, *Autre;
  QLineEdit* txtautre;
  QCheckBox* okombre;
  TColourSwatch* coulombre;
  QPushButton* Button15;
  QSlider *Xombre, *Yombre;
  QPlainTextEdit* Memo4;
  QCheckBox* CheckBox1;
  QPushButton* Button14;
  TColourSwatch* coulbord;
  TUpDown* UpDown1;
  QLineEdit* bordnb;
  QPlainTextEdit* Memo5;
  QCheckBox* Okloupe;
  QPushButton* Button16;
  QLabel *Label17, *Label18;
  QSlider *txloupe, *estompe;

  // Hidden work areas (the export bitmap is the session's).
  QStringList ListBox1;  // one line per frame-table entry
  QTimer Timer1;

  // Text n of the table, or the French default when the table holds nothing for it.
  QString Txt(int n, const QString& french) const;
  QString Txt(const TReasonText& text) const { return Txt(text.text, QString::fromUtf8(text.french)); }
  // A core error's message in the language in use.
  QString Translated(const EVialuError& e) const;
  void ShowText(const QString& french, const QString& translated);
  // A notice of the session: a message in the language in use, or the error box.
  void ShowNotice(const TNotice& notice);
  // True when a map is loaded; otherwise says "Charger d'abord une image" (text 10).
  bool MapLoaded();

  // Runs a handler: any error leaving it is shown in the standard error box and the
  // window goes on.
  void Guard(const std::function<void()>& handler);
  // The error box text: the message, with a full stop when it ends in a character after ".".
  static QString ErrorBoxText(const QString& message);

  // Processes the pending window messages once (long operations call it per step).
  void ProcessMessages();

  // Start-up and shut-down.
  void FormCreate();
  void Button1Click();
  void Button10Click();
  void Button13Click();

  // Key frames and frame table.
  void RefreshDuration();
  // The key-frame list and the frame table's lines as the project has them.
  void ShowKeyFrames();
  void RefreshKeyFrameButtons();
  void creerICClick();
  void SupICClick();
  void IcleClick(int k);
  // "Suivre le tracé": after a confirmation, key frames that follow the head of the route.
  void suivreICClick();

  // Timeline.
  void TLChange();
  // Sets the scroll within the map and redraws when it moved; true then.
  bool SetScroll(int x, int y);
  // The same without the redraw, for whoever draws the frame itself; true when it moved.
  bool MoveScroll(int x, int y);
  // The controls that show the frame the session shows: the time field, the key-frame
  // buttons, the scroll bars, the free label's field.
  void ShowFrameControls();
  // The current frame's time in a film of its own length, beside the timeline's.
  void ShowFilmTime();

  // Map and display pictures; panning; the end-cap.
  void ChargerClick();
  // Opens the map at path as "Charger" does with it (`vialu MAP.bmp`); errors are shown.
  void OpenMapFile(const QString& path);
  void Button12Click();
  void CheckClick();
  void AsclChange();
  void AschChange();
  void UpDown1Click(bool up);
  void Button14Click();
  // Draws the current frame: the timeline position's progress at the current scroll.
  void Redraw();

  // Panning with the mouse wheel over the viewport.
  void fondMouseWheel(QPoint angleDelta, Qt::KeyboardModifiers shift);
  // Pans by map pixels as the scroll bars do, each hidden one staying put.
  void PanMap(int dx, int dy);

  // A key of the viewport's own while it has the keyboard (window_keys.h): the arrows pan
  // (Shift: further), Space plays and stops, Home and End go to the first and last frame.
  void fondKeyPress(QKeyCombination keys);
  // Accessible names, in the language in use, of the controls that show no caption.
  void NameControls();

  // A file dropped on the window: a map opens as "Charger" opens it; a parameter file
  // opens the one map beside it that bears its name.
  void OpenDroppedFile(const QString& path);

  // Sizes and places the window within the screen's available area; the content scrolls
  // when the window is smaller than its layout.
  void FitToScreen();

  // The window's font and what is sized to it. The font is the stand-in for "MS Sans
  // Serif", narrowed until every memo line fits its memo as with the original's font;
  // labels that fit their text are sized to it again (after a change of their texts).
  void FitFontToMemos();
  void SizeLabelsToText();
  // Every tab of a page control shows whole in its width: in the window's font, or one
  // narrowed, then smaller, as the memos' is.
  void FitTabCaptions();

  // Options: the legend, shadow and magnifier controls write their settings; a setting's
  // control that says all by its kind (a box, a slider, a spin box, an edit, a list) is
  // bound from the settings table, the others have handlers below.
  void BindSettingControls();
  void ShowOverlaySettings();
  // The maximum field shows its digits in the counter font.
  void ShowCounterFont();
  void sansClick();
  void kmClick();
  void mileClick();
  void AutreClick();
  void LkmChange();
  void OkloupeClick();

  // Overlays: the legend's font and shadow colour dialogs, the magnifier picture.
  void Button2Click();
  void Button15Click();
  void Button16Click();
  // The free label's field shows while a drawn legend counts with the free label.
  void ShowFreeLabelField();

  // Parameter file: "Sauver" writes it; a map load offers to read it back.
  void sauverClick();
  // When the map's parameter file exists, asks whether to read it, and reads it on "Oui".
  void OfferParamFile();
  // Reads the file into the session, then brings the window to it. A file that does not
  // read leaves project and window as they were.
  void ReadParams(const QString& path);

  // Route tracer, segments, smoothed path.
  void calculitiClick();
  void Button9Click();
  void Chechecouleur(Qt::KeyboardModifiers shift, int x, int y);
  void fondMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void Onglet2Change();
  void tronsonChange();
  void ShowSegmentColour();
  void Button8Click();

  // Duration, frame rate, playback.
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void CipsChange();
  void Timer1Timer();
  void JoueClick();
  void stopClick();
  void DebutClick();
  void predClick();
  void suivClick();
  void dernClick();

  // Exports.
  void Button3Click();
  void SuiteClick();
  void Button11Click();
  // The progress line of an export after `seconds`: "Image 120/1001", then "Reste 0:42"
  // once the pace is known. The word goes where the count does not fit beside it.
  QString ExportProgressText(int done, int total, double seconds) const;
  // The progress line shown and heard (empty: no export under way).
  void ShowExportProgress(const QString& text);
  // The AVI services the export uses (FFmpeg's unless a test gives others).
  void SetAviServices(std::unique_ptr<IAviServices> services);

  // The user's work kept: undo and redo, the question about unsaved work, the recovery
  // copy (form1_history.cpp).
  std::unique_ptr<TUndoHistory> history;
  // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: nothing while a trace, playback or export runs.
  void Undo();
  void Redo();

  // The viewport's context menu (form1_menu.cpp): undo and redo, each named by what it
  // would change, and the box of the window's keys.
  QMenu* fondMenu;
  QAction *undoAction, *redoAction, *shortcutsAction;
  // Asked by the right button or the keyboard at globalPos: the menu shows there while no
  // trace is armed or running (a right click then belongs to the trace).
  void fondContextMenu(QPoint globalPos, bool byMouse);
  // "Raccourcis clavier…": the window's keys and what they do, in the language in use.
  void ShortcutsClick();
  std::vector<TShortcutLine> ShortcutLines() const;
  // Every control as the project has it.
  void ShowProject();
  // The caption: "Vialume V1.60", then the map's name with "*" while its work is unsaved.
  void ShowTitle();
  // "Sauver"; false when nothing was written (no map, the replacement declined).
  bool SaveParams();
  // At start-up: offers the work a recovery copy holds, newest first; true when one was
  // brought back.
  bool OfferRecovery();
  // Restarted by each change; the copy is written when it ends.
  QTimer recoveryTimer;

  static QString AboutText();
  static QString VersionText();

  // Localisation: the language files, the relabelling of the window, the language list.
  TLanguageFolders languageFolders;
  QString languageIni;  // where langue.ini was read at start-up, and is written
  void LanguageStepsOfStartUp();
  void ApplyLanguage();
  // position: of the item picked in `langue`, -1 for none.
  void langueChange(int position);
  void WireLanguage();
  void FillFrameRates(const QString& unit);
  void ShowFrameRateInEffect();
  void RelabelWindow();
  // The Qt dialogs speak the language in use where Qt has a translation for it.
  void UseToolkitLanguage();
  std::unique_ptr<QTranslator> toolkitTranslation;

  // Long work: a trace or an export. While one lives, playback is stopped and the controls
  // that would disturb the work are disabled; they come back as they were when it ends.
  // stoppable: the trace's stop button "calculiti" stays usable.
  class TLongWork {
  public:
    TLongWork(TForm1& form, bool stoppable);
    ~TLongWork();
    TLongWork(const TLongWork&) = delete;
    TLongWork& operator=(const TLongWork&) = delete;

  private:
    TForm1& form;
    bool calculitiWasEnabled;
  };

protected:
  // Asks about unsaved work; a window that closes removes its recovery copy.
  void closeEvent(QCloseEvent* event) override;

private:
  // The fixed layout sits on `client`, inside a scroll area that fills the window.
  void BuildScrollArea();
  QWidget* client;
  // The window manager's frame around the window, or the style's stand-in before it shows.
  QMargins FrameMargins() const;
  void WireKeyboard();
  void WireDrops();
  void WireHistory();
  void WireMenu();
  // The last press on the viewport came while a trace was armed or running: the menu the
  // platform asks for with it is no menu.
  bool pressWasForTrace = false;
  // After the outermost handler: the change it made becomes one undo command, named by the
  // action when it set actionName.
  void RecordChange();
  const TReasonText* actionName = nullptr;
  void RestoreState(const TProjectState& state, bool cameraMoved);
  bool HistoryBusy() const;
  void KeepRecoveryCopy();
  int guardDepth = 0;
  TRecovery recovery;
  // Parameter files this run read or wrote: "Sauver" replaces others only when asked.
  QStringList knownParamFiles;

  // Long work: the layers holding the controls it disables.
  void BuildWorkLayers();
  std::vector<QWidget*> workLayers;
  int workDepth = 0;

  void BuildControls();
  void BuildFilePage();
  void BuildColourPage();
  void BuildKeysPage();
  void BuildOptionsPages();
  void BuildFilmPage();
  // Connects a control's signal to a handler run inside Guard.
  template <class Sender, class Signal>
  void On(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
  }
  void Wire();
  // The wiring of each subsystem, next to its handlers.
  void WireMap();
  void WireTrace();
  void WirePlayback();
  void WireExport();
  void WireOptions();
  void WireOverlays();
  void WireParams();
  void SelectPage(QTabWidget* pages, int index);

  // "Charger" once its dialog has answered, or a file handed to the window; `small` says
  // what a picture too small does to the map in view.
  void LoadMap(const QString& path, TFilmSession::TSmallMap small);
  // The map opened and shown; false (and said) when too small.
  bool ShowMap(const QString& path, TFilmSession::TSmallMap small);
  void ResetEndCapLength();
  void ShowEndCapLength();
  // The scroll bars at the session's scroll, raising nothing.
  void ShowScroll();

  // Exports.
  // The save dialog named `dialog` ("avi", "bmps", "bmp"), in its folder, proposing the
  // file name `proposed`; the folder chosen is remembered for it.
  std::optional<QString> AskExportPath(const QString& dialog, const QString& filter, const QString& proposed);
  // The map's name up to its first dot, then `suffix`: what an export is named after.
  QString ExportName(const QString& suffix) const;
  // True when none of files exists, or when the user agrees to replace them.
  bool MayReplace(const QStringList& files);
  static QStringList ExistingFiles(const QStringList& files);
  // After the stop button ended an export: the files of its names that were there before
  // (earlier) are as they were.
  void ShowStopped(const QStringList& earlier);
  // One export's frames as the window shows them (form1_export.cpp).
  class TExportRun;
  // Set by the stop button; an export under way ends at its next frame.
  bool exportStopAsked = false;
  // The timeline and the controls at frame n, which the session has just composed.
  void ShowFilmFrame(int n);
  // The controls a film's frame changes besides the viewport: the timeline, the time
  // field, the scroll bars, the key-frame list and buttons.
  std::vector<QWidget*> FrameControls();

  IDialogs& dialogs;
  // What the window remembers between runs (form1_settings.cpp): its place, the folder
  // of each save dialog, which starts in the map's folder, the codec dialog's last choice
  // (FirstCodecChoice until one is made), and the bytes a frame the last film of each
  // encoder and size took (0: none yet).
  void RestorePlace();
  void SavePlace() const;
  QString SaveDialogFolder(const QString& dialog) const;
  // "Charger" opens in the map's folder, else in the one it was last answered in.
  static constexpr const char* kMapDialog = "map";
  QString MapDialogFolder() const;
  // The folder of the file a dialog answered is where it opens next time.
  void RememberDialogFolder(const QString& dialog, const QString& path);
  TCodecOptions CodecChoice() const;
  void RememberCodecChoice(const TCodecOptions& choice);
  double FilmBytesPerFrame(const QString& encoder, QSize size) const;
  void RememberFilmBytesPerFrame(const QString& encoder, QSize size, double bytes);
};
