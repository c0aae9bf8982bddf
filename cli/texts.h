// What vialu-render says, in the user's language: the column of langue.csv (beside the
// program or in its data folder) that LC_ALL, LC_MESSAGES or LANG names, English when it
// names none of ours; numbers in that locale's form.
#pragma once
#include "model/errors.h"
#include "model/language_table.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// The table's column (2 French ... 6 Italian) for a locale name such as "de_DE.UTF-8".
int LanguageColumnOfLocale(const QString& locale);

// The table's texts in the environment's language, read on first use; none when the table
// is not found.
const TTextTable& RenderTexts();

// Text `number` of the table, or `french` when the table has none; %1, %2... from args.
QString Text(int number, const QString& french, const QStringList& args = {});
// A core failure's message in the user's language.
QString Translated(const EVialuError& error);

// The environment's locale, for numbers.
const QLocale& RenderLocale();
// A decimal number in the locale's form: "1,2" in French.
QString Decimal(double value, char format = 'g', int precision = 6);
