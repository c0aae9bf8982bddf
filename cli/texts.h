// What vialu-render says, in the user's language (model/environment_texts.h); numbers in
// that locale's form.
#pragma once
#include "model/environment_texts.h"
#include "model/errors.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// A core failure's message in the user's language.
QString Translated(const EVialuError& error);

// The environment's locale, for numbers.
const QLocale& RenderLocale();
// A decimal number in the locale's form: "1,2" in French.
QString Decimal(double value, char format = 'g', int precision = 6);
