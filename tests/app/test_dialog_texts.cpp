// Our dialogs, tooltips and error messages in the language in use, from the shipped table;
// the French of each stays what the window is built with.
#include "language_files.h"
#include "map_files.h"

#include "app/qt_dialogs.h"
#include "export/encoders.h"

#include <QApplication>
#include <QDir>
#include <QFontDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

struct TLanguageCase {
  const char* name;
  int column;
  QString tip;             // "Charger"'s tooltip
  QString cannotWrite;     // a core error, with the system's reason after it
  QString aviFailed;       // the AVI failure's first lines
  QString aviReason;       // the file and the reason that end it
  QStringList codecTexts;  // TScriptedDialogs::CodecDialogTexts of the codec dialog, first ones
};

void PrintTo(const TLanguageCase& c, std::ostream* os) { *os << c.name; }

struct InLanguage : LanguageWindowTest, ::testing::WithParamInterface<TLanguageCase> {
  void SetUp() override {
    LanguageWindowTest::SetUp();
    OpenShipped(GetParam().column);
    ASSERT_TRUE(dialogs.errors.isEmpty());
    dialogs.openAnswers.push_back(WriteBmp(dir.path(), QStringLiteral("carte.bmp"), PlacePicture(720, 576)));
    form->Charger->click();
  }
  QString Absent(const char* name) const { return dir.path() + "/absent/" + name; }
};

TEST_P(InLanguage, TooltipErrorsAndCodecDialog) {
  const TLanguageCase& row = GetParam();
  EXPECT_EQ(form->Charger->toolTip(), row.tip);

  dialogs.saveAnswers.push_back(Absent("image.bmp"));
  form->Button3->click();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].startsWith(WithArguments(row.cannotWrite, {Absent("image.bmp")})))
      << dialogs.errors[0].toStdString();

  dialogs.saveAnswers.push_back(Absent("film.avi"));
  dialogs.AnswerCodec(QStringLiteral("rawvideo"));
  form->Button11->click();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0], row.aviFailed + "\n\n" + WithArguments(row.aviReason, {Absent("film.avi")}));
  ASSERT_EQ(dialogs.codecTexts.size(), 1u);
  QStringList expected = row.codecTexts;
  if (!FindOfferedEncoder(QStringLiteral("libx264"))) expected[3] = "";  // opens uncompressed: no quality hint
  EXPECT_EQ(dialogs.codecTexts[0].mid(0, expected.size()), expected);
}

