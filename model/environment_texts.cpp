#include "model/environment_texts.h"

#include "model/errors.h"

namespace {

constexpr int kFrenchColumn = 2, kEnglishColumn = 3;

// The locale that names the messages' language, as the C library picks it: the first set of
// LC_ALL, LC_MESSAGES and LANG.
QString MessagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return QString();
}

}  // namespace

int LanguageColumnOfLocale(const QString& locale) {
  static const QStringList codes{QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es"),
                                 QStringLiteral("it")};
  // "de_DE.UTF-8@euro": the language is what comes before the territory, codeset, modifier.
  const QString language = locale.section('_', 0, 0).section('.', 0, 0).section('@', 0, 0).toLower();
  const qsizetype index = codes.indexOf(language);
  return index < 0 ? kEnglishColumn : kFrenchColumn + int(index);
}

const TTextTable& EnvironmentTexts() {
  static const TTextTable texts = [] {
    TTextTable table;
    const QString path = TLanguageFolders::OfProgram().TablePath();
    try {
      if (!path.isEmpty()) LoadLanguageColumn(path, LanguageColumnOfLocale(MessagesLocale()), table);
    } catch (const EVialuError&) {
      // What was read stays; the rest is said in French.
    }
    return table;
  }();
  return texts;
}

QString Text(int number, const QString& french, const QStringList& args) {
  const QString translation = number >= 0 && number < kTextCount ? EnvironmentTexts()[size_t(number)] : QString();
  return WithArguments(translation.isEmpty() ? french : translation, args);
}

QString HelpText(const QStringList& lines) {
  QString help;
  for (const QString& line : lines) {
    if (line == QLatin1String(" ")) continue;
    help += line;
    if (!line.endsWith('\n')) help += '\n';
  }
  return help;
}
