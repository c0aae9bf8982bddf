#include "app/language.h"

#include "model/errors.h"
#include "model/notation.h"
#include "model/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#ifndef VIALU_DATA_DIR
#define VIALU_DATA_DIR ""
#endif

namespace {

const QString kIniName = QStringLiteral("langue.ini");
const QString kTableName = QStringLiteral("langue.csv");

QString WithSlash(const QString& dir) {
  if (dir.isEmpty() || dir.endsWith('/')) return dir;
  return dir + '/';
}

// A real attempt, since the permission bits do not tell (root, read-only mounts).
bool TakesNewFiles(const QString& dir) {
  QTemporaryFile probe(dir + QStringLiteral(".vialu-probe-XXXXXX"));
  return probe.open();
}

}  // namespace

TLanguageFolders TLanguageFolders::OfProgram() {
  return {WithSlash(QCoreApplication::applicationDirPath()), WithSlash(QStringLiteral(VIALU_DATA_DIR)),
          UserConfigDir()};
}

QString TLanguageFolders::UserConfigDir() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return WithSlash(base) + QStringLiteral("vialu/");
}

QString TLanguageFolders::IniPath() const {
  return (TakesNewFiles(exeDir) ? exeDir : configDir) + kIniName;
}

QString TLanguageFolders::TablePath() const {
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
    texts[k] = SplitField(lines[i], column, ';');
  }
}

int ReadLanguageIni(const QString& path) { return StrToInt(ReadTextLines(path).value(0)); }

void WriteLanguageIni(const QString& path, int column) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteTextLines(path, {QString::number(column)});
}

QString ToolkitLanguageCode(const QString& name) {
  static const QHash<QString, QString> codes{
      {QStringLiteral("français"), QStringLiteral("fr")},   {QStringLiteral("french"), QStringLiteral("fr")},
      {QStringLiteral("english"), QStringLiteral("en")},    {QStringLiteral("anglais"), QStringLiteral("en")},
      {QStringLiteral("deutsch"), QStringLiteral("de")},    {QStringLiteral("german"), QStringLiteral("de")},
      {QStringLiteral("allemand"), QStringLiteral("de")},   {QStringLiteral("español"), QStringLiteral("es")},
      {QStringLiteral("espanol"), QStringLiteral("es")},    {QStringLiteral("spanish"), QStringLiteral("es")},
      {QStringLiteral("espagnol"), QStringLiteral("es")},   {QStringLiteral("italiano"), QStringLiteral("it")},
      {QStringLiteral("italian"), QStringLiteral("it")},    {QStringLiteral("italien"), QStringLiteral("it")},
      {QStringLiteral("nederlands"), QStringLiteral("nl")}, {QStringLiteral("polski"), QStringLiteral("pl")},
      {QStringLiteral("português"), QStringLiteral("pt_BR")}, {QStringLiteral("čeština"), QStringLiteral("cs")},
  };
  return codes.value(name.trimmed().toLower(), QStringLiteral("fr"));
}
