/*
 * Keeps the chosen language column as a number in a small text file, and maps a language's name,
 * written in its own language or in some cases French or English, to a Qt translation code.
 */
#include "app/language.h"

#include "model/notation.h"
#include "model/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

// With no lines in the file, value(0) yields an empty string instead of indexing out of range, and
// StrToInt decides the outcome.
int ReadLanguageIni(const QString& path) { return StrToInt(ReadTextLines(path).value(0)); }

void WriteLanguageIni(const QString& path, int column) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteTextLines(path, {QString::number(column)});
}

QString ToolkitLanguageCode(const QString& name) {
  // Keys must be lower case, since the lookup lowers the name first: " Deutsch " becomes "deutsch"
  // and gives "de".
  static const QHash<QString, QString> codes{
      {QStringLiteral("français"), QStringLiteral("fr")},     {QStringLiteral("french"), QStringLiteral("fr")},
      {QStringLiteral("english"), QStringLiteral("en")},      {QStringLiteral("anglais"), QStringLiteral("en")},
      {QStringLiteral("deutsch"), QStringLiteral("de")},      {QStringLiteral("german"), QStringLiteral("de")},
      {QStringLiteral("allemand"), QStringLiteral("de")},     {QStringLiteral("español"), QStringLiteral("es")},
      {QStringLiteral("espanol"), QStringLiteral("es")},      {QStringLiteral("spanish"), QStringLiteral("es")},
      {QStringLiteral("espagnol"), QStringLiteral("es")},     {QStringLiteral("italiano"), QStringLiteral("it")},
      {QStringLiteral("italian"), QStringLiteral("it")},      {QStringLiteral("italien"), QStringLiteral("it")},
      {QStringLiteral("nederlands"), QStringLiteral("nl")},   {QStringLiteral("polski"), QStringLiteral("pl")},
      {QStringLiteral("português"), QStringLiteral("pt_BR")}, {QStringLiteral("čeština"), QStringLiteral("cs")},
  };
  return codes.value(name.trimmed().toLower(), QStringLiteral("fr"));
}
