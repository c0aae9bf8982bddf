// File names as the system holds them: bytes, most often UTF-8, not always (a name made
// under a Latin-1 locale, copied from an old disk). Qt decodes every name as UTF-8 and
// turns a byte that is not into U+FFFD, which names another file, or none. Here such a
// byte b becomes the lone surrogate U+DC00 + b and goes back to b on the way out, so any
// name survives the round trip; a name in UTF-8 decodes to the QString Qt makes of it.
// Only the opens that go through these functions reach a name with such bytes.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// The name's bytes as a QString; invalid UTF-8 is kept byte for byte.
QString PathFromNative(QByteArrayView name);
// The bytes PathFromNative decoded `path` from; UTF-8 for any other text.
QByteArray NativePath(const QString& path);
// Whether the name holds bytes that are not UTF-8: QFile, QFileInfo and the writers that
// take a QString would look for another file.
bool HasForeignBytes(const QString& path);
// The text with each such byte spelt out ("carte-\xE9.bmp"), for a message: a terminal or a
// message box would show U+FFFD, which tells nothing of the name.
QString SpellForeignBytes(const QString& text);

// Something is there: a file, a folder, a device; a symbolic link counts by what it
// points to.
bool PathExists(const QString& path);
// Something, a dangling symbolic link too, already holds the name.
bool PathTaken(const QString& path);
// A regular file, through any symbolic link.
bool IsRegularFile(const QString& path);

// Opens path for reading into file, which owns the descriptor from then on. With
// noWait, a FIFO opens at once, without waiting for a writer (reads then do not wait
// either): for a caller that refuses anything but a regular file. false with errno set.
bool OpenForReading(QFile& file, const QString& path, bool noWait = false);
