// The values options take on vialu-render's command line, read alike by every option:
// a fault names the option and the value, in the user's language.
#pragma once
#include "model/colour.h"
#include "model/errors.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <initializer_list>

// A fault of the command line: text `number` of the table, and where to read about it.
[[noreturn]] void UsageError(int number, const QString& french, const QStringList& args = {});
// A core's refusal of what the command line asks for, as a fault of it.
[[noreturn]] void UsageError(const EVialuError& refusal);

// A decimal integer from minimum to maximum.
int IntegerValue(const QString& option, const QString& text, int minimum, int maximum);
// A value of the film setting named so, within its range.
int SettingValue(const QString& option, const QString& text, const char* setting);
// The help line of the first setting named, with the range of them all: the lowest values,
// then the highest.
QString SettingHelp(std::initializer_list<const char*> settings);
// "X,Y", each from 0 to the maxima.
QPoint PointValue(const QString& option, const QString& text, int maxX, int maxY);
// "RRGGBB" or "#RRGGBB", as the colour the project keeps (0x00BBGGRR).
TColor ColourValue(const QString& option, const QString& text);
