// vialu-render in the user's language: the column of langue.csv the environment names, the
// French for French, English for a language not in the table; numbers in the locale's form.
#include "cli/render_options.h"
#include "model/language_table.h"
#include "model/reason_texts.h"
#include "render_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>

namespace {

// The renderer's texts: its messages, and the help a line each.
constexpr std::pair<int, int> kRenderTexts[] = {{250, 274}, {276, 292}, {300, 368}, {400, 428}, {430, 448}};

// Walks both ends of each range in kRenderTexts through columns 2 to 6. A number in a gap, such as
// 275 or 293 to 299, is not looked at, so a new text outside the ranges is covered only once its
// range is added to kRenderTexts.
TEST(RenderTexts, EveryOneInEveryLanguage) {
  for (int column = 2; column <= 6; ++column) {
    // A fresh table for each column, so that a text filled from one language cannot stand in for
    // one missing from the next.
    TTextTable texts;
    LoadLanguageColumn(QStringLiteral(VIALU_LANGUAGE_TABLE), column, texts);
    for (const auto& [first, last] : kRenderTexts)
      for (int n = first; n <= last; ++n)
        EXPECT_FALSE(texts[size_t(n)].isEmpty()) << "text " << n << " of column " << column;
  }
}

// One run of the test below: the environment to set, the exact first line expected of --help, and
// a faulty command line with a part of the message it must give.
struct TLanguageRow {
  const char* name;
  std::map<QString, QString> environment;  // besides LANG, which the row's first entry sets
  const char* helpStarts;
  // The words stand in for paths because the rows are built before a test has its temporary
  // folder; the test body swaps them for real ones.
  QStringList fault;  // MAP: the demo map, OUT: a file of the test's folder
  // Searched for within the error line, so a row may stop short of the full message.
  const char* says;
};

// GoogleTest finds this by argument lookup and names the row in its reports with it, instead of
// dumping the bytes of the struct.
void PrintTo(const TLanguageRow& row, std::ostream* os) { *os << row.name; }

class Languages : public ::testing::TestWithParam<TLanguageRow> {};

// 1080p over the 1600 x 1200 demo map needs at least 1.2 film pixels a map pixel.
const QStringList kScaleFault = {"MAP", "-o", "OUT", "--trace", "70,60", "--size", "1080p", "--scale", "1.1"};
// Zero lies just under the accepted 1 to 120, and the message holds no decimal number, so these
// rows test the choice of language apart from the form of numbers.
const QStringList kRateFault = {"MAP", "-o", "OUT", "--fps", "0"};

// Runs the renderer twice in the same environment, once for the help and once for the fault, so
// that both are shown to take their language from the same variables.
TEST_P(Languages, HelpAndFaultsInTheEnvironmentsLanguage) {
  const TLanguageRow& row = GetParam();
  // The row's variables go in over a C locale, and insert replaces a value already there, so LANG
  // ends up as the row says.
  QProcessEnvironment environment = InLocale(QStringLiteral("C"));
  for (const auto& [name, value] : row.environment) environment.insert(name, value);
  QTemporaryDir dir;
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), dir.filePath("demo_map.bmp"));
  QStringList fault;
  // Only a whole argument equal to MAP or OUT is replaced; options and numbers pass through as
  // written.
  for (const QString& a : row.fault)
    fault << (a == "MAP" ? dir.filePath("demo_map.bmp") : a == "OUT" ? dir.filePath("f.mp4") : a);

  const TRun help = RunRender({"--help"}, {}, environment);
  EXPECT_EQ(help.exitCode, kExitOk);
  // The whole first line is compared, so the French space before the colon counts as well.
  EXPECT_EQ(help.output.section('\n', 0, 0), QString::fromUtf8(row.helpStarts));
  const TRun run = RunRender(fault, {}, environment);
  EXPECT_EQ(run.exitCode, kExitUsage);
  // Fatal, because the next check reads errorLines[0], which must exist.
  ASSERT_EQ(run.errorLines.size(), 1) << run.errorLines.join('\n').toStdString();
  EXPECT_TRUE(run.errorLines[0].contains(QString::fromUtf8(row.says))) << run.errorLines[0].toStdString();
}

