// Text files as existing users have them: Windows-1252, lines ending in CR LF.
#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Every line of the file, without line ends; throws EFileError when it cannot be read.
QStringList ReadTextLines(const QString& path);
// The whole file as it is; throws EFileError naming the file when it cannot be read. Only
// a regular file of at most 16 MiB is read: a FIFO, a device or a larger file is refused
// at once, with the reason. A larger file is read when `limitOfHead`, given its first
// 16 MiB, allows more (up to kMaxLongTextFile).
constexpr qint64 kMaxTextFile = qint64(16) << 20;
constexpr qint64 kMaxLongTextFile = qint64(1) << 30;
QByteArray ReadTextFile(const QString& path, qint64 (*limitOfHead)(QByteArrayView head) = nullptr);
// The lines of a file's bytes, decoded, without their line ends (CR LF or LF alone).
QStringList SplitTextLines(const QByteArray& data);
// Writes the lines, each ending in CR LF, through a temporary file renamed into place,
// so a failed write leaves the previous file whole. Throws EFileError, also when something
// other than a regular file (a FIFO, a device, a folder) is under the name.
void WriteTextLines(const QString& path, const QStringList& lines);
// Writes the bytes the same way: the previous file stays whole unless all of them land.
void WriteTextFile(const QString& path, const QByteArray& data);

QByteArray EncodeWindows1252(const QString& text);
QString DecodeWindows1252(QByteArrayView bytes);
