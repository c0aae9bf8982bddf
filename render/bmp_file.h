// BMP reading for the surfaces (through ReadPictureFile): checks a file's header and data
// against what they declare (size, palette, masks, RLE stream), then decodes it with Qt's reader.
#pragma once
#include <QImage>
#include <QString>

// The picture at path as Format_RGB32, held once. Throws EFileError naming the file
// ("Impossible de lire l'image <path> : <raison>") when it is missing, not a BMP this
// program reads, damaged, truncated or too large.
QImage ReadBmpFile(const QString& path);

// For tests: called with the path once the headers are checked against the file's size,
// before the pixels are read, so that a test can change the file in between. None unless
// a test sets one; nullptr removes it.
using TBmpReadHook = void (*)(const QString& path);
void SetBmpReadHook(TBmpReadHook hook);
