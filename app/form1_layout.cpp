// The controls of the window at their fixed places, with their texts and initial states.
#include "app/form1.h"

#include "session/film_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// The range of a film setting's control.
int Low(const char* setting) { return FilmSetting(setting).low; }
// Controls whose bounds come through Low and High follow the film settings themselves, so a limit
// is changed in the setting and not in this layout.
int High(const char* setting) { return FilmSetting(setting).high; }

constexpr QRgb kAqua = qRgb(0, 255, 255);

// Returns the widget with its own type, so that one expression can make it, name it, place it and
// store it in its member. The place is relative to the parent given to the constructor, which also
// owns the widget.
template <class W>
W* Place(W* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(x, y, width, height);
  return w;
}

// The tip is more than a first text: RelabelToolTips keeps it as the French to fall back on when
// the language table lacks a line. With no tip the button simply has none.
QPushButton* Button(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text,
                    const QString& tip = QString()) {
  auto* b = Place(new QPushButton(text, parent), name, x, y, w, h);
  b->setToolTip(tip);
  return b;
}

// Every picture button stands on the same row, so only x is asked for. It has no caption, hence
// nothing for RelabelWindow to translate.
QPushButton* PictureButton(QWidget* parent, const char* name, int x, TButtonPicture picture) {
  auto* b = Place(new QPushButton(parent), name, x, 120, 25, 25);
  b->setIcon(ButtonPicture(picture));
  b->setIconSize(QSize(25, 24));
  b->setFlat(true);
  return b;
}

// Labels size themselves to their text, as the original toolkit's labels do, so a
// wider stand-in font never cuts a caption.
QLabel* Label(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text) {
  auto* l = Place(new QLabel(text, parent), name, x, y, w, h);
  l->setProperty(kAutoSize, true);
  // This replaces the w and h just placed with the size the text needs; only x and y last.
  // SetLabel does the same after each change of language.
  l->adjustSize();
  return l;
}

// The tabs are compact (the window's style), so that the four pages fit the narrow page
// control as they should.
QTabWidget* PageControl(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* pages = Place(new QTabWidget(parent), name, x, y, w, h);
  // Without scroll arrows there is no way to reach a tab pushed out of sight, so all the captions
  // have to fit the width given here.
  pages->setUsesScrollButtons(false);
  return pages;
}

// The role must be the one the widget paints its background with: Window for a label, Base for a
// text field. A label paints no background of its own, so without the automatic fill the colour
// would not show.
void SetBackground(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(role, colour);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// A workflow badge "1" to "7": large digit on aqua, with the step as its tooltip.
QLabel* Badge(QWidget* parent, const char* name, int x, int y, const QString& digit, const QString& tip) {
  auto* l = Place(new QLabel(digit, parent), name, x, y, 10, 24);
  QFont f = l->font();
  // A size in pixels, not points, keeps the digit within its fixed 10 by 24 box whatever the
  // screen's resolution. Unlike Label, a badge is not resized to its text.
  f.setPixelSize(19);
  l->setFont(f);
  SetBackground(l, QPalette::Window, QColor::fromRgb(kAqua));
  l->setToolTip(tip);
  return l;
}

// The background is a palette role, not a colour: the memo's own colour for that role is looked up
// and painted as its Base. ToolTipBase gives the look of a help note, while Base leaves the memo
// as it was.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int x, int y, int w, int h, const QStringList& lines,
                     bool readOnly, QPalette::ColorRole background) {
  auto* m = Place(new TMemo(parent), name, x, y, w, h);
  m->setPlainText(lines.join('\n'));
  m->setReadOnly(readOnly);
  // Tab passes a memo that only shows help: nothing in it to edit.
  if (readOnly) m->setFocusPolicy(Qt::NoFocus);
  SetBackground(m, QPalette::Base, m->palette().color(background));
  return m;
}

QSlider* TrackBar(QWidget* parent, const char* name, int x, int y, int w, int h, Qt::Orientation orientation,
                  int minimum, int maximum, int position, bool ticksAbove = false, int pageStep = 2) {
  auto* s = Place(new TTrackBar(orientation, parent), name, x, y, w, h);
  // The range comes before the value because setValue clamps to the range in force: set first, a
  // position beyond the slider's default 0 to 99 would be cut down.
  s->setRange(minimum, maximum);
  s->setValue(position);
  s->setSingleStep(1);
  s->setPageStep(pageStep);
  s->setTickInterval(1);
  // On a vertical bar Qt reads the same two values as left and right, so the default puts the
  // ticks of Yt and Xt on the right.
  s->setTickPosition(ticksAbove ? QSlider::TicksAbove : QSlider::TicksBelow);
  // A vertical track bar has its minimum at the top.
  if (orientation == Qt::Vertical) s->setInvertedAppearance(true);
  return s;
}

QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text, bool readOnly) {
  auto* e = Place(new QLineEdit(text, parent), name, x, y, w, h);
  // Read-only stops typing, not setText: the handlers still write the time, the duration and the
  // frame count into such fields.
  e->setReadOnly(readOnly);
  // The fields are as narrow as the original font allowed: no inner padding.
  e->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
  return e;
}

QComboBox* Combo(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* c = Place(new QComboBox(parent), name, x, y, w, h);
  // Being editable is what gives the list a line edit. The handler below and WireLanguage both use
  // lineEdit(), which is null for a list that is not editable.
  c->setEditable(true);
  // Enter must not add the typed text as an entry: in the language list the position decides the
  // column, so an extra entry would stand for a column of its own.
  c->setInsertPolicy(QComboBox::NoInsert);
  // Show an entry from its start, not scrolled to its end.
  QObject::connect(c, &QComboBox::currentIndexChanged, c, [c] { c->lineEdit()->setCursorPosition(0); });
  return c;
}

// A list the user only picks from: typed text would show one entry while another is in effect.
QComboBox* PickList(QWidget* parent, const char* name, int x, int y, int w, int h) {
  // Not editable, so lineEdit() is null here and code written for a Combo cannot be used on it
  // unchanged.
  return Place(new QComboBox(parent), name, x, y, w, h);
}

TColourSwatch* Swatch(QWidget* parent, const char* name, int x, int y, int w, int h) {
  return Place(new TColourSwatch(parent), name, x, y, w, h);
}

QCheckBox* CheckBox(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text) {
  return Place(new QCheckBox(text, parent), name, x, y, w, h);
}

}  // namespace

