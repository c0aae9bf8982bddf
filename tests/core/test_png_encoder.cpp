// Our PNG writer: what it makes must read back, in Qt and in FFmpeg, as the very pixels
// it was given, in the colour type Qt's writer chose (RGB for an opaque picture, RGBA
// with straight alpha otherwise), with nothing that would change how they are shown.
#include "export/png_encoder.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

struct TChunk {
  std::string type;
  QByteArray data;
};
// The file's chunks in order, empty when it does not begin as a PNG.
std::vector<TChunk> Chunks(const std::vector<uint8_t>& png) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  std::vector<TChunk> chunks;
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return chunks;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = qFromBigEndian<uint32_t>(png.data() + at);
    if (at + 12 + length > png.size()) break;
    chunks.push_back({std::string(reinterpret_cast<const char*>(png.data() + at + 4), 4),
                      QByteArray(reinterpret_cast<const char*>(png.data() + at + 8), int(length))});
    at += 12 + length;
  }
  return chunks;
}

// Every pixel different from its neighbours, so that a row or channel out of place shows;
// an odd width, so that rows are not a multiple of 4 bytes in the file.
QImage Pattern(QImage::Format format, bool translucent) {
  QImage image(37, 11, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = translucent ? (x * 7 + y * 31) % 256 : 255;
      image.setPixel(x, y, qRgba((x * 13 + y) % 256, (y * 23 + x * 3) % 256, (x * y + 5) % 256, alpha));
    }
  image.setPixel(0, 0, qRgba(200, 100, 50, 0));  // a colour under no opacity at all
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image.convertToFormat(format);
}

struct TEncodeCase {
  const char* name;
  QImage::Format format;
  bool translucent;
  int colourType;           // in the file's header
  const char* pixelFormat;  // as ffprobe names it
};

class PngEncoder : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(PngEncoder, ReadsBackAsThePixelsGiven) {
  const TEncodeCase& c = GetParam();
  const QImage image = Pattern(c.format, c.translucent);
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(image, png));

  const std::vector<TChunk> chunks = Chunks(png);
  ASSERT_GE(chunks.size(), size_t(3));
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  const QByteArray& header = chunks.front().data;
  ASSERT_EQ(header.size(), 13);
  EXPECT_EQ(qFromBigEndian<uint32_t>(header.constData()), uint32_t(image.width()));
  EXPECT_EQ(qFromBigEndian<uint32_t>(header.constData() + 4), uint32_t(image.height()));
  EXPECT_EQ(int(header[8]), 8) << "bit depth";
  EXPECT_EQ(int(header[9]), c.colourType);
  EXPECT_EQ(int(header[12]), 0) << "interlaced";
  // No gamma, colour profile or anything else a viewer would apply to the pixels.
  for (const TChunk& chunk : chunks)
    EXPECT_TRUE(chunk.type == "IHDR" || chunk.type == "pHYs" || chunk.type == "IDAT" || chunk.type == "IEND")
        << chunk.type;

  QImage read;
  ASSERT_TRUE(read.loadFromData(png.data(), int(png.size()), "PNG"));
  EXPECT_EQ(read.dotsPerMeterX(), 3780);
  const QImage::Format compared = c.colourType == 6 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  const QImage expected = image.convertToFormat(compared);
  read = read.convertToFormat(compared);
  ASSERT_EQ(read.size(), expected.size());
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      ASSERT_EQ(read.pixel(x, y), expected.pixel(x, y)) << "pixel " << x << "," << y;

  QTemporaryDir dir;
  const QString path = dir.filePath("picture.png");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(png.data()), qint64(png.size())), qint64(png.size()));
  }
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height,pix_fmt", "-of",
                          "default=noprint_wrappers=1", path});
  if (!probe.waitForStarted()) GTEST_SKIP() << "ffprobe is not installed";
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.exitCode(), 0);
  EXPECT_EQ(probe.readAllStandardError(), QByteArray());
  const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
  for (const QString& expectedLine : {QStringLiteral("codec_name=png"), QStringLiteral("width=37"),
                                      QStringLiteral("height=11"), QStringLiteral("pix_fmt=") + c.pixelFormat})
    EXPECT_TRUE(lines.contains(expectedLine)) << expectedLine.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, PngEncoder,
                         ::testing::Values(
                             // The film's opaque frames and its transparent ones.
                             TEncodeCase{"OpaqueFrame", QImage::Format_RGB32, false, 2, "rgb24"},
                             TEncodeCase{"TransparentFrame", QImage::Format_ARGB32, true, 6, "rgba"},
                             // An alpha channel that happens to be opaque everywhere still is one.
                             TEncodeCase{"ArgbOpaque", QImage::Format_ARGB32, false, 6, "rgba"},
                             // Other layouts are turned into one of the two first.
                             TEncodeCase{"Premultiplied", QImage::Format_ARGB32_Premultiplied, true, 6, "rgba"},
                             TEncodeCase{"Rgb888", QImage::Format_RGB888, false, 2, "rgb24"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngEncoderFault, NullPictureMakesNoBytes) {
  std::vector<uint8_t> png(100, 1);
  EXPECT_FALSE(EncodePng(QImage(), png));
  EXPECT_TRUE(png.empty());
}

}  // namespace
