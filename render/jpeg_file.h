// JPEG pictures, decoded with libjpeg itself rather than Qt's plugin: the plugin makes up
// the rest of a picture whose data stops early and only warns on a channel the front ends
// filter, while libjpeg's own warning codes tell it here, before the made-up part is drawn.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

bool StartsAsJpeg(const QByteArray& head);

// The JPEG held in bytes (the whole file) as Format_RGB32, the way up its EXIF orientation
// says (Qt's reader finds it in the header, libjpeg decodes). Throws EFileError naming
// path when it is too large (from its frame header, before decoding), cut short, of more
// scans than a picture needs, damaged, or beyond the memory left.
QImage ReadJpeg(const QString& path, const QByteArray& bytes);