// Has to run before the wiring and the relabelling, which use these members directly. The parents
// own the controls; the members only point to them. The texts are the French ones, shown until
// RelabelWindow puts a loaded language in their place.
void TForm1::BuildControls() {
  QWidget* p = client;
  fond = Place(new TViewport(p, session.Viewport()), "fond", 0, 0, kViewWidth, kViewHeight);
  Ascl = Place(new QScrollBar(Qt::Horizontal, p), "Ascl", 0, 576, 721, 16);
  Asch = Place(new QScrollBar(Qt::Vertical, p), "Asch", 720, 0, 16, 577);
  for (QScrollBar* bar : {Ascl, Asch}) {
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    // Page and single step are both 1, so a click in the trough moves the bar no further than an
    // arrow does.
    bar->setPageStep(1);
  }
  Button10 = Button(p, "Button10", 744, 0, 60, 25, QStringLiteral("A propos"));
  Button13 = Button(p, "Button13", 803, 0, 57, 25, QStringLiteral("Versions"));
  Button1 = Button(p, "Button1", 856, 0, 75, 25, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
  // Left empty here and filled by LanguageStepsOfStartUp. Position n stands for column n + 2 of
  // the language table: the first entry is column 2, the fifth column 6, the last that
  // ApplyLanguage accepts.
  langue = Combo(p, "langue", 830, 32, 97, 21);
  // Two lines in the free strip beside the language list: frames done, then time left.
  avance = Place(new QLabel(p), "avance", 741, 28, 88, 30);
  Memo3 = Memo(p, "Memo3", 744, 64, 185, 49,
               {QStringLiteral("Création d'un film avec un iténéraire "), QStringLiteral("en mouvement. "),
                QStringLiteral("Bonus : Effet d'écriture de texte.")},
               false, QPalette::ToolTipBase);
  Joue = PictureButton(p, "Joue", 744, TButtonPicture::Play);
  stop = PictureButton(p, "stop", 768, TButtonPicture::Stop);
  // RefreshKeyFrameButtons compares this text with the rows of Icle to find the key frame at the
  // current position, so both must keep the same time format.
  Wtl = Edit(p, "Wtl", 792, 120, 41, 21, QStringLiteral("00:00"), true);
  Debut = PictureButton(p, "Debut", 832, TButtonPicture::First);
  pred = PictureButton(p, "pred", 856, TButtonPicture::Previous);
  suiv = PictureButton(p, "suiv", 880, TButtonPicture::Play);
  dern = PictureButton(p, "dern", 904, TButtonPicture::Last);
  // The maximum of 10 only serves until RefreshDuration sets it to the film's number of frames.
  // The minimum stays 0, the first frame.
  TL = TrackBar(p, "TL", 740, 144, 190, 33, Qt::Horizontal, 0, 10, 0, true, 1);

  Onglet2 = PageControl(p, "Onglet2", 741, 184, 191, 409);
  // The pages are made without a parent; addTab gives them one and with it their owner. Their size
  // belongs to the tab widget, which is why they are named by hand and not through Place.
  Tab10 = new QWidget;
  TabSheet4 = new QWidget;
  tab11 = new QWidget;
  tab12 = new QWidget;
  tab13 = new QWidget;
  Tab10->setObjectName(QStringLiteral("Tab10"));
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  tab11->setObjectName(QStringLiteral("tab11"));
  tab12->setObjectName(QStringLiteral("tab12"));
  tab13->setObjectName(QStringLiteral("tab13"));
  Onglet2->addTab(Tab10, QStringLiteral("Fichier"));
  // The order of the pages matters: ShowProject takes index 1 for this one and refreshes its
  // segments while it is open. A page inserted before it would shift that test to the wrong page.
  Onglet2->addTab(TabSheet4, QStringLiteral("Couleur"));
  Onglet2->addTab(tab11, QStringLiteral("Clés"));
  Onglet2->addTab(tab12, QStringLiteral("Options"));
  Onglet2->addTab(tab13, QStringLiteral("Film"));

  // The page builders put their controls into the pages made above, so they can only run once
  // those exist.
  BuildFilePage();
  BuildColourPage();
  BuildKeysPage();
  BuildOptionsPages();
  BuildFilmPage();
}

void TForm1::BuildFilePage() {
  QWidget* p = Tab10;
  Memo1 = Memo(p, "Memo1", 0, 4, 177, 53,
               {QStringLiteral("Charger un BMP"), QStringLiteral("Calculer l'itinéraire"),
                QStringLiteral("Sauver et générer"), QString()},
               true, QPalette::ToolTipBase);
  // The seven badges take their translated tips from texts 130 to 136, in the order of their
  // digits: "1" has 130 and "7" has 136. The digits themselves are not translated.
  Label3 = Badge(p, "Label3", 7, 69, QStringLiteral("1"), QStringLiteral("Charger une image"));
  Charger = Button(p, "Charger", 46, 68, 75, 25, QStringLiteral("Charger"),
                   QStringLiteral("Image pour le calcul et la visualisation"));
  Label14 = Label(p, "Label14", 8, 104, 177, 13, QStringLiteral("La couleur vous sera demandée"));
  Label4 = Badge(p, "Label4", 7, 125, QStringLiteral("2"), QStringLiteral("Choisir la couleur finale de la route"));
  calculiti = Button(p, "calculiti", 24, 120, 145, 25, QStringLiteral("Vialume"),
                     QStringLiteral("Calcul de l'itinéraire (début)"));
  Button9 = Button(p, "Button9", 24, 144, 49, 25, QStringLiteral("Suite"),
                   QStringLiteral("Calcul la suite de l'itinéraire"));
  coulmon = Swatch(p, "coulmon", 96, 144, 33, 21);
  Label5 = Badge(p, "Label5", 7, 173, QStringLiteral("3"), QStringLiteral("Calculer le chemin de l'itinéraire"));
  Label2 = Label(p, "Label2", 25, 176, 90, 13, QStringLiteral("CLES et OPTIONS"));
  Label6 = Badge(p, "Label6", 7, 205, QStringLiteral("4"), QStringLiteral("Paramètrer l'itinéraire"));
  Label16 = Label(p, "Label16", 24, 208, 64, 13, QStringLiteral("Modif couleur"));
  Label12 = Label(p, "Label12", 31, 240, 120, 13, QStringLiteral("Option carte sans chemin"));
  Label7 = Badge(p, "Label7", 7, 261, QStringLiteral("5"), QStringLiteral("Visualiser votre itinéraire"));
  Button12 = Button(p, "Button12", 30, 260, 59, 25, QStringLiteral("Charger"),
                    QStringLiteral("Autre BMP à l'affichage (option) même dimension que BMP calcul"));
  Check = CheckBox(p, "Check", 104, 264, 49, 17, QStringLiteral("Visu"));
  Check->setChecked(true);
  // Hidden but still ticked and still made: RelabelWindow sets its text and WireKeyboard lists it
  // in the tab order, so the member must stay valid. Tab skips it while it is hidden.
  Check->hide();
  Label8 = Badge(p, "Label8", 7, 301, QStringLiteral("6"), QStringLiteral("Sauver les paramètres"));
  sauver = Button(p, "sauver", 30, 300, 75, 25, QStringLiteral("Sauver"));
  Label11 = Badge(p, "Label11", 7, 344, QStringLiteral("7"), QStringLiteral("Exporter l'itinéraire"));
  Button11 = Button(p, "Button11", 30, 344, 43, 25, QStringLiteral("Avi"));
  Suite = Button(p, "Suite", 78, 344, 43, 25, QStringLiteral("BmpS"), QStringLiteral("Suite de BMP"));
  Button3 = Button(p, "Button3", 126, 344, 43, 25, QStringLiteral("Bmp"));
}

void TForm1::BuildColourPage() {
  QWidget* p = TabSheet4;
  Memo6 = Memo(p, "Memo6", 8, 8, 169, 41,
               {QStringLiteral("Permet de modifier la couleur pour "), QStringLiteral("chaque tronçon")}, false,
               QPalette::ToolTipBase);
  Label1 = Label(p, "Label1", 16, 100, 145, 13, QStringLiteral("Couleur de la route"));
  Button8 = Button(p, "Button8", 46, 116, 75, 25, QStringLiteral("Couleur"));
  // Gets its entries in RelabelWindow, one per segment and numbered from 0, so that an entry's
  // position is its segment's number.
  tronson = Combo(p, "tronson", 32, 152, 97, 21);
  coultron = Swatch(p, "coultron", 128, 152, 41, 21);
}

void TForm1::BuildKeysPage() {
  QWidget* p = tab11;
  Memo2 = Memo(p, "Memo2", 0, 0, 177, 65,
               {QStringLiteral("Régler la durée totale, IPS (les "),
                QStringLiteral("modifications pertubent les images "), QStringLiteral("clés)"),
                QStringLiteral("Placer les images clés.")},
               true, QPalette::ToolTipBase);
  Label10 = Label(p, "Label10", 3, 76, 78, 13, QStringLiteral("Durée total (ss:ii)"));
  // The arrows are 10 pixels high and go in pairs, at 96 and 106, so that a pair is about as tall
  // as the 21-pixel field it stands beside.
  auto arrowButton = [p](const char* name, int x, int y, TButtonPicture picture) {
    auto* b = Place(new QPushButton(p), name, x, y, 10, 10);
    b->setIcon(ButtonPicture(picture));
    b->setIconSize(QSize(6, 4));
    return b;
  };
  Button4 = arrowButton("Button4", 38, 96, TButtonPicture::ArrowUp);
  Button5 = arrowButton("Button5", 38, 106, TButtonPicture::ArrowDown);
  // Seconds and frames, as the label says: "06:00" is 6 seconds and 0 frames, which is 150 frames
  // at 25 per second. RefreshDuration overwrites it from the project, along with NbI.
  Dmax = Edit(p, "Dmax", 48, 96, 33, 21, QStringLiteral("06:00"), true);
  Button6 = arrowButton("Button6", 82, 96, TButtonPicture::ArrowUp);
  Button7 = arrowButton("Button7", 82, 106, TButtonPicture::ArrowDown);
  NbI = Edit(p, "NbI", 96, 96, 33, 21, QString(), true);
  Cips = PickList(p, "Cips", 24, 128, 129, 21);
  // Keep "; " out of this tip: RelabelToolTips would split it there and take text 143 for the
  // second part, which is already the tip of suivreIC.
  Cips->setToolTip(QStringLiteral("Attention RAZ des images Clés"));
  Label9 = Label(p, "Label9", 24, 160, 100, 13, QStringLiteral("Liste des images clés"));
  // Row k is key frame k: IcleClick and creerICClick use the row directly as an index into the
  // project's keys. Sorting or filtering this list would make them act on the wrong key.
  Icle = Place(new QListWidget(p), "Icle", 56, 180, 65, 85);
  creerIC = Button(p, "creerIC", 54, 272, 75, 25, QStringLiteral("Créer"));
  // RefreshKeyFrameButtons enables it for inner rows only, as the first and last key frames must
  // remain: with four rows, for rows 1 and 2 but not for 0 and 3.
  SupIC = Button(p, "SupIC", 54, 304, 75, 25, QStringLiteral("Supprimer"));
  suivreIC = Button(p, "suivreIC", 34, 344, 115, 25, QStringLiteral("Suivre le tracé"),
                    QStringLiteral("Des images clés qui gardent la tête du tracé au milieu de la vue"));
}

void TForm1::BuildFilmPage() {
  // For every trace: how near the followed colour a pixel must be.
  Label19 = Label(tab13, "Label19", 8, 12, 60, 13, QStringLiteral("Tolérance"));
  tolerance = Place(new QSpinBox(tab13), "tolerance", 112, 8, 57, 21);
  tolerance->setRange(Low("trace.tolerance"), High("trace.tolerance"));
  // The "; " inside this tip makes two texts of it for RelabelToolTips: 144 up to "exacte" and 145
  // from "plus". Rewording it must keep the number of parts in step with the language table.
  tolerance->setToolTip(
      QStringLiteral("Écart permis sur chaque composante de la couleur suivie (0 : exacte ; plus pour un JPEG)"));
  // The spin box has no caption of its own; the buddy link lets accessibility tools name it after
  // the label.
  Label19->setBuddy(tolerance);
  // For every export: how long the film lasts, the timeline spread over it.
  Label20 = Label(tab13, "Label20", 8, 44, 90, 13, QStringLiteral("Durée du film"));
  dureefilm = Place(new TLengthBox(tab13), "dureefilm", 8, 60, 161, 21);
  dureefilm->setRange(Low("film.length"), High("film.length"));
  // A spin box shows this text in place of the value when it stands at its minimum, so the lowest
  // setting reads as "no length of its own". ShowFilmTime likewise counts only a length above 0.
  dureefilm->setSpecialValueText(QStringLiteral("Celle de la ligne de temps"));
  dureefilm->setToolTip(QStringLiteral("Durée des films exportés (hh:mm:ss), sur laquelle s'étale la ligne de temps"));
  Label20->setBuddy(dureefilm);
  tempsfilm = Label(tab13, "tempsfilm", 8, 88, 161, 13, QString());
  tempsfilm->hide();  // until the film has a length of its own
}

void TForm1::BuildOptionsPages() {
  PageControl1 = PageControl(tab12, "PageControl1", -3, 24, 188, 361);
  TabSheet1 = new QWidget;
  TabSheet2 = new QWidget;
  TabSheet3 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  PageControl1->addTab(TabSheet1, QStringLiteral("Légende"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Embout"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Loupe"));
  // Worked out once, from the highlight colour at the time of building: 160 makes it 60% brighter.
  // The widgets given it keep it even if the palette changes later.
  const QColor captionGradient = palette().color(QPalette::Highlight).lighter(160);

  QWidget* p = TabSheet1;
  Label13 = Label(p, "Label13", 8, 8, 49, 13, QStringLiteral("Kms/Miles"));
  SetBackground(Label13, QPalette::Window, captionGradient);
  montre = CheckBox(p, "montre", 16, 24, 73, 17, QStringLiteral("Actif"));
  Button2 = Button(p, "Button2", 96, 16, 73, 25, QStringLiteral("police"));
  Label15 = Label(p, "Label15", 16, 64, 61, 13, QStringLiteral("Nombre maxi"));
  Lkm = Edit(p, "Lkm", 16, 80, 145, 21, QStringLiteral("0"), false);
  typeaffiche = Combo(p, "typeaffiche", 16, 112, 145, 21);
  typeaffiche->addItems({QStringLiteral("suite arithmétique"), QStringLiteral("SS:CC"), QStringLiteral("MM:SS:CC"),
                         QStringLiteral("HH:MM"), QStringLiteral("HH:MM:SS")});
  typeaffiche->setCurrentIndex(0);
  // With the minimum at the top, dragging down raises the value, the way y grows on the screen.
  Yt = TrackBar(p, "Yt", 11, 148, 38, 97, Qt::Vertical, Low("legend.y"), High("legend.y"), 0);
  // The radio buttons exclude one another because they share this box as parent; one made on the
  // page itself would fall outside the group. Their places, and that of txtautre, count from the
  // box's corner.
  GroupBox1 = Place(new QGroupBox(QStringLiteral("Légende"), p), "GroupBox1", 56, 151, 65, 110);
  sans = Place(new QRadioButton(QStringLiteral("sans"), GroupBox1), "sans", 8, 20, 49, 17);
  mile = Place(new QRadioButton(QStringLiteral("miles"), GroupBox1), "mile", 8, 36, 49, 17);
  km = Place(new QRadioButton(QStringLiteral("kms"), GroupBox1), "km", 8, 52, 49, 17);
  Autre = Place(new QRadioButton(QStringLiteral("Autre"), GroupBox1), "Autre", 8, 68, 57, 17);
  // One button has to start checked: Qt lets the user move the choice within the group but not
  // clear it.
  sans->setChecked(true);
  txtautre = Edit(GroupBox1, "txtautre", 0, 88, 65, 21, QString(), false);
  // Upright like Yt although it holds the legend's x: the top is the lowest value and the bottom
  // the highest.
  Xt = TrackBar(p, "Xt", 139, 148, 33, 97, Qt::Vertical, Low("legend.x"), High("legend.x"), 0);
  okombre = CheckBox(p, "okombre", 8, 272, 65, 17, QStringLiteral("Ombre"));
  coulombre = Swatch(p, "coulombre", 80, 272, 33, 21);
  Button15 = Button(p, "Button15", 112, 272, 65, 25, QStringLiteral("Couleur"));
  Xombre = TrackBar(p, "Xombre", 0, 296, 60, 33, Qt::Horizontal, Low("shadow.dx"), High("shadow.dx"), 3, true);
  Yombre = TrackBar(p, "Yombre", 56, 296, 60, 33, Qt::Horizontal, Low("shadow.dy"), High("shadow.dy"), 3, true);

  // From here p is another page, so each control below must come after the switch to land on its
  // own tab.
  p = TabSheet2;
  Memo4 = Memo(p, "Memo4", 0, 24, 177, 41,
               {QStringLiteral("Permet de changer la couleur de "), QStringLiteral("l'embout")}, false, QPalette::Base);
  SetBackground(Memo4, QPalette::Base, captionGradient);
  CheckBox1 = CheckBox(p, "CheckBox1", 72, 116, 81, 17, QStringLiteral("Actif"));
  Button14 = Button(p, "Button14", 104, 140, 73, 25, QStringLiteral("Couleur"));
  coulbord = Swatch(p, "coulbord", 48, 144, 33, 21);
  // The arrows are child widgets of this control. WireKeyboard looks them up with findChildren to
  // place them in the tab order just before bordnb.
  UpDown1 = Place(new TUpDown(p, Low("endcap.length"), High("endcap.length"), 0), "UpDown1", 48, 173, 16, 24);
  bordnb = Edit(p, "bordnb", 72, 176, 33, 21, QString(), true);

  p = TabSheet3;
  Memo5 = Memo(p, "Memo5", 0, 0, 177, 201,
               {QStringLiteral("La loupe est un BMP (300*300 pour "), QStringLiteral("mes essais en théorie libre)."),
                QStringLiteral("La couleur 'zoomée' est la couleur "),
                QStringLiteral("du centre du dessin (le verre de la "), QStringLiteral("loupe)"),
                QStringLiteral("La couleur de fond est le pixel 1,1 "),
                QStringLiteral("(ce qui est en dehors de la loupe)"), QStringLiteral("Sur un fond NOIR dessiner une "),
                QStringLiteral("loupe (vert,jaune ..au choix) et le "), QStringLiteral("verre de la loupe en BLANC"),
                QStringLiteral("Bug transparence sur certaines "), QStringLiteral("couleurs"),
                QStringLiteral("N'aime pas fleurter avec les bords"),
                QStringLiteral("Adoucissement chemin loupe est un "), QStringLiteral("compromis")},
               false, QPalette::Base);
  // Replaces the plain Base that Memo has just set, so this must follow the call.
  SetBackground(Memo5, QPalette::Base, captionGradient);
  Okloupe = CheckBox(p, "Okloupe", 8, 216, 57, 17, QStringLiteral("Actif"));
  Button16 = Button(p, "Button16", 72, 216, 75, 25, QStringLiteral("Charge"));
  Label17 = Label(p, "Label17", 8, 240, 27, 13, QStringLiteral("Zoom"));
  // These bounds are written here, not read through Low and High as those of estompe are, so they
  // have to be changed by hand.
  txloupe = TrackBar(p, "txloupe", 16, 256, 150, 33, Qt::Horizontal, 0, 100, 0);
  Label18 = Label(p, "Label18", 0, 288, 172, 13, QStringLiteral("Taux d'adoucissement chemin loupe"));
  estompe = TrackBar(p, "estompe", 16, 304, 150, 45, Qt::Horizontal, Low("lens.smoothing"), High("lens.smoothing"), 10);
}
