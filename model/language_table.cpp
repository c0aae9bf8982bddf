/*
 * Finds the language table on disk, loads one column of it, and puts a failure's message into that
 * language. TLanguageFolders works out the folders, TablePath picks the file, and
 * LoadLanguageColumn fills the array that TranslatedArguments and TranslatedMessage index by text
 * number. An empty text there means no translation, and the French stands in.
 */
#include "model/language_table.h"

#include "model/errors.h"
#include "model/notation.h"
#include "model/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#ifndef VIALU_DATA_DIR
#define VIALU_DATA_DIR ""
#endif
#ifndef VIALU_DATA_FROM_BIN
#define VIALU_DATA_FROM_BIN ""
#endif

namespace {

const QString kTableName = QStringLiteral("langue.csv");

QString WithSlash(const QString& dir) {
  if (dir.isEmpty() || dir.endsWith('/')) return dir;
  return dir + '/';
}

// A real attempt, since the permission bits do not tell (root, read-only mounts).
bool TakesNewFiles(const QString& dir) {
  // The probe is a real file, which QTemporaryFile removes again when it goes out of scope.
  QTemporaryFile probe(dir + QStringLiteral(".vialu-probe-XXXXXX"));
  return probe.open();
}

}  // namespace

TLanguageFolders TLanguageFolders::OfProgram() {
  return OfProgramIn(WithSlash(QCoreApplication::applicationDirPath()));
}

TLanguageFolders TLanguageFolders::OfProgramIn(const QString& exeDir) {
  // cleanPath folds any ".." and drops a trailing slash, which WithSlash puts back below.
  const QString installed = QDir::cleanPath(exeDir + QStringLiteral(VIALU_DATA_FROM_BIN));
  const QString dataDir = QFileInfo(installed).isDir() ? installed : QStringLiteral(VIALU_DATA_DIR);
  return {exeDir, WithSlash(dataDir), UserConfigDir()};
}

QString TLanguageFolders::UserConfigDir() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return WithSlash(base) + QStringLiteral("vialu/");
}

QString TLanguageFolders::IniPath() const {
  return (TakesNewFiles(exeDir) ? exeDir : configDir) + QStringLiteral("langue.ini");
}

QString TLanguageFolders::TablePath() const {
  // The program's own folder comes first. An empty folder is skipped, since the bare file name
  // would be looked up in the current directory.
  for (const QString& dir : {exeDir, dataDir})
    if (!dir.isEmpty() && QFileInfo::exists(dir + kTableName)) return dir + kTableName;
  return QString();
}

QStringList LanguageNames(const QString& header) {
  QStringList names{QStringLiteral("Français")};
  for (int field = 3; field <= 6; ++field) {
    const QString name = SplitField(header, field, ';');
    if (!name.isEmpty()) names << name;
  }
  return names;
}

void LoadLanguageColumn(const QString& tablePath, int column, TTextTable& texts) {
  const QStringList lines = ReadTextLines(tablePath);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    const int k = StrToInt(SplitField(lines[i], 1, ';'));
    if (k < 0 || k >= kTextCount) continue;
    // A line without that field stores an empty text; of two lines with the same number, the later
    // wins.
    texts[k] = SplitField(lines[i], column, ';');
  }
}

QStringList TranslatedArguments(const QStringList& args, const TTextTable& texts) {
  static const std::vector<TSystemReasonText> reasons = SystemReasonTexts();
  QStringList translated = args;
  for (QString& arg : translated)
    for (const TSystemReasonText& reason : reasons) {
      // The reasons' numbers, 430 to 448, lie below kTextCount, so the index is not checked; a new
      // reason must stay below it too.
      const QString& text = texts[size_t(reason.text)];
      if (!text.isEmpty()) arg.replace(QString::fromUtf8(reason.french), text);
    }
  return translated;
}

QString TranslatedMessage(const EVialuError& error, const TTextTable& texts) {
  const int n = error.Text();
  const QString translation = n >= 0 && n < kTextCount ? texts[size_t(n)] : QString();
  return WithArguments(translation.isEmpty() ? error.French() : translation,
                       TranslatedArguments(error.Arguments(), texts));
}