// Title, the labels (encoder, quality and the hint of H.264, which it opens on, key-frame
// unit, data-rate unit, size, file size and its figure, none before a film), the check
// boxes, the buttons, then the encoders' names.
INSTANTIATE_TEST_SUITE_P(
    Shipped, InLanguage,
    ::testing::Values(
        TLanguageCase{"French",
                      2,
                      "Image pour le calcul et la visualisation",
                      "Impossible d'écrire le fichier %1 : ",
                      "Erreur création AVI\nFaites une suite d'images",
                      "%1 : Création du fichier : fichier ou dossier introuvable",
                      {"Compression vidéo", "Compresseur :", "Qualité :", "(0 = sans perte, 51 = la plus faible)",
                       "images", "kbit/s", "Taille :", "Taille du fichier :", "", "Image clé toutes les",
                       "Débit de données", "OK", "Annuler", "Images complètes (non compressées)", "Motion JPEG",
                       "FFV1 (sans perte)", "MPEG-4 partie 2 (Xvid)"}},
        TLanguageCase{"English",
                      3,
                      "Picture for the trace and the view",
                      "Cannot write the file %1: ",
                      "Error creating the AVI\nMake a picture sequence instead",
                      "%1: Creating the file: no such file or folder",
                      {"Video compression", "Compressor:", "Quality:", "(0 = lossless, 51 = lowest)", "frames",
                       "kbit/s", "Size:", "File size:", "", "Key frame every", "Data rate", "OK", "Cancel",
                       "Full frames (uncompressed)", "Motion JPEG", "FFV1 (lossless)", "MPEG-4 part 2 (Xvid)"}},
        TLanguageCase{"German",
                      4,
                      "Bild für Berechnung und Anzeige",
                      "Die Datei %1 kann nicht geschrieben werden: ",
                      "Fehler beim Erstellen des AVI\nErstellen Sie stattdessen eine Bildfolge",
                      "%1: Erstellen der Datei: Datei oder Ordner nicht gefunden",
                      {"Videokompression", "Kompressor:", "Qualität:", "(0 = verlustfrei, 51 = niedrigste)", "Bilder",
                       "kbit/s", "Größe:", "Dateigröße:", "", "Schlüsselbild alle", "Datenrate", "OK", "Abbrechen",
                       "Vollbilder (unkomprimiert)", "Motion JPEG", "FFV1 (verlustfrei)", "MPEG-4 Teil 2 (Xvid)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The quality hint of each encoder that has one, in English.
TEST(CodecDialogInEnglish, QualityHints) {
  TTextTable texts;
  LoadLanguageColumn(QStringLiteral(VIALU_LANGUAGE_TABLE), 3, texts);
  const TWording english = [&texts](int n, const QString& french) {
    return n >= 0 && !texts[size_t(n)].isEmpty() ? texts[size_t(n)] : french;
  };
  TCodecDialog dialog(nullptr, TCodecOptions{}, kOfferKeyFrames | kOfferDataRate, english);
  for (const auto& [encoder, hint] :
       {std::pair{"mjpeg", "(2 = best, 31 = lowest)"}, std::pair{"mpeg4", "(2 = best, 31 = lowest)"},
        std::pair{"libx264", "(0 = lossless, 51 = lowest)"}}) {
    const int index = dialog.encoders->findData(QString::fromLatin1(encoder));
    if (index < 0) continue;  // not in this FFmpeg
    dialog.encoders->setCurrentIndex(index);
    EXPECT_EQ(dialog.qualityHint->text(), hint) << encoder;
  }
}

// Every tooltip the shipped French column gives is the one the window is built with,
// the one holding a ";" too.
TEST_F(LanguageWindowTest, ShippedFrenchTooltipsAsBuiltIn) {
  Open();
  std::map<QString, QString> builtIn;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) builtIn[w->objectName()] = w->toolTip();
  ASSERT_TRUE(builtIn.count("tolerance"));
  OpenShipped(2);
  for (const auto& [name, tip] : builtIn)
    EXPECT_EQ(form->findChild<QWidget*>(name)->toolTip(), tip) << name.toStdString();
  OpenShipped(3);
  EXPECT_EQ(form->tolerance->toolTip(),
            "Allowed difference on each channel of the followed colour (0: exact; more for a JPEG)");
}

// Qt's font dialog opens on the counter font, the window's "MS Sans Serif" too (a name
// only the stand-in answers to), and OK untouched gives it back as it was.
TEST(QtFontDialog, OpensOnTheFontGivenAndOkUntouchedKeepsIt) {
  for (const TFont& initial : {TFont{}, TFont{QStringLiteral("DejaVu Serif"), -20, 0x00102030, fsBold | fsItalic}}) {
    SCOPED_TRACE(initial.name.toStdString());
    QString shownFamily;
    bool shownBold = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shownFamily = dialog->currentFont().family();
      shownBold = dialog->currentFont().bold();
      dialog->accept();
    });
    TQtDialogs dialogs;
    const std::optional<TFont> chosen = dialogs.PickFont(initial);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, initial) << chosen->name.toStdString();
    EXPECT_EQ(shownFamily, QFontInfo(QFont(initial.name)).family());
    EXPECT_EQ(shownBold, bool(initial.style & fsBold));
  }
}

}  // namespace
