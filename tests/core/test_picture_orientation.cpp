// Pictures stored turned, as phones and scanners save them, with the tag that says which
// way is up: JPEG's EXIF orientation 1 to 8 and TIFF's orientation tag. Each reads back as
// the upright picture, and a map's size rules hold for its upright size.
#include "render/picture_file.h"
#include "session/film_session.h"
#include "tests/file_helpers.h"
#include "tests/session_access.h"

#include "jpeg_writer.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Upright 64 x 48: twelve blocks of 16 x 16 in colours far apart, so that any turn or
// mirror shows.
constexpr int kBlock = 16, kColumns = 4, kRows = 3;
const QRgb kColours[kRows][kColumns] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)},
                                        {qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                        {qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 128), qRgb(128, 128, 128)}};

QImage Upright() {
  QImage picture(kColumns * kBlock, kRows * kBlock, QImage::Format_RGB32);
  QPainter painter(&picture);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) painter.fillRect(c * kBlock, r * kBlock, kBlock, kBlock, kColours[r][c]);
  return picture;
}

// Where upright pixel (x, y) lies in a picture stored with EXIF orientation o, of stored
// size w x h: 2 mirrored, 3 half a turn, 4 flipped, 5 transposed, 6 stored a quarter turn
// anticlockwise (shown turned clockwise), 7 transverse, 8 stored a quarter turn clockwise.
QPoint StoredAt(int o, int x, int y, int w, int h) {
  switch (o) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
  }
}

// The upright picture as a file with orientation o stores it.
QImage Stored(const QImage& upright, int o) {
  const QSize size = o >= 5 ? upright.size().transposed() : upright.size();
  QImage stored(size, QImage::Format_RGB32);
  for (int y = 0; y < upright.height(); ++y)
    for (int x = 0; x < upright.width(); ++x) {
      const QPoint at = StoredAt(o, x, y, size.width(), size.height());
      stored.setPixel(at, upright.pixel(x, y));
    }
  return stored;
}

// An APP1 Exif segment whose one entry is the orientation, big-endian ("MM").
QByteArray ExifOrientation(int o) {
  const char tiff[] = {'M',  'M',  0, 42, 0, 0, 0, 8,                    // header, first IFD at 8
                       0,    1,                                          // one entry
                       0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, char(o), 0, 0,  // Orientation, SHORT, 1
                       0,    0,    0, 0};                                // no next IFD
  const QByteArray body = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
  const int length = int(body.size()) + 2;
  return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
}

// The JPEG of the picture with the orientation's segment right after the start mark.
QByteArray JpegWithOrientation(const QImage& stored, int o) {
  const QByteArray jpeg = LibjpegEncoded(stored, {.quality = 95});
  return jpeg.left(2) + ExifOrientation(o) + jpeg.mid(2);
}

QByteArray TiffWithTurn(const QImage& stored, QImageIOHandler::Transformations turn) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  writer.setTransformation(turn);
  return writer.write(stored) ? buffer.data() : QByteArray();
}

struct TTurned {
  const char* name;
  int orientation;  // EXIF's number, which says what upright is
  std::function<QByteArray(const QImage& stored)> file;
  const char* suffix;
};
void PrintTo(const TTurned& row, std::ostream* os) { *os << row.name; }

TTurned JpegRow(const char* name, int o) {
  return {name, o, [o](const QImage& stored) { return JpegWithOrientation(stored, o); }, "jpg"};
}
// Qt's writer stores the tag for the turn that shows the picture upright.
TTurned TiffRow(const char* name, int o, QImageIOHandler::Transformations turn) {
  return {name, o, [turn](const QImage& stored) { return TiffWithTurn(stored, turn); }, "tif"};
}

class TurnedPictures : public ::testing::TestWithParam<TTurned> {};

TEST_P(TurnedPictures, ReadUpright) {
  const TTurned& row = GetParam();
  if (!QImageReader::supportedImageFormats().contains(row.suffix == QLatin1String("tif") ? "tiff" : "jpeg"))
    GTEST_SKIP() << "Qt has no reader for ." << row.suffix << " here";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.") + row.suffix);
  const QImage upright = Upright();
  const QByteArray bytes = row.file(Stored(upright, row.orientation));
  ASSERT_FALSE(bytes.isEmpty());
  Put(path, bytes);
  const QImage read = ReadPictureFile(path);
  ASSERT_EQ(read.size(), upright.size());
  // Each block's inside, away from the edges where JPEG mixes neighbours.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      for (int y = r * kBlock + 4; y < (r + 1) * kBlock - 4; ++y)
        for (int x = c * kBlock + 4; x < (c + 1) * kBlock - 4; ++x) {
          const QRgb got = read.pixel(x, y), want = kColours[r][c];
          ASSERT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                        std::abs(qBlue(got) - qBlue(want)),
                    40)
              << "block " << r << "," << c << " at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, TurnedPictures,
    ::testing::Values(JpegRow("JpegUpright", 1), JpegRow("JpegMirrored", 2), JpegRow("JpegHalfTurn", 3),
                      JpegRow("JpegFlipped", 4), JpegRow("JpegTransposed", 5), JpegRow("JpegQuarterTurn", 6),
                      JpegRow("JpegTransverse", 7), JpegRow("JpegThreeQuarterTurn", 8),
                      TiffRow("TiffQuarterTurn", 6, QImageIOHandler::TransformationRotate90),
                      TiffRow("TiffTransverse", 7, QImageIOHandler::TransformationMirrorAndRotate90)),
    [](const auto& info) { return std::string(info.param.name); });

// A phone's photo taken upright: stored sideways, it is the map it shows.
struct TTurnedMap {
  const char* name;
  QSize stored;
  int orientation;
  bool opens;
  QSize map;  // the map's size as the session keeps it, opened or refused
};
void PrintTo(const TTurnedMap& row, std::ostream* os) { *os << row.name; }

class TurnedMaps : public ::testing::TestWithParam<TTurnedMap> {};

TEST_P(TurnedMaps, HeldToTheMinimumAsShown) {
  const TTurnedMap& row = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  QImage stored(row.stored, QImage::Format_RGB32);
  stored.fill(qRgb(245, 240, 225));
  Put(path, JpegWithOrientation(stored, row.orientation));
  TFilmSession session;
  EXPECT_EQ(session.OpenMap(path), row.opens);
  const TProject& project = TSessionTestAccess::Project(session);
  EXPECT_EQ(QSize(project.MapWidth, project.MapHeight), row.map);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TurnedMaps,
                         ::testing::Values(TTurnedMap{"TallFileShownWide", {576, 720}, 6, true, {720, 576}},
                                           TTurnedMap{"WideFileShownTall", {720, 576}, 8, false, {576, 720}},
                                           TTurnedMap{"WideFileHalfTurned", {720, 576}, 3, true, {720, 576}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
