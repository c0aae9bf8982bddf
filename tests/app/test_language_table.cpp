// The shipped langue.csv, and the texts the window looks up at each use: messages,
// questions and captions set by operations, a language change in the middle of a trace,
// and the language of Qt's own dialogs.
#include "language_files.h"
#include "map_files.h"

#include "app/language.h"
#include "model/textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

namespace {

constexpr int kFirstTextInUse = 1, kLastTextInUse = 69;
// The codec dialog's size list and the words of an export's progress.
constexpr int kExportTexts[] = {71, 72, 73};
// The codec dialog, the tooltips, the replace question, the core's errors, vialu --help, the
// refused drop and the closing question.
constexpr std::pair<int, int> kTextRanges[] = {{110, 122}, {130, 145}, {150, 151}, {160, 172},
                                               {450, 459}, {510, 511}, {760, 761}};
constexpr QRgb kRouteRed = qRgb(255, 0, 0);

// A memo's lines and a message's line breaks become blanks: a table line holds neither.
// Only the blanks beside a break fold with it: simplified() would also fold a no-break
// space into a blank, and a plain space in its place would pass unseen.
QString OneLine(const QString& text) {
  static const QRegularExpression blanksAtBreak(QStringLiteral(" *\n[ \n]*"));
  QString line = QString(text).replace(blanksAtBreak, QStringLiteral(" "));
  while (line.startsWith(' ')) line.remove(0, 1);
  while (line.endsWith(' ')) line.chop(1);
  return line;
}

QStringList OneLine(const QStringList& texts) {
  QStringList lines;
  for (const QString& t : texts) lines << OneLine(t);
  return lines;
}

TEST(ShippedTable, EveryTextInUseInEveryLanguage) {
  const QString table = QStringLiteral(VIALU_LANGUAGE_TABLE);
  EXPECT_EQ(LanguageNames(ReadTextLines(table).value(0)),
            (QStringList{"Français", "English", "Deutsch", "Español", "Italiano"}));
  // A ";" inside a text would move the next languages' texts a column on.
  for (const QString& line : ReadTextLines(table)) {
    if (!line.isEmpty()) {
      EXPECT_EQ(line.count(';'), 5) << line.toStdString();
    }
  }
  for (int column = 2; column <= 6; ++column) {
    TTextTable texts;
    LoadLanguageColumn(table, column, texts);
    for (int n = kFirstTextInUse; n <= kLastTextInUse; ++n)
      EXPECT_FALSE(texts[n].isEmpty()) << "text " << n << " of column " << column;
    for (int n : kExportTexts) EXPECT_FALSE(texts[n].isEmpty()) << "text " << n << " of column " << column;
    for (const auto& [first, last] : kTextRanges)
      for (int n = first; n <= last; ++n) EXPECT_FALSE(texts[n].isEmpty()) << "text " << n << " of column " << column;
  }
}

struct ShippedFrench : LanguageWindowTest {};

// One of the window's own controls, not a part Qt builds inside one.
bool IsControl(const QWidget* w) { return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"); }

// Column 2 gives every relabelled control the text the window is built with.
TEST_F(ShippedFrench, ControlsAsBuiltIn) {
  Open();
  std::map<QString, QString> builtIn;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (IsControl(w)) builtIn[w->objectName()] = ShownText(w);
  QStringList rates;
  for (int i = 0; i < form->Cips->count(); ++i) rates << form->Cips->itemText(i);

  OpenShipped(2);
  ASSERT_TRUE(dialogs.errors.isEmpty());
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!IsControl(w)) continue;
    // A memo holds one table line; the one of texts 46 to 51 has "*" between them.
    if (qobject_cast<QPlainTextEdit*>(w))
      EXPECT_EQ(OneLine(ShownText(w).replace(" * ", " ")), OneLine(builtIn.at(w->objectName())))
          << w->objectName().toStdString();
    else EXPECT_EQ(ShownText(w), builtIn.at(w->objectName())) << w->objectName().toStdString();
  }
  QStringList shippedRates;
  for (int i = 0; i < form->Cips->count(); ++i) shippedRates << form->Cips->itemText(i);
  EXPECT_EQ(shippedRates, rates);
}

