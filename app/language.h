// The window's language files: the table (model/language_table.h), and langue.ini, the
// column chosen last time.
#pragma once
#include "model/language_table.h"

#include <QString>

// The first line of langue.ini as a column number; throws EFileError, EConvertError.
int ReadLanguageIni(const QString& path);
// Writes langue.ini anew, making its folder when needed; throws EFileError.
void WriteLanguageIni(const QString& path, int column);

// The Qt translation code ("fr", "en", "de"...) for a language list name; "fr" for a
// name this program does not know.
QString ToolkitLanguageCode(const QString& name);
