// The small text notations of the program: fields cut at a separator, strict
// decimal integers, and frame times "ss:ii" (seconds, frame within the second).
#pragma once
#include <QString>
#include <optional>

// Field n (from 1) of text cut at separator; empty when there is no such field.
QString SplitField(const QString& text, int n, QChar separator);

// Strict decimal conversion: optional sign, then digits; throws EConvertError with
// "'<text>' n'est pas une valeur entière correcte" otherwise.
int StrToInt(QStringView text);
inline int StrToInt(const QString& text) { return StrToInt(QStringView(text)); }

// The legend maximum stays a string of decimal digits: an empty text, or one holding
// anything else (a sign included), becomes "0".
QString DigitsOrZero(const QString& text);

// "ss:ii" -> frame number at the given frame rate; throws EConvertError, also when the
// frame number does not fit an int.
int ParseFrameTime(const QString& text, int framesPerSecond);

// frame -> "ss:ii"; each part keeps its last two digits.
QString FormatFrameTime(int frame, int framesPerSecond);

// A film's own length as written: "hh:mm:ss", "mm:ss" (minutes and seconds below 60 after
// the first field) or seconds alone ("40", "40s"); its seconds, or nothing for another text.
std::optional<int> ParseFilmLength(const QString& text);
// Seconds as "hh:mm:ss", which ParseFilmLength reads back.
QString FormatFilmLength(int seconds);
