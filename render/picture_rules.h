// What every picture reader of the surfaces holds to: the largest picture, the way a
// file is opened, the refusal's wording, and the pixels as the surfaces keep them.
#pragma once
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QString>

// As RGB32 in memory: a 16384 x 16384 map (268,435,456 pixels), no side over 65535.
constexpr qint64 kMaxPictureBytes = qint64(1) << 30;
constexpr qint64 kMaxPictureSide = 65535;
bool PictureTooLarge(qint64 width, qint64 height);

// "Impossible de lire l'image <path> : <reason>", as EFileError.
[[noreturn]] void RefusePicture(const QString& path, const QString& reason);
QString ReadErrorReason();  // the device failed
QString NoMemoryReason();

// Opens a regular file for reading without waiting on a FIFO; refuses a missing file,
// anything but a regular file, and what the system will not open.
void OpenPictureFile(QFile& file, const QString& path);

// Qt's reader refuses pictures beyond its own allocation limit (128 MB in Qt 6.4, 256 MB
// later): ours is raised to, so that ours is the one that holds.
void UseOurAllocationLimit();

// How a picture stored at `stored` shows once turned the way up its file says (EXIF, TIFF's
// orientation): a quarter turn swaps the sides. The size limits hold for this size.
QSize UprightSize(QSize stored, QImageIOHandler::Transformations turn);
// The picture turned the way up its file says: mirrored, flipped, then turned a quarter
// clockwise, in that order, as the orientation tags mean it. Null when the memory for the
// turned copy is lacking.
void TurnUpright(QImage& image, QImageIOHandler::Transformations turn);

// Format_RGB32 with the colours as stored: an alpha channel is dropped, not blended.
// A null picture when the memory for a conversion is lacking.
void ToRgb32(QImage& image);
