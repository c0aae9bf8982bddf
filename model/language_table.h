// The language table, langue.csv: every text the program shows or prints, in up to five
// languages (one column each), and where it is found; both front ends read it.
#pragma once
#include "model/errors.h"
#include "model/project.h"

#include <QString>
#include <QStringList>
#include <array>

using TTextTable = std::array<QString, kTextCount>;

// Where the language files are looked for. An installed program's folder is not
// writable, so langue.ini then lives in the user's configuration folder, and the
// shipped langue.csv in the installed data folder.
struct TLanguageFolders {
  QString exeDir;     // the program's folder, with a trailing "/"
  QString dataDir;    // the installed data folder, with a trailing "/"; empty: none
  QString configDir;  // the user's configuration folder for this program, with a trailing "/"

  // The running program's folders.
  static TLanguageFolders OfProgram();
  // The folders of a program in exeDir (with a trailing "/"): its data folder is the
  // installed one as seen from there when that exists (a --prefix installation, or one
  // moved), else the configured one.
  static TLanguageFolders OfProgramIn(const QString& exeDir);
  // $XDG_CONFIG_HOME/vialu/, or ~/.config/vialu/ when that is unset or not absolute.
  static QString UserConfigDir();

  // langue.ini beside the program when its folder takes new files, else in configDir.
  QString IniPath() const;
  // langue.csv beside the program, else in the data folder; empty when neither has one.
  QString TablePath() const;
};

// The language list: "Français", then the header's fields 3 to 6 that are not empty.
QStringList LanguageNames(const QString& header);

// Stores column `column` of every text line of the table into texts, by text number;
// numbers outside 0..kTextCount - 1 are passed over. Throws EFileError when the table cannot be
// read and EConvertError at a number that is not decimal, keeping what came before.
void LoadLanguageColumn(const QString& tablePath, int column, TTextTable& texts);

// A message's arguments with the system's reasons they quote ("permission refusée"...) in
// the table's language; the rest (names, numbers) as they are.
QStringList TranslatedArguments(const QStringList& args, const TTextTable& texts);
// A core failure's message in the table's language, its quoted reasons too; in French
// where the table has nothing.
QString TranslatedMessage(const EVialuError& error, const TTextTable& texts);
