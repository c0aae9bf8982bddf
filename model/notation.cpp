/*
 * Cuts, reads and writes the short notations for fields, integers and times. Frame times go
 * through the field cutter and the strict integer reader, so a missing or malformed part throws,
 * with its text shortened for the message. Film lengths are matched by a pattern instead, and a
 * refusal there gives an empty result rather than an exception. The functions keep no state
 * between calls.
 */
#include "model/notation.h"

#include "model/errors.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

// Each separator moves the counter on, so two in a row enclose an empty field: in "a::b" field 2
// is empty and field 3 is "b".
QString SplitField(const QString& text, int n, QChar separator) {
  QString field;
  int counter = 1;
  for (QChar c : text) {
    if (c == separator) ++counter;
    else if (counter == n) field.append(c);
  }
  return field;
}

namespace {

// The text as a message quotes it: its start only (a line of millions of characters would
// make a message no box can show), a NUL written out so that printing the message as a C
// string does not end it there.
QString Quoted(QStringView text) {
  constexpr qsizetype kQuoted = 40;
  qsizetype length = std::min(text.size(), kQuoted);
  if (length < text.size() && text[length - 1].isHighSurrogate()) --length;  // a character is not cut in two
  QString quoted = text.left(length).toString().replace(QChar(u'\0'), QStringLiteral("\\0"));
  if (length < text.size()) quoted += QChar(u'…');
  return quoted;
}

[[noreturn]] void ThrowNotAnInteger(QStringView text) {
  throw EConvertError(165, QStringLiteral("'%1' n'est pas une valeur entière correcte"), {Quoted(text)});
}

}  // namespace

int StrToInt(QStringView text) {
  // A refusal quotes the whole text, not the character at fault.
  auto fail = [&] { ThrowNotAnInteger(text); };
  int i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) fail();
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') fail();
    value = value * 10 + (text[i].unicode() - '0');
    // Checked at each digit, so value stays far within 64 bits however long the text. One more
    // than the largest int passes here because "-2147483648" is valid; without the minus it fails
    // below.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) fail();
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) fail();
  return static_cast<int>(value);
}

// The length is not checked: "007" stays "007", and the digits kept may exceed an int.
QString DigitsOrZero(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("0");
  for (QChar c : text)
    if (c < '0' || c > '9') return QStringLiteral("0");
  return text;
}

int ParseFrameTime(const QString& text, int framesPerSecond) {
  // At 25 frames per second "02:10" gives 2 x 25 + 10 = 60. "5" alone throws, its second field
  // being empty; a third field is ignored.
  const qint64 seconds = StrToInt(SplitField(text, 1, ':'));
  const qint64 frames = StrToInt(SplitField(text, 2, ':'));
  const qint64 frame = seconds * framesPerSecond + frames;
  if (frame < std::numeric_limits<int>::min() || frame > std::numeric_limits<int>::max()) ThrowNotAnInteger(text);
  return int(frame);
}

QString FormatFrameTime(int frame, int framesPerSecond) {
  // Only two digits are kept, so 100 seconds show as "00" and the text does not always read back
  // to the same frame.
  auto twoDigits = [](int v) { return (QStringLiteral("00") + QString::number(v)).right(2); };
  return twoDigits(frame / framesPerSecond) + ':' + twoDigits(frame % framesPerSecond);
}

std::optional<int> ParseFilmLength(const QString& text) {
  static const QRegularExpression notation(
      QStringLiteral("^\\s*(?:(?:(\\d{1,4}):)?(\\d{1,4}):([0-5]\\d)|(\\d{1,7})s?)\\s*$"));
  const QRegularExpressionMatch m = notation.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // Group 4 is filled only by the seconds-alone form. Its length is tested, not its value, so that
  // "0" gives 0.
  if (m.capturedLength(4) > 0) return m.captured(4).toInt();
  // An absent hours group reads as 0: "90:00" gives 5400, "1:02:03" gives 3723, and "1:60:00" is
  // refused below.
  const int hours = m.captured(1).toInt(), minutes = m.captured(2).toInt(), seconds = m.captured(3).toInt();
  // Minutes run past 59 only as the first field.
  if (m.capturedLength(1) > 0 && minutes > 59) return std::nullopt;
  return (hours * 60 + minutes) * 60 + seconds;
}

// A negative length is written as zero. Hours widen past two digits when needed: 360000 gives
// "100:00:00".
QString FormatFilmLength(int seconds) {
  seconds = std::max(seconds, 0);
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