const char* const kEnglishHelp = "vialu-render: the film of a route drawn on a map, without a window.";

// In the scale rows the width decides: 1920 / 1600 = 1.2 against 1080 / 1200 = 0.9, so 1.1 is too
// little. AllOverLang and MessagesOverLang set two variables that disagree, and expect LC_ALL and
// LC_MESSAGES to win over LANG.
INSTANTIATE_TEST_SUITE_P(
    Locales, Languages,
    ::testing::Values(
        TLanguageRow{"C", {{"LANG", "C"}}, kEnglishHelp, kRateFault, "--fps 0: an integer from 1 to 120 is expected"},
        TLanguageRow{"EnglishUS",
                     {{"LANG", "en_US.UTF-8"}},
                     kEnglishHelp,
                     kScaleFault,
                     "--scale 1.1: at least 1.2 for a 1920 x 1080 film over this map (1600 x 1200)"},
        TLanguageRow{"French",
                     {{"LANG", "fr_FR.UTF-8"}},
                     "vialu-render : le film d'une route tracée sur une carte, sans fenêtre.",
                     kScaleFault,
                     "--scale 1,1 : au moins 1,2 pour un film de 1920 x 1080 sur cette carte (1600 x 1200)"},
        TLanguageRow{"German",
                     {{"LANG", "de_DE.UTF-8"}},
                     "vialu-render: der Film einer auf einer Karte gezeichneten Route, ohne Fenster.",
                     kScaleFault,
                     "--scale 1,1: mindestens 1,2 für einen Film von 1920 x 1080 auf dieser Karte (1600 x 1200)"},
        TLanguageRow{"AllOverLang",
                     {{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"}},
                     "vialu-render: il filmato di un percorso tracciato su una mappa, senza finestra.",
                     kRateFault,
                     "--fps 0: è atteso un intero da 1 a 120"},
        TLanguageRow{"MessagesOverLang",
                     {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}},
                     "vialu-render: la película de una ruta trazada en un mapa, sin ventana.",
                     kRateFault,
                     "--fps 0: se espera un entero de 1 a 120"},
        // A comma is no decimal point in English.
        TLanguageRow{"EnglishDecimals",
                     {{"LANG", "en_US.UTF-8"}},
                     kEnglishHelp,
                     {"MAP", "-o", "OUT", "--scale", "1,5"},
                     "--scale 1,5: a number of film pixels per map pixel"},
        TLanguageRow{
            "NotOurs", {{"LANG", "pt_BR.UTF-8"}}, kEnglishHelp, kRateFault, "--fps 0: an integer from 1 to 120"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every reason a message quotes reads in the message's language: no line is half French.
TEST(QuotedReasons, EveryOneInEveryLanguage) {
  for (int column = 2; column <= 6; ++column) {
    TTextTable texts;
    LoadLanguageColumn(QStringLiteral(VIALU_LANGUAGE_TABLE), column, texts);
    for (const TReasonText& reason : QuotedReasonTexts()) {
      const QString& text = texts[size_t(reason.text)];
      EXPECT_FALSE(text.isEmpty()) << "reason " << reason.text << " of column " << column;
      // Column 2 is the French one, and must repeat the code's own wording to the letter: changing
      // a reason in only one of the two places fails here.
      if (column == 2) {
        EXPECT_EQ(text, QString::fromUtf8(reason.french)) << "reason " << reason.text;
      }
    }
  }
}

struct TReasonRow {
  const char* name;
  QString french;   // the reason as the core says it
  QString english;  // as the English message quotes it
};

void PrintTo(const TReasonRow& row, std::ostream* os) { *os << row.name; }

class QuotedReason : public ::testing::TestWithParam<TReasonRow> {};

// Builds an error as the core would, with a French reason as its last argument, and expects the
// whole message in the language of the table passed in, here column 3, English.
TEST_P(QuotedReason, SaidInTheTablesLanguage) {
  TTextTable english;
  LoadLanguageColumn(QStringLiteral(VIALU_LANGUAGE_TABLE), 3, english);
  // The file name holds " : disque plein" on purpose: translating by plain search and replace over
  // the finished message would alter the name too.
  const EFileError error(164, QStringLiteral("Impossible de lire l'image %1 : %2"),
                         {"/tmp/d : disque plein.png", GetParam().french});
  // The name stays as it is, though it reads as a reason.
  EXPECT_EQ(TranslatedMessage(error, english).toStdString(),
            (QStringLiteral("Cannot read the picture /tmp/d : disque plein.png: ") + GetParam().english).toStdString());
}

// Steps nests one step in another: frame 7, then the conversion, then ENOSPC, giving three parts
// joined by colons, each translated on its own. The last two rows must come back unchanged, one
// being a path before a known reason, the other an unknown word. The System row relies on the
// disk-full reason being first in SystemReasonTexts().
INSTANTIATE_TEST_SUITE_P(
    Reasons, QuotedReason,
    ::testing::Values(TReasonRow{"System", Said(SystemReasonTexts()[0]), "disk full"},
                      TReasonRow{"SystemWithin", "erreur système n° 5", "system error no. 5"},
                      TReasonRow{"Picture", Said(picture_reason::kReadError), "input/output error while reading"},
                      TReasonRow{"PictureWithArgument", Said(picture_reason::kTooManyScans, {"128"}),
                                 "too many scans (128)"},
                      TReasonRow{"WithArguments", Said(film_reason::kEncoderOptionUnknown, {"crf", "libx264"}),
                                 "option \"crf\" unknown to libx264"},
                      // A step, a step within it, then the system's reason.
                      TReasonRow{"Steps",
                                 Said(film_reason::kStep,
                                      {Said(film_reason::kStep, {Said(film_reason::kAviWriteFrame, {"7"}),
                                                                 Said(film_reason::kAviConvertCompress)}),
                                       SystemErrorText(ENOSPC)}),
                                 "Writing frame 7: conversion and compression: disk full"},
                      TReasonRow{"StepOfAName", "/a/b : disque plein", "/a/b : disque plein"},
                      TReasonRow{"NotAReason", "mauvais", "mauvais"}),
    [](const auto& info) { return std::string(info.param.name); });

// The system's reason for a failure, and the line's own start, are the user's language too.
TEST(RenderTexts, SystemReasonsInTheUsersLanguage) {
  // The French start differs from the others only by the space before its colon.
  const std::pair<const char*, const char*> rows[] = {{"en_US.UTF-8", "vialu-render: "},
                                                      {"de_DE.UTF-8", "vialu-render: "},
                                                      {"fr_FR.UTF-8", "vialu-render : "}};
  // Keyed by the locales of the rows above; a locale added there needs an entry here too, or at()
  // throws.
  const std::map<QString, QString> reasons = {{"en_US.UTF-8", "no such file or folder"},
                                              {"de_DE.UTF-8", "Datei oder Ordner nicht gefunden"},
                                              {"fr_FR.UTF-8", "fichier ou dossier introuvable"}};
  QTemporaryDir dir;
  QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), dir.filePath("demo_map.bmp"));
  for (const auto& [locale, start] : rows) {
    QProcessEnvironment environment = InLocale(QStringLiteral("C"));
    environment.insert("LANG", locale);
    // The folder "nowhere" is never created, so the command line is valid and the failure comes
    // from the system when the film is to be written: hence kExitOutput, not kExitUsage.
    const TRun run = RunRender({dir.filePath("demo_map.bmp"), "--trace", "70,60", "--quiet", "-o",
                                dir.filePath("nowhere/film.mp4")},
                               {}, environment);
    EXPECT_EQ(run.exitCode, kExitOutput) << locale;
    // Guards the indexing below; when it fails it leaves the whole test, so the remaining locales
    // are not tried.
    ASSERT_EQ(run.errorLines.size(), 1) << locale << ": " << run.errorLines.join('\n').toStdString();
    EXPECT_TRUE(run.errorLines[0].startsWith(QString::fromUtf8(start))) << run.errorLines[0].toStdString();
    EXPECT_TRUE(run.errorLines[0].contains(reasons.at(locale))) << run.errorLines[0].toStdString();
  }
}

}  // namespace
