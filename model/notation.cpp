#include "model/notation.h"

#include "model/errors.h"

#include <limits>

QString SplitField(const QString& text, int n, QChar separator) {
  QString field;
  int counter = 1;
  for (QChar c : text) {
    if (c == separator)
      ++counter;
    else if (counter == n)
      field.append(c);
  }
  return field;
}

int StrToInt(QStringView text) {
  auto fail = [&] {
    throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
  };
  int i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) fail();
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') fail();
    value = value * 10 + (text[i].unicode() - '0');
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) fail();
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) fail();
  return static_cast<int>(value);
}

QString DigitsOrZero(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("0");
  for (QChar c : text)
    if (c < '0' || c > '9') return QStringLiteral("0");
  return text;
}

int ParseFrameTime(const QString& text, int framesPerSecond) {
  const qint64 seconds = StrToInt(SplitField(text, 1, ':'));
  const qint64 frames = StrToInt(SplitField(text, 2, ':'));
  const qint64 frame = seconds * framesPerSecond + frames;
  if (frame < std::numeric_limits<int>::min() || frame > std::numeric_limits<int>::max())
    throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
  return int(frame);
}

QString FormatFrameTime(int frame, int framesPerSecond) {
  auto twoDigits = [](int v) { return (QStringLiteral("00") + QString::number(v)).right(2); };
  return twoDigits(frame / framesPerSecond) + ':' + twoDigits(frame % framesPerSecond);
}
