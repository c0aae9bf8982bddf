/*
 * Turns an option's text into a checked integer, point or colour, or throws ERenderError with
 * kExitUsage. Settings and points both go through IntegerValue, so they share its parsing and its
 * message. The limits of a setting come from the film settings' table, which the help line quotes
 * too.
 */
#include "cli/option_values.h"

#include "session/film_settings.h"

#include "cli/render_options.h"
#include "cli/texts.h"

#include <QRegularExpression>

void UsageError(int number, const QString& french, const QStringList& args) {
  throw ERenderError(kExitUsage, Text(number, french, args) + QStringLiteral(" (vialu-render --help)"));
}

void UsageError(const EVialuError& refusal) { UsageError(refusal.Text(), refusal.French(), refusal.Arguments()); }

int IntegerValue(const QString& option, const QString& text, int minimum, int maximum) {
  bool ok = false;
  const int value = text.toInt(&ok);
  // toInt gives 0 for text it cannot read, so without ok "abc" would pass wherever 0 is in range.
  if (!ok || value < minimum || value > maximum)
    UsageError(250, QStringLiteral("%1 %2 : un entier de %3 à %4 est attendu"),
               {option, text, QString::number(minimum), QString::number(maximum)});
  return value;
}

int SettingValue(const QString& option, const QString& text, const char* setting) {
  const TFilmSetting& s = FilmSetting(setting);
  return IntegerValue(option, text, s.low, s.high);
}

QString SettingHelp(std::initializer_list<const char*> settings) {
  QStringList lows, highs;
  for (const char* name : settings) {
    const TFilmSetting& s = FilmSetting(name);
    lows << QString::number(s.low);
    highs << QString::number(s.high);
  }
  // The list must hold at least one name, as its first is read unchecked.
  const TFilmSetting& first = FilmSetting(*settings.begin());
  return Text(first.helpText, QString::fromUtf8(first.helpFrench), lows + highs);
}

QPoint PointValue(const QString& option, const QString& text, int maxX, int maxY) {
  const QStringList parts = text.split(',');
  // split keeps empty parts: "5," has two and is refused by IntegerValue instead.
  if (parts.size() != 2) UsageError(251, QStringLiteral("%1 %2 : X,Y est attendu"), {option, text});
  return {IntegerValue(option, parts[0], 0, maxX), IntegerValue(option, parts[1], 0, maxY)};
}

TColor ColourValue(const QString& option, const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
  if (!hex.match(text).hasMatch())
    UsageError(254, QStringLiteral("%1 %2 : RRGGBB en hexadécimal est attendu"), {option, text});
  const quint32 rgb = text.right(6).toUInt(nullptr, 16);
  // Red and blue swap ends, green stays: "#FF8000" gives 0x0080FF.
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;  // 0x00BBGGRR
}
