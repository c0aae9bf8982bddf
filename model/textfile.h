// Text files as existing users have them: Windows-1252, lines ending in CR LF.
#pragma once
#include <QString>
#include <QStringList>

// Every line of the file, without line ends; throws EFileError when it cannot be read.
QStringList ReadTextLines(const QString& path);
// Writes the lines, each ending in CR LF, through a temporary file renamed into place,
// so a failed write leaves the previous file whole. Throws EFileError.
void WriteTextLines(const QString& path, const QStringList& lines);

QByteArray EncodeWindows1252(const QString& text);
QString DecodeWindows1252(const QByteArray& bytes);
