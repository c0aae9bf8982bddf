// The pictures a surface loads (maps, display pictures, magnifier pictures): BMP through
// our own checked reader, any other still format through the reader Qt has on this machine
// (PNG, JPEG, TIFF, WebP, GIF's first frame...), with the same limits and messages.
#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

// The picture at path as Format_RGB32, held once, the way up the file says (a photo's EXIF
// orientation, TIFF's orientation tag): its size is the turned one. A name ending in
// ".bmp", or bytes that start as a BMP does, go to ReadBmpFile; anything else is read as
// its bytes say. Throws EFileError naming the file ("Impossible de lire l'image <path> :
// <raison>") when it is missing, not a picture, damaged, truncated, too large (refused from
// its header, before decoding) or beyond the memory left.
QImage ReadPictureFile(const QString& path);

// Whether the picture at path was stored with a lossy compression (JPEG, lossy WebP), as
// its bytes say: no pixel of a line drawn on it keeps its exact colour. False for a file
// that does not open.
bool LossyPictureFile(const QString& path);

// The name endings of the formats that read, "bmp" first, without dots.
QStringList PictureSuffixes();
// An open dialog's filter for them: "label|*.bmp *.gif *.jpeg ...".
QString PictureFilter(const QString& label);
