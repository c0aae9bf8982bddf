/*
 * Holds pictures to one set of limits and refusal messages. ReadPictureFile opens through
 * OpenPictureFile, tests the header's upright size before decoding and ends with ToRgb32. Refusals
 * go through RefusePicture, which always throws, so the code after a call needs no error path.
 */
#include "render/picture_rules.h"

#include "model/errors.h"
#include "model/native_path.h"
#include "model/reason_texts.h"

#include <QImageReader>
#include <QTransform>
#include <cerrno>
#include <sys/stat.h>

bool PictureTooLarge(qint64 width, qint64 height) {
  // Counts 4 bytes a pixel, in 64 bits; a picture exactly at a limit passes.
  return width > kMaxPictureSide || height > kMaxPictureSide || width * height * 4 > kMaxPictureBytes;
}

void RefusePicture(const QString& path, const QString& reason) {
  throw EFileError(164, QStringLiteral("Impossible de lire l'image %1 : %2"), {path, reason});
}

QString ReadErrorReason() { return Said(picture_reason::kReadError); }

QString NoMemoryReason() { return SystemErrorText(ENOMEM); }

void OpenPictureFile(QFile& file, const QString& path) {
  // Without waiting on a FIFO: anything but a regular file is refused once open.
  if (!OpenForReading(file, path, true)) {
    // Kept first, since the path checks below may overwrite errno.
    const int error = errno;
    if (!PathExists(path)) RefusePicture(path, Said(picture_reason::kMissing));
    if (!IsRegularFile(path)) RefusePicture(path, Said(picture_reason::kNotAFile));
    RefusePicture(path, SystemErrorText(error));
  }
  struct stat st {};
  // Asks the open handle, not the path, which may by now name another file.
  if (::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode))
    RefusePicture(path, Said(picture_reason::kNotAFile));
}

void UseOurAllocationLimit() {
  // Qt counts this limit in MiB, and 0 means none; it is only ever raised, for the whole process.
  if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < (kMaxPictureBytes >> 20))
    QImageReader::setAllocationLimit(int(kMaxPictureBytes >> 20));
}

QSize UprightSize(QSize stored, QImageIOHandler::Transformations turn) {
  // A 270 degree turn includes the Rotate90 flag, so it swaps the sides too: 4000 x 3000 gives
  // 3000 x 4000.
  return turn.testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

void TurnUpright(QImage& image, QImageIOHandler::Transformations turn) {
  if (turn == QImageIOHandler::TransformationNone) return;
  // Mirroring must precede the quarter turn: 270 degrees is both mirrorings (180), then 90.
  image = std::move(image).mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                                    turn.testFlag(QImageIOHandler::TransformationFlip));
  // A quarter turn is copied pixel for pixel, not resampled.
  if (turn.testFlag(QImageIOHandler::TransformationRotate90) && !image.isNull())
    image = image.transformed(QTransform().rotate(90));
}

void ToRgb32(QImage& image) {
  if (image.format() == QImage::Format_RGB32) return;
  if (image.format() == QImage::Format_ARGB32) {
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      // Alpha is dropped, not blended: 0x00123456 becomes 0xFF123456. Working in place avoids a
      // second copy of an unshared image.
      for (int x = 0; x < image.width(); ++x) row[x] |= 0xFF000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return;
  }
  image.convertTo(QImage::Format_RGB32);
}
