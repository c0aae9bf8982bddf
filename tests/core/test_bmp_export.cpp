// BMP files of the exports: what the bytes hold, what a reader gets back, and the errors.
#include "export/bmp_export.h"
#include "model/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Pixels are drawn in RGB32 and converted afterwards, so a case in another 24- or 32-bit format
// holds the same colours. Alpha is opaque, which keeps the premultiplied conversion exact. Pixel
// (10, 3) is red 73, green 15, blue 9.
QImage Pattern(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5) & 255, (x ^ y) & 255));
  return image.convertToFormat(format);
}

// Copies the bytes because header fields such as the one at offset 2 are not aligned for a
// uint32_t. The value is in the host's byte order, which equals the file's on a little-endian
// machine. Nothing checks the bounds, so the size is asserted before the first call.
uint32_t U32(const QByteArray& bytes, int at) {
  uint32_t v;
  std::memcpy(&v, bytes.constData() + at, 4);
  return v;
}

struct BmpFiles : ::testing::Test {
  // Each test gets its own folder, deleted with the fixture, so a file left by one test cannot be
  // read by another.
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, which the size assertions then report.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(BmpFiles, ViewportFileIsBottomUp24BitBmp) {
  const QImage image = Pattern(720, 576);
  const QString path = Path("image.bmp");
  WriteBmp24(image, path);
  const QByteArray bytes = Read(path);
  // 54 is the 14-byte file header plus the 40-byte info header. A row of 720 pixels takes 2160
  // bytes, already a multiple of four, so it has no padding.
  ASSERT_EQ(bytes.size(), 54 + 2160 * 576);
  EXPECT_EQ(bytes.left(2), "BM");
  EXPECT_EQ(U32(bytes, 2), uint32_t(bytes.size()));
  EXPECT_EQ(U32(bytes, 10), 54u);
  EXPECT_EQ(U32(bytes, 14), 40u);
  EXPECT_EQ(int32_t(U32(bytes, 18)), 720);
  EXPECT_EQ(int32_t(U32(bytes, 22)), 576);  // positive: bottom row first
  // Two 16-bit fields read as one number: the plane count, 1, in the low half and the bit depth,
  // 24, in the high half.
  EXPECT_EQ(U32(bytes, 26), 1u | 24u << 16);
  EXPECT_EQ(U32(bytes, 30), 0u);
  EXPECT_EQ(U32(bytes, 34), 2160u * 576);
  // The first stored pixel is the bottom-left one, as B, G, R.
  const QRgb bottomLeft = image.pixel(0, 575);
  EXPECT_EQ(uchar(bytes[54]), qBlue(bottomLeft));
  EXPECT_EQ(uchar(bytes[55]), qGreen(bottomLeft));
  EXPECT_EQ(uchar(bytes[56]), qRed(bottomLeft));
  // Qt's own reader decodes the file as a check independent of the offsets above. The conversion
  // is needed because QImage equality also compares the pixel format.
  EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), image);
}

TEST_F(BmpFiles, RowsPaddedToFourBytesReadBackExactly) {
  // The widths cover paddings of 1, 2 and 3 bytes: 5 pixels take 15 bytes padded to 16, 6 take 18
  // padded to 20, 7 take 21 padded to 24. The formats vary so that the writer's conversion to 24
  // bits is exercised too.
  const struct {
    int width, height;
    QImage::Format format;
  } rows[] = {{1, 3, QImage::Format_RGB32},
              {2, 2, QImage::Format_RGB32},
              {3, 4, QImage::Format_ARGB32},
              {5, 3, QImage::Format_RGB888},
              {6, 1, QImage::Format_ARGB32_Premultiplied},
              {7, 2, QImage::Format_RGB32},
              {10, 3, QImage::Format_RGB32},
              {13, 2, QImage::Format_ARGB32}};
  // A large file first: the buffer kept between files must not lengthen the small ones.
  WriteBmp24(Pattern(720, 576), Path("large.bmp"));
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " format " << row.format);
    const QString path = Path(QStringLiteral("w%1.bmp").arg(row.width));
    const QImage image = Pattern(row.width, row.height, row.format);
    WriteBmp24(image, path);
    const QByteArray bytes = Read(path);
    const int rowSize = int(DibRowSize(row.width));
    ASSERT_EQ(bytes.size(), 54 + rowSize * row.height);
    // Here y counts rows as stored, bottom first; the order does not matter since every row must
    // end in zeros.
    for (int y = 0; y < row.height; ++y)
      for (int pad = row.width * 3; pad < rowSize; ++pad) EXPECT_EQ(bytes[54 + y * rowSize + pad], 0) << y;
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
  }
}

