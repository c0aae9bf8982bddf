// The texts of langue.csv in the language the environment names, for what the programs print
// on a terminal (vialu-render's messages, either program's --help): the column that LC_ALL,
// LC_MESSAGES or LANG names, English when it names none of ours.
#pragma once
#include "model/language_table.h"

#include <QString>
#include <QStringList>

// The table's column (2 French ... 6 Italian) for a locale name such as "de_DE.UTF-8".
int LanguageColumnOfLocale(const QString& locale);

// The table's texts in the environment's language, read on first use from the running
// program's table (a QCoreApplication must exist); none when the table is not found.
const TTextTable& EnvironmentTexts();

// Text `number` of those, or `french` when the table has none; %1, %2... from args.
QString Text(int number, const QString& french, const QStringList& args = {});

// A help of those lines, each ended by a line break: a language that says in fewer lines what
// the French says has a blank (" ") for the rest, left out here.
QString HelpText(const QStringList& lines);