// What one operation shows: messages, then questions, then calculiti's caption.
struct TOperation {
  const char* name;
  std::function<void(LanguageWindowTest&)> run;
};

void PrintTo(const TOperation& o, std::ostream* os) { *os << o.name; }

QString MapWithRoute(const QString& dir, int width, int height) {
  QImage map(width, height, QImage::Format_RGB32);
  map.fill(Qt::white);
  for (int x = 100; x < 140; ++x) map.setPixel(x, 100, kRouteRed);
  return WriteBmp(dir, QStringLiteral("carte.bmp"), map);
}

void LoadMap(LanguageWindowTest& t, int width = 720, int height = 576) {
  t.dialogs.openAnswers.push_back(MapWithRoute(t.dir.path(), width, height));
  t.form->Charger->click();
}

void SendMouse(TForm1& form, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, at, form.fond->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.fond, &event);
}

void ArmTrace(LanguageWindowTest& t) {
  LoadMap(t);
  t.dialogs.colourAnswers.push_back(0x00FF0000);
  t.form->calculiti->click();
}

void RunTrace(LanguageWindowTest& t) {
  SendMouse(*t.form, QEvent::MouseMove, {100, 100});
  SendMouse(*t.form, QEvent::MouseButtonPress, {100, 100});
  SendMouse(*t.form, QEvent::MouseButtonRelease, {100, 100});
}

// A traced route, then "Suite" armed for the next segment.
void TraceThenArmContinuation(LanguageWindowTest& t) {
  ArmTrace(t);
  RunTrace(t);
  t.dialogs.colourAnswers.push_back(0x0000FF00);
  t.form->Button9->click();
}

struct FrenchOperations : LanguageWindowTest, ::testing::WithParamInterface<TOperation> {
  QStringList Shown() {
    GetParam().run(*this);
    return OneLine(dialogs.messages + dialogs.questions) << form->calculiti->text() << form->creerIC->text();
  }
};

