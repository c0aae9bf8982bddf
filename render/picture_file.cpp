#include "render/picture_file.h"

#include "render/bmp_file.h"
#include "render/picture_rules.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <new>

namespace {

// What Qt's plugins may add that is drawn at a size of its choosing, not stored as pixels.
bool StillFormat(const QByteArray& format) { return format != "svg" && format != "svgz"; }

bool StartsAsBmp(const QByteArray& head) { return head.startsWith("BM"); }

bool StartsAsJpeg(const QByteArray& head) {
  return head.size() >= 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

// Whether a JPEG's bytes run out before its end mark. Qt's decoder makes up the rest of a
// file cut short and says nothing, so the segments are walked here: each by its length,
// a scan's data up to the first marker that is not a restart.
bool JpegCutShort(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = 2;  // past the start mark
  while (true) {
    while (i < n && d[i] != 0xFF) ++i;  // stray bytes between segments, which decoders skip
    while (i < n && d[i] == 0xFF) ++i;  // fill bytes
    if (i >= n) return true;
    const uchar marker = d[i++];
    if (marker == 0xD9) return false;                                    // end of picture
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // marks without a length
    if (i + 2 > n) return true;
    const qsizetype length = (qsizetype(d[i]) << 8) | d[i + 1];
    if (length < 2) return false;  // damaged, not cut: the decoder says so
    if (i + length > n) return true;
    i += length;
    if (marker != 0xDA) continue;
    // A scan's entropy-coded data: 0xFF there is followed by 0 or by a restart mark.
    while (i + 1 < n && !(d[i] == 0xFF && d[i + 1] != 0 && (d[i + 1] < 0xD0 || d[i + 1] > 0xD7))) ++i;
  }
}

// Why Qt's reader gave up on a picture it recognised: the device, the memory the picture
// takes, the bytes running out, or the data itself.
QString ReaderFault(const QImageReader& reader, const QIODevice& device, QSize size) {
  if (reader.error() == QImageReader::DeviceError) return ReadErrorReason();
  if (const auto* file = qobject_cast<const QFile*>(&device); file && file->error() == QFileDevice::ReadError)
    return ReadErrorReason();
  if (size.isValid() && QImage(size, QImage::Format_RGB32).isNull()) return NoMemoryReason();
  if (device.pos() >= device.size()) return QStringLiteral("fichier tronqué");
  return QStringLiteral("image endommagée");
}

}  // namespace

QImage ReadPictureFile(const QString& path) {
  if (path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) return ReadBmpFile(path);
  QFile file;
  OpenPictureFile(file, path);
  const QByteArray head = file.peek(3);
  if (file.error() == QFileDevice::ReadError) RefusePicture(path, ReadErrorReason());
  if (StartsAsBmp(head)) return ReadBmpFile(path);

  // A JPEG is checked and decoded from the same bytes in memory: the file may change in
  // between. Other formats stream from the file, so a large map is not held twice.
  QByteArray jpeg;
  QBuffer jpegDevice(&jpeg);
  const bool isJpeg = StartsAsJpeg(head);
  if (isJpeg) {
    if (file.size() > kMaxPictureBytes) RefusePicture(path, QStringLiteral("image trop grande"));
    try {
      jpeg = file.readAll();
    } catch (const std::bad_alloc&) {
      RefusePicture(path, NoMemoryReason());
    }
    if (file.error() == QFileDevice::ReadError) RefusePicture(path, ReadErrorReason());
    jpegDevice.open(QIODevice::ReadOnly);
  }
  QIODevice& device = isJpeg ? static_cast<QIODevice&>(jpegDevice) : file;

  UseOurAllocationLimit();
  QImageReader reader(&device);
  // What the bytes are, whatever the name says.
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead() || !StillFormat(reader.format()))
    RefusePicture(path, QStringLiteral("n'est pas une image lisible"));
  // From the header, before anything is decoded or allocated.
  const QSize size = reader.size();
  if (size.isValid() && PictureTooLarge(size.width(), size.height()))
    RefusePicture(path, QStringLiteral("image trop grande"));
  if (isJpeg && JpegCutShort(jpeg)) RefusePicture(path, QStringLiteral("fichier tronqué"));

  QImage image;
  if (!reader.read(&image)) RefusePicture(path, ReaderFault(reader, device, size));
  // A format whose header gave no size is held to the same limit once decoded.
  if (PictureTooLarge(image.width(), image.height())) RefusePicture(path, QStringLiteral("image trop grande"));
  ToRgb32(image);
  if (image.isNull()) RefusePicture(path, NoMemoryReason());
  return image;
}

QStringList PictureSuffixes() {
  QStringList suffixes{QStringLiteral("bmp")};
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const QString suffix = QString::fromLatin1(format).toLower();
    if (StillFormat(format) && !suffixes.contains(suffix)) suffixes << suffix;
  }
  return suffixes;
}

QString PictureFilter(const QString& label) {
  QStringList patterns;
  for (const QString& suffix : PictureSuffixes()) patterns << QStringLiteral("*.") + suffix;
  return label + '|' + patterns.join(' ');
}