// The AVI rows: bottom row first, B, G, R per pixel, each row padded with zeros to four
// bytes, whatever the width (the fast path takes 4 pixels at a time and stores 16 bytes for
// 12); nothing written past the image.
struct DibRowsCase {
  const char* name;
  int width, height;
};

class DibRows : public ::testing::TestWithParam<DibRowsCase> {};

TEST_P(DibRows, HoldEveryPixelBottomUp) {
  const DibRowsCase& c = GetParam();
  const QImage image = Pattern(c.width, c.height);
  // The sizes come first because the caller owns both buffers and FillDib24 only receives
  // pointers, with no lengths.
  const TDibSizes sizes = MeasureDib24(image);
  const uint32_t rowSize = DibRowSize(c.width);
  ASSERT_EQ(sizes.imageSize, rowSize * uint32_t(c.height));
  std::vector<uint8_t> header(sizes.headerSize);
  constexpr size_t kGuard = 64;
  // The 0xAB fill serves twice: a padding byte left unwritten is not zero, and a store past the
  // image changes the guard. With 720 pixels a row is 2160 bytes, so a 16-byte store at 2148 in
  // the last stored row would spill 4 bytes into it.
  std::vector<uint8_t> buffer(sizes.imageSize + kGuard, 0xAB);
  uint8_t* pixels = buffer.data();
  FillDib24(image, header.data(), pixels);
  for (int y = 0; y < c.height; ++y) {
    // Picture row 0 is stored last: for 7 x 3, with rows of 24 bytes, it starts at 48.
    const uint8_t* row = pixels + size_t(c.height - 1 - y) * rowSize;
    for (int x = 0; x < c.width; ++x) {
      const QRgb p = image.pixel(x, y);
      ASSERT_EQ(row[3 * x], qBlue(p)) << x << ", " << y;
      ASSERT_EQ(row[3 * x + 1], qGreen(p)) << x << ", " << y;
      ASSERT_EQ(row[3 * x + 2], qRed(p)) << x << ", " << y;
    }
    for (uint32_t pad = uint32_t(c.width) * 3; pad < rowSize; ++pad) EXPECT_EQ(row[pad], 0) << y;
  }
  for (size_t i = 0; i < kGuard; ++i) ASSERT_EQ(pixels[sizes.imageSize + i], 0xAB) << i;
}

// The widths fall on both sides of the 4-pixel step: 1 is below it, 5, 6, 7, 9 and 17 leave a
// remainder, and 720 divides evenly.
INSTANTIATE_TEST_SUITE_P(Widths, DibRows,
                         ::testing::Values(DibRowsCase{"one", 1, 3}, DibRowsCase{"five", 5, 2},
                                           DibRowsCase{"six", 6, 2}, DibRowsCase{"seven", 7, 3},
                                           DibRowsCase{"nine", 9, 2}, DibRowsCase{"seventeen", 17, 2},
                                           DibRowsCase{"viewport", 720, 4}),
                         [](const ::testing::TestParamInfo<DibRowsCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BmpFiles, ReplacesAnExistingLongerFile) {
  const QString path = Path("again.bmp");
  WriteBmp24(Pattern(720, 576), path);
  WriteBmp24(Pattern(4, 4), path);
  // A row of 4 pixels is 12 bytes, so the file must shrink to 102 bytes; a tail of the larger
  // picture would show in the size.
  EXPECT_EQ(Read(path).size(), 54 + 12 * 4);
}

TEST_F(BmpFiles, UnwritableFileThrowsFileErrorNamingIt) {
  // The first two rows fail on opening. /dev/full opens normally and refuses the data as if the
  // disk were full, so that row reaches the errors of writing.
  const struct {
    const char* label;
    QString path;
    const char* reason;
  } rows[] = {{"MissingFolder", Path("absent/image.bmp"), "fichier ou dossier introuvable"},
              {"FolderInPlace", dir.path(), "un dossier porte ce nom"},
              {"DeviceFull", "/dev/full", "disque plein"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    try {
      WriteBmp24(Pattern(720, 576), row.path);
      // A non-fatal failure, so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Impossible d'écrire le fichier %1 : ").arg(row.path)))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String(row.reason))) << e.Message().toStdString();
    }
  }
}

}  // namespace