// The shipped French column says what the built-in texts say.
TEST_P(FrenchOperations, SayWhatTheBuiltInTextsSay) {
  Open();
  const QStringList builtIn = Shown();
  dialogs = TScriptedDialogs();
  OpenShipped(2);
  EXPECT_EQ(Shown(), builtIn);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FrenchOperations,
    ::testing::Values(TOperation{"BmpWithoutMap", [](LanguageWindowTest& t) { t.form->Button3->click(); }},
                      TOperation{"DisplayPictureWithoutMap", [](LanguageWindowTest& t) { t.form->Button12->click(); }},
                      TOperation{"SmallMap", [](LanguageWindowTest& t) { LoadMap(t, 700, 576); }},
                      TOperation{"DisplayPictureOfAnotherSize",
                                 [](LanguageWindowTest& t) {
                                   LoadMap(t);
                                   t.dialogs.openAnswers.push_back(
                                       WriteBmp(t.dir.path(), "visu.bmp", PlacePicture(800, 600)));
                                   t.form->Button12->click();
                                 }},
                      TOperation{"TraceWhileDisplayPictureShown",
                                 [](LanguageWindowTest& t) {
                                   LoadMap(t);
                                   t.dialogs.openAnswers.push_back(
                                       WriteBmp(t.dir.path(), "visu.bmp", PlacePicture(720, 576)));
                                   t.form->Button12->click();
                                   t.form->calculiti->click();
                                 }},
                      TOperation{"TraceArmed", ArmTrace},
                      TOperation{"TraceEnds",
                                 [](LanguageWindowTest& t) {
                                   ArmTrace(t);
                                   RunTrace(t);
                                 }},
                      TOperation{"KeyFrameCreatable", [](LanguageWindowTest& t) { t.form->TL->setValue(10); }},
                      TOperation{"BmpSaved",
                                 [](LanguageWindowTest& t) {
                                   LoadMap(t);
                                   QFile::remove(t.dir.path() + "/image.bmp");  // each run writes it anew
                                   t.dialogs.saveAnswers.push_back(t.dir.path() + "/image.bmp");
                                   t.form->Button3->click();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts the shipped French column gives to messages that no operation above reaches.
TEST_F(ShippedFrench, OtherMessagesAsBuiltIn) {
  const QString table = QStringLiteral(VIALU_LANGUAGE_TABLE);
  TTextTable texts;
  LoadLanguageColumn(table, 2, texts);
  const std::pair<int, QString> messages[] = {
      {23, "Il y a fichier paramètres on le charge ?"},
      {24, "Impossible de charger"},
      {30, "tronçon"},
      {54, "Suite BMP OK"},
      {55, "Stop calcul"},  // also the stop question, whose French differs: the caption is seen more
      {61, "Fichier sauvé"},
      {64, "Il n'y a pas de fichier \"loupe\"\nCliquer sur \"CHARGE\" avant"},
      {67, "Remplacer les images clés par une caméra qui suit le tracé ?"},
      {68, "Tracer d'abord l'itinéraire : la caméra suit sa tête"},
      {760, "%1 : image 720*576 minimum"},
      {761, "Enregistrer les modifications dans %1 ?"},
  };
  for (const auto& [n, french] : messages) EXPECT_EQ(texts[n], OneLine(french)) << "text " << n;
}

// A table whose column 3 names every text by its number and language.
QByteArray NumberedTable() {
  QByteArray table = "T;F;English;Deutsch\r\n";
  std::vector<int> numbers(kExportTexts, std::end(kExportTexts));
  for (int n = kFirstTextInUse; n <= kLastTextInUse; ++n) numbers.push_back(n);
  for (int n : numbers)
    table += QByteArray::number(n) + ";fr" + QByteArray::number(n) + ";en" + QByteArray::number(n) + ";de" +
             QByteArray::number(n) + "\r\n";
  return table;
}

// The AVI export's size list and every export's progress speak the language in use.
TEST_F(LanguageWindowTest, ExportTextsInTheLanguageInUse) {
  WriteBytes(ExeDir() + "langue.csv", NumberedTable());
  WriteBytes(ExeDir() + "langue.ini", "3\r\n");
  Open();
  LoadMap(*this);
  dialogs.saveAnswers.push_back(dir.path() + "/absent/film.avi");
  form->Button11->click();
  EXPECT_EQ(dialogs.sizeCaptions, QStringList{"en71"});
  EXPECT_EQ(form->ExportProgressText(120, 1001, 5), "en72 120/1001\nen73 0:37");
}

// A change of language while the trace runs relabels the window; the trace goes on to
// its end and reports it in the new language.
TEST_F(LanguageWindowTest, ChangeDuringATrace) {
  WriteBytes(ExeDir() + "langue.csv", NumberedTable());
  WriteBytes(ExeDir() + "langue.ini", "3\r\n");
  Open();
  ArmTrace(*this);
  ASSERT_EQ(form->calculiti->text(), "en60");
  emit form->langue->activated(2);
  EXPECT_EQ(form->calculiti->text(), "de1");
  EXPECT_EQ(form->project.TraceState, tsArmed);

  QString captionWhileRunning;
  QTimer::singleShot(0, form.get(), [this, &captionWhileRunning] {
    emit form->langue->activated(1);
    captionWhileRunning = form->calculiti->text();
  });
  RunTrace(*this);
  EXPECT_EQ(captionWhileRunning, "en1");
  EXPECT_EQ(form->project.Route.Last, 39);  // the whole route was traced
  EXPECT_EQ(dialogs.messages.last(), "en65");
  EXPECT_EQ(form->calculiti->text(), "en1");
  EXPECT_EQ(form->project.FramesPerSecond, 25);
  EXPECT_EQ(form->Cips->currentText(), "25 en29");
}

struct TSegmentCase {
  const char* name;
  QByteArray text30;
  QStringList relabelled;
};

struct SegmentList : LanguageWindowTest, ::testing::WithParamInterface<TSegmentCase> {};

// A language change relabels the segments shown, keeps the one selected, and showing the
// page again builds the list with text 30 or "tronçon".
TEST_P(SegmentList, RelabelledAtAChange) {
  WriteBytes(ExeDir() + "langue.csv", "T;F;Autre\r\n30;tron\xE7on;" + GetParam().text30 + "\r\n");
  WriteBytes(ExeDir() + "langue.ini", "2\r\n");
  Open();
  TraceThenArmContinuation(*this);
  RunTrace(*this);  // the same pixels again: a second segment
  form->Onglet2->setCurrentIndex(1);
  ASSERT_EQ(form->tronson->count(), 2);
  form->tronson->setCurrentIndex(1);

  emit form->langue->activated(1);
  QStringList items;
  for (int i = 0; i < form->tronson->count(); ++i) items << form->tronson->itemText(i);
  EXPECT_EQ(items, GetParam().relabelled);
  EXPECT_EQ(form->tronson->currentIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, SegmentList,
                         ::testing::Values(TSegmentCase{"Named", "segment", {"segment 0", "segment 1"}},
                                           TSegmentCase{"Empty", "", {" 0", " 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TInstructionCase {
  const char* name;
  QByteArray texts57to59;  // the three fields of column 2
  QString newRoute, continuedRoute;
};

struct ArmingInstruction : LanguageWindowTest, ::testing::WithParamInterface<TInstructionCase> {};

// Texts 57 to 59 joined without separator give both instructions; only when all three
// are empty does each keep its own French text.
TEST_P(ArmingInstruction, NewAndContinuedRoute) {
  const QList<QByteArray> fields = GetParam().texts57to59.split('|');
  QByteArray table = "T;F\r\n";
  for (int i = 0; i < 3; ++i) table += QByteArray::number(57 + i) + ';' + fields[i] + "\r\n";
  WriteBytes(ExeDir() + "langue.csv", table);
  WriteBytes(ExeDir() + "langue.ini", "2\r\n");
  Open();
  TraceThenArmContinuation(*this);
  ASSERT_EQ(dialogs.messages.size(), 3);
  EXPECT_EQ(dialogs.messages[0], GetParam().newRoute);
  EXPECT_EQ(dialogs.messages[2], GetParam().continuedRoute);
}

const QString kStop = "\nPour stopper cliquer sur COULEUR? ou STOP CALCUL (c'est le même bouton)";

INSTANTIATE_TEST_SUITE_P(
    Texts, ArmingInstruction,
    ::testing::Values(TInstructionCase{"AllThree", "A|B|C", "ABC", "ABC"},
                      TInstructionCase{"MiddleEmpty", "A||C", "AC", "AC"},
                      TInstructionCase{"OnlyLast", "||C", "C", "C"},
                      TInstructionCase{"AllEmpty", "||", "Cliquer au début de votre itinéraire" + kStop,
                                       "Cliquer au début de la suite de votre itinéraire" + kStop}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt's dialogs and buttons speak the language picked, where Qt has it.
TEST_F(LanguageWindowTest, QtDialogsFollowTheLanguage) {
  WriteBytes(ExeDir() + "langue.csv", ShippedTable());
  WriteBytes(ExeDir() + "langue.ini", "2\r\n");
  Open();
  auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  EXPECT_EQ(yes(), "&Oui");
  emit form->langue->activated(2);  // Deutsch
  EXPECT_EQ(yes(), "&Ja");
  emit form->langue->activated(1);  // English
  EXPECT_EQ(yes(), "&Yes");
  emit form->langue->activated(3);  // Español
  EXPECT_EQ(yes(), "&Sí");
  form.reset();
  EXPECT_EQ(yes(), "&Yes");  // the window's translation leaves with it
}

}  // namespace
