/*
 * Finds langue.csv, loads one language's column from it and puts error messages into that
 * language. An error's arguments may themselves be French reasons, so each is matched against
 * patterns made from the known French texts, then rebuilt from the table's translation, its own
 * arguments first. Wherever the table has no text, the French stays.
 */
#include "model/language_table.h"

#include "model/errors.h"
#include "model/notation.h"
#include "model/reason_texts.h"
#include "model/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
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
  // An empty folder stays empty: with a slash added it would name the root, and TablePath could no
  // longer skip it.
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
  return OfProgramIn(WithSlash(QCoreApplication::applicationDirPath()));
}

TLanguageFolders TLanguageFolders::OfProgramIn(const QString& exeDir) {
  // exeDir must end in a slash, as the relative part is appended directly. cleanPath drops a
  // trailing slash, hence WithSlash on the result.
  const QString installed = QDir::cleanPath(exeDir + QStringLiteral(VIALU_DATA_FROM_BIN));
  const QString dataDir = QFileInfo(installed).isDir() ? installed : QStringLiteral(VIALU_DATA_DIR);
  return {exeDir, WithSlash(dataDir), UserConfigDir()};
}

QString TLanguageFolders::UserConfigDir() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // An unset or relative XDG_CONFIG_HOME is ignored alike.
  if (!QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return WithSlash(base) + QStringLiteral("vialu/");
}

QString TLanguageFolders::IniPath() const {
  // The folder is probed again at each call, so the answer follows its current state.
  return (TakesNewFiles(exeDir) ? exeDir : configDir) + QStringLiteral("langue.ini");
}

QString TLanguageFolders::TablePath() const {
  // A table beside the program wins over the installed one.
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

// Texts are stored line by line, so those already read remain if a later line throws. The header
// is skipped, a repeated number keeps its last text, and entries without a line keep what they
// held.
void LoadLanguageColumn(const QString& tablePath, int column, TTextTable& texts) {
  const QStringList lines = ReadTextLines(tablePath);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    const int k = StrToInt(SplitField(lines[i], 1, ';'));
    if (k < 0 || k >= kTextCount) continue;
    texts[k] = SplitField(lines[i], column, ';');
  }
}

namespace {

// A quoted reason as a pattern over the French that says it: what fills its %1, %2... is
// captured, in the order the French places them, and never spans a step's " : ".
struct TReasonPattern {
  // Points at the listed element, which must outlive the patterns, kept until the program ends.
  const TReasonText* reason;
  QRegularExpression french;
  std::vector<int> order;  // the argument number of each capture
};

const std::vector<TReasonPattern>& ReasonPatterns() {
  static const std::vector<TReasonPattern> patterns = [] {
    std::vector<TReasonPattern> all;
    for (const TReasonText& reason : QuotedReasonTexts()) {
      const QString french = QString::fromUtf8(reason.french);
      QString pattern;
      std::vector<int> order;
      qsizetype literal = 0;
      for (qsizetype i = 0; i + 1 < french.size(); ++i) {
        const int n = french[i + 1].digitValue();
        if (french[i] != '%' || n < 1) continue;
        pattern += QRegularExpression::escape(french.mid(literal, i - literal)) + QStringLiteral("((?:(?! : ).)+)");
        order.push_back(n);
        // Steps over the digit: in "n° %1" the % is at 3, so literal becomes 5, the end, and the
        // tail added after the loop is empty.
        literal = ++i + 1;
      }
      pattern += QRegularExpression::escape(french.mid(literal));
      // Anchored, so a name that merely contains a reason does not match.
      all.push_back({&reason, QRegularExpression(QRegularExpression::anchoredPattern(pattern)), order});
    }
    return all;
  }();
  return patterns;
}

// The first pattern that fits wins, so the list's order counts. match holds the captures only when
// the result is not null.
const TReasonPattern* MatchingReason(const QString& said, QRegularExpressionMatch& match) {
  for (const TReasonPattern& p : ReasonPatterns()) {
    if (p.reason->text == film_reason::kStep.text) continue;  // joins two reasons; tried by its parts
    match = p.french.match(said);
    if (match.hasMatch()) return &p;
  }
  return nullptr;
}

// One argument that is a reason said whole (its own arguments, reasons too, translated), or
// a step and its reason ("création du fichier : disque plein"), or else as it is: a name.
// A reason the table does not translate stays in French.
QString TranslatedReason(const QString& said, const TTextTable& texts, int depth) {
  // Bounds the recursion: counting from 0, five levels are translated and anything nested deeper
  // stays as it is.
  if (depth > 4) return said;
  QRegularExpressionMatch match;
  if (const TReasonPattern* p = MatchingReason(said, match)) {
    const QString& translation = texts[size_t(p->reason->text)];
    if (translation.isEmpty()) return said;
    QStringList args;
    for (size_t i = 0; i < p->order.size(); ++i) {
      const auto n = qsizetype(p->order[i]);
      // Captures come in the French order, arguments by number: with order {2, 1} the first
      // capture fills args[1] and the second args[0]. Growing the list first makes args[n - 1]
      // exist.
      if (args.size() < n) args.resize(n);
      args[n - 1] = TranslatedReason(match.captured(int(i) + 1), texts, depth + 1);
    }
    return WithArguments(translation, args);
  }
  const QString separator = QStringLiteral(" : ");
  // The text is cut at the first separator with a known reason before it. "création du fichier :
  // disque plein" has it at 19, so the step is the first 19 characters and the rest starts at 22.
  // A separator inside a name is passed over.
  for (qsizetype at = said.indexOf(separator); at > 0; at = said.indexOf(separator, at + 1)) {
    const QString step = said.left(at);
    if (!MatchingReason(step, match)) continue;
    const QString& join = texts[size_t(film_reason::kStep.text)];
    return WithArguments(join.isEmpty() ? Said(film_reason::kStep) : join,
                         {TranslatedReason(step, texts, depth + 1),
                          TranslatedReason(said.mid(at + separator.size()), texts, depth + 1)});
  }
  return said;
}

}  // namespace

// Gives one result per argument in the same order, so %1, %2... still point at the right ones.
QStringList TranslatedArguments(const QStringList& args, const TTextTable& texts) {
  QStringList translated;
  for (const QString& arg : args) translated << TranslatedReason(arg, texts, 0);
  return translated;
}

QString TranslatedMessage(const EVialuError& error, const TTextTable& texts) {
  const int n = error.Text();
  // A number outside the table, such as -1, leaves the sentence in French, but its arguments are
  // still translated.
  const QString translation = n >= 0 && n < kTextCount ? texts[size_t(n)] : QString();
  return WithArguments(translation.isEmpty() ? error.French() : translation,
                       TranslatedArguments(error.Arguments(), texts));
}
