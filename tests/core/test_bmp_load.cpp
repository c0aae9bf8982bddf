// Loading BMP files into a surface: the BMP Suite's good, questionable and bad files,
// damaged copies of good files, and a map too large for Qt's default allocation limit.
#include "model/errors.h"
#include "model/native_path.h"
#include "render/bmp_file.h"
#include "render/surface.h"

#include "memory_limit.h"
#include "picture_refusal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// The trailing slash matters: the tables give paths such as "g/pal8.bmp" that are appended
// directly.
const QString kSuite = QStringLiteral(VIALU_TESTDATA "/bmpsuite/");

// Goes through TSurface, as a map load does, and lets a refusal escape as an exception, which
// fails the calling test.
QImage LoadSuite(const QString& name) {
  TSurface surface;
  surface.LoadFromFile(kSuite + name);
  return surface.Image();
}

// The largest difference of any channel between two pictures of the same size.
int MaxChannelDifference(const QImage& a, const QImage& b) {
  // Both pictures must have 32-bit pixels, since their rows are read as QRgb, and the second must
  // be at least as large as the first, whose size bounds the loops. Alpha is left out. One channel
  // off by 9 in a single pixel gives 9, however well the rest agrees.
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      worst = std::max({worst, std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                        std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
  }
  return worst;
}

// Most suite files are one picture in different encodings.
struct TSameAs {
  // The name becomes the end of the test's name, so it must be unique within its table and hold
  // only letters, digits and underscores. Both paths are relative to the suite folder.
  const char* name;
  const char* file;
  const char* reference;
  int tolerance;  // per channel, as the encoding's precision allows
};
// GoogleTest finds this through the argument's type, so it stays in the same namespace. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const TSameAs& row, std::ostream* os) { *os << row.name; }

constexpr int kExact = 0;
// Five bits give 32 levels, 8 apart on the 0 to 255 scale, so the tolerance is 9.
constexpr int kFiveBits = 256 / 32 + 1;  // one step of a 5-bit channel, plus rounding
// Six levels from 0 to 255 lie 51 apart.
constexpr int kPalette8 = 255 / 5;       // one step of the 6-level colour cube of the 8-bit palette

class BmpSameAs : public ::testing::TestWithParam<TSameAs> {};

TEST_P(BmpSameAs, MatchesReference) {
  const TSameAs& row = GetParam();
  const QImage picture = LoadSuite(row.file);
  const QImage reference = LoadSuite(row.reference);
  // MaxChannelDifference reads the rows as 32-bit pixels, so the format matters to the comparison
  // as well as to the loader's result.
  EXPECT_EQ(picture.format(), QImage::Format_RGB32);
  // Fatal, because comparing pictures of different sizes would read past the rows of the smaller
  // one.
  ASSERT_EQ(picture.size(), reference.size());
  EXPECT_LE(MaxChannelDifference(picture, reference), row.tolerance);
}

// The references form a chain. pal8.bmp is held to the 24-bit picture within one palette step,
// then the other 8-bit encodings must equal pal8.bmp exactly. An error in pal8.bmp itself could
// hide from those rows, which is why BmpKnownPixel also checks it against absolute colours.
INSTANTIATE_TEST_SUITE_P(Good, BmpSameAs,
                         ::testing::Values(TSameAs{"Rgb24Palette", "g/rgb24pal.bmp", "g/rgb24.bmp", kExact},
                                           TSameAs{"Rgb32", "g/rgb32.bmp", "g/rgb24.bmp", kExact},
                                           TSameAs{"Rgb32Bitfields", "g/rgb32bf.bmp", "g/rgb24.bmp", kExact},
                                           TSameAs{"Rgb32DefaultBitfields", "g/rgb32bfdef.bmp", "g/rgb24.bmp", kExact},
                                           TSameAs{"Rgb16", "g/rgb16.bmp", "g/rgb24.bmp", kFiveBits},
                                           TSameAs{"Rgb16DefaultBitfields", "g/rgb16bfdef.bmp", "g/rgb24.bmp",
                                                   kFiveBits},
                                           TSameAs{"Rgb16_565", "g/rgb16-565.bmp", "g/rgb24.bmp", kFiveBits},
                                           TSameAs{"Rgb16_565Palette", "g/rgb16-565pal.bmp", "g/rgb24.bmp", kFiveBits},
                                           TSameAs{"Pal8", "g/pal8.bmp", "g/rgb24.bmp", kPalette8},
                                           TSameAs{"Pal8FullPalette", "g/pal8-0.bmp", "g/pal8.bmp", kExact},
                                           TSameAs{"Pal8Os2", "g/pal8os2.bmp", "g/pal8.bmp", kExact},
                                           TSameAs{"Pal8Rle", "g/pal8rle.bmp", "g/pal8.bmp", kExact},
                                           TSameAs{"Pal8TopDown", "g/pal8topdown.bmp", "g/pal8.bmp", kExact},
                                           TSameAs{"Pal8V4", "g/pal8v4.bmp", "g/pal8.bmp", kExact},
                                           TSameAs{"Pal8V5", "g/pal8v5.bmp", "g/pal8.bmp", kExact},
                                           TSameAs{"Pal4Rle", "g/pal4rle.bmp", "g/pal4.bmp", kExact}),
                         [](const auto& info) { return std::string(info.param.name); });

// Questionable files that load: they must load as the picture they encode.
INSTANTIATE_TEST_SUITE_P(
    Questionable, BmpSameAs,
    ::testing::Values(TSameAs{"Pal8PixelsFurtherOn", "q/pal8offs.bmp", "g/pal8.bmp", kExact},
                      TSameAs{"Pal8Os2OddHeaderSize", "q/pal8os2-hs.bmp", "g/pal8.bmp", kExact},
                      TSameAs{"Pal8Os2OddFileSize", "q/pal8os2-sz.bmp", "g/pal8.bmp", kExact},
                      TSameAs{"Pal8Os2v2", "q/pal8os2v2.bmp", "g/pal8.bmp", kExact},
                      TSameAs{"Pal8Os2v2OddFileSize", "q/pal8os2v2-sz.bmp", "g/pal8.bmp", kExact},
                      TSameAs{"Pal8Os2v2WindowsHeader", "q/pal8os2v2-40sz.bmp", "g/pal8.bmp", kExact},
                      TSameAs{"Rgb24LargePalette", "q/rgb24largepal.bmp", "g/rgb24.bmp", kExact},
                      TSameAs{"Rgb24LinkedProfile", "q/rgb24lprof.bmp", "g/rgb24.bmp", kExact},
                      TSameAs{"Rgb24EmbeddedProfile", "q/rgb24prof.bmp", "g/rgb24.bmp", kExact},
                      TSameAs{"Rgb32Xbgr", "q/rgb32-xbgr.bmp", "g/rgb24.bmp", kExact},
                      TSameAs{"Rgb32UnusedAlpha", "q/rgb32fakealpha.bmp", "g/rgb24.bmp", kExact},
                      TSameAs{"Rgb16UnusedBit", "q/rgb16faketrns.bmp", "g/rgb24.bmp", kFiveBits},
                      TSameAs{"Rgba16AlphaDropped", "q/rgba16-5551.bmp", "g/rgb24.bmp", kFiveBits}),
    [](const auto& info) { return std::string(info.param.name); });

// RLE files that skip pixels (deltas, early line and picture ends): skipped pixels take
// palette entry 0, a garish colour in these files; every other pixel is the picture's.
class BmpRleSkips : public ::testing::TestWithParam<TSameAs> {};

TEST_P(BmpRleSkips, SkippedPixelsTakeFirstPaletteEntry) {
  const QImage picture = LoadSuite(GetParam().file);
  const QImage reference = LoadSuite(GetParam().reference);
  ASSERT_EQ(picture.size(), reference.size());
  QFile file(kSuite + GetParam().file);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The palette follows the 14-byte file header and a 40-byte info header, so entry 0 starts at
  // byte 54. A file added to this test must have an info header of that size, or the wrong bytes
  // would be taken for the colour.
  const QByteArray entry0 = file.readAll().mid(14 + 40, 3);  // blue, green, red
  const QRgb skipColour = qRgb(uchar(entry0[2]), uchar(entry0[1]), uchar(entry0[0]));
  int skipped = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      // A pixel counts as skipped only when it has entry 0's colour and the reference does not.
      // Where the picture itself uses that colour, the second branch compares it and passes. A
      // third colour fails at once, with its position.
      if (p == skipColour && p != reference.pixel(x, y)) ++skipped;
      else ASSERT_EQ(p, reference.pixel(x, y)) << x << "," << y;
    }
  // Without this, a file in which nothing was skipped would pass as a plain copy of the reference,
  // and the fill colour would go untested.
  EXPECT_GT(skipped, 0);
}

// The references are the complete RLE files, which BmpSameAs compares with the uncompressed ones.
// Outside the skipped pixels the match is exact.
INSTANTIATE_TEST_SUITE_P(Questionable, BmpRleSkips,
                         ::testing::Values(TSameAs{"Rle8Deltas", "q/pal8rletrns.bmp", "g/pal8rle.bmp", kExact},
                                           TSameAs{"Rle8Cut", "q/pal8rlecut.bmp", "g/pal8rle.bmp", kExact},
                                           TSameAs{"Rle4Deltas", "q/pal4rletrns.bmp", "g/pal4rle.bmp", kExact},
                                           TSameAs{"Rle4Cut", "q/pal4rlecut.bmp", "g/pal4rle.bmp", kExact}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels read from the files' own palettes and indexes; colours as 0x00BBGGRR.
struct TKnownPixel {
  const char* name;
  const char* file;
  // The size is the one expected of the whole picture. Coordinates count from 0 at the top left,
  // so 126, 63 is the last pixel of a 127 x 64 file. In the colour red is the low byte: 0x0000FF
  // is pure red and 0xFF4040 is mostly blue.
  int width, height;
  int x, y;
  TColor colour;
};
void PrintTo(const TKnownPixel& row, std::ostream* os) { *os << row.name; }

class BmpKnownPixel : public ::testing::TestWithParam<TKnownPixel> {};

TEST_P(BmpKnownPixel, ReadsPaletteColour) {
  const TKnownPixel& row = GetParam();
  TSurface surface;
  surface.LoadFromFile(kSuite + row.file);
  // The size is asserted before the pixel is read, so a picture of the wrong size cannot lead to
  // coordinates outside it.
  ASSERT_EQ(surface.Width(), row.width);
  ASSERT_EQ(surface.Height(), row.height);
  EXPECT_EQ(surface.Pixel(row.x, row.y), row.colour) << "at " << row.x << "," << row.y;
}

// Pixels from opposite corners tell a flipped or shifted picture from a correct one. The widths
// 124 to 127 matter for 8-bit rows, which are padded to four bytes: they need 0, 3, 2 and 1
// padding bytes, and a wrong row length would move the far corners.
INSTANTIATE_TEST_SUITE_P(
    Good, BmpKnownPixel,
    ::testing::Values(TKnownPixel{"Pal1TopLeft", "g/pal1.bmp", 127, 64, 0, 0, 0xFFFFFF},
                      TKnownPixel{"Pal1BottomRight", "g/pal1.bmp", 127, 64, 126, 63, 0x000000},
                      TKnownPixel{"Pal1Letters", "g/pal1.bmp", 127, 64, 40, 20, 0x000000},
                      TKnownPixel{"Pal1ColouredTopLeft", "g/pal1bg.bmp", 127, 64, 0, 0, 0x40FF40},
                      TKnownPixel{"Pal1ColouredBottomLeft", "g/pal1bg.bmp", 127, 64, 0, 63, 0xFF4040},
                      TKnownPixel{"Pal1ReversedTopLeft", "g/pal1wb.bmp", 127, 64, 0, 0, 0xFFFFFF},
                      TKnownPixel{"Pal1ReversedBottomRight", "g/pal1wb.bmp", 127, 64, 126, 63, 0x000000},
                      TKnownPixel{"Pal4TopLeft", "g/pal4.bmp", 127, 64, 0, 0, 0x0000FF},
                      TKnownPixel{"Pal4TopRight", "g/pal4.bmp", 127, 64, 126, 0, 0xFF80FF},
                      TKnownPixel{"Pal4Centre", "g/pal4.bmp", 127, 64, 64, 32, 0xFFFFFF},
                      TKnownPixel{"Pal4GreyTopLeft", "g/pal4gs.bmp", 127, 64, 0, 0, 0x8B8B8B},
                      TKnownPixel{"Pal4GreyBottomRight", "g/pal4gs.bmp", 127, 64, 126, 63, 0x5D5D5D},
                      TKnownPixel{"Pal8TopRight", "g/pal8.bmp", 127, 64, 126, 0, 0xCCAA99},
                      TKnownPixel{"Pal8BottomRight", "g/pal8.bmp", 127, 64, 126, 63, 0x665566},
                      TKnownPixel{"Pal8GreyTopLeft", "g/pal8gs.bmp", 127, 64, 0, 0, 0x808080},
                      TKnownPixel{"Pal8GreyTopRight", "g/pal8gs.bmp", 127, 64, 126, 0, 0xA2A2A2},
                      TKnownPixel{"Pal8NonSquare", "g/pal8nonsquare.bmp", 127, 32, 126, 31, 0x665566},
                      TKnownPixel{"Pal8Width124", "g/pal8w124.bmp", 124, 61, 123, 60, 0x665533},
                      TKnownPixel{"Pal8Width124TopRight", "g/pal8w124.bmp", 124, 61, 123, 0, 0x998099},
                      TKnownPixel{"Pal8Width125", "g/pal8w125.bmp", 125, 62, 124, 0, 0xCCAACC},
                      TKnownPixel{"Pal8Width126", "g/pal8w126.bmp", 126, 63, 125, 62, 0x665533}),
    [](const auto& info) { return std::string(info.param.name); });

// The list is read from the folder, so a file added there is tested without a table row, though
// only for loading and format, not for its colours.
TEST(BmpFolders, EveryGoodFileLoads) {
  const QStringList files = QDir(kSuite + "g").entryList({"*.bmp"}, QDir::Files);
  // A missing folder gives an empty list, and the loop would then pass without testing anything.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    // A new surface for each file, so a picture from the previous one cannot satisfy the checks
    // after a failed load.
    TSurface surface;
    EXPECT_NO_THROW(surface.LoadFromFile(kSuite + "g/" + file));
    EXPECT_GT(surface.Width(), 0);
    EXPECT_EQ(surface.Image().format(), QImage::Format_RGB32);
  }
}

// A questionable file either loads as a picture of its size or is refused in our words.
TEST(BmpFolders, EveryQuestionableFileLoadsOrIsRefusedCleanly) {
  const QStringList files = QDir(kSuite + "q").entryList({"*.bmp"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const QString path = kSuite + "q/" + file;
    TSurface surface;
    try {
      surface.LoadFromFile(path);
      // Either outcome is accepted, but a file that loads must come out at the full 127 x 64. An
      // exception other than EFileError is not caught here and fails the test.
      EXPECT_EQ(surface.Width(), 127);
      EXPECT_EQ(surface.Height(), 64);
      EXPECT_EQ(surface.Image().format(), QImage::Format_RGB32);
    } catch (const EFileError& e) {
      // With an empty reason the helper gives only the fixed beginning of the message. The real
      // message must start with it and be longer, which shows that a reason follows without fixing
      // which one.
      const QString prefix = RefusalMessage(path, QString());
      EXPECT_TRUE(e.Message().startsWith(prefix)) << e.what();
      EXPECT_GT(e.Message().size(), prefix.size()) << "no reason given";
    }
  }
}

struct TRefusal {
  const char* name;
  const char* file;
  // The text as the user reads it, accents included, so it is decoded as UTF-8 before it is
  // compared.
  const char* reason;
};
void PrintTo(const TRefusal& row, std::ostream* os) { *os << row.name; }

class BmpRefused : public ::testing::TestWithParam<TRefusal> {};

// Refused with its reason, and the surface keeps what it held.
TEST_P(BmpRefused, RefusesAndKeepsSurface) {
  const TRefusal& row = GetParam();
  ExpectRefusedKeepingSurface(kSuite + row.file, QString::fromUtf8(row.reason));
}

// A named array rather than values written into the instantiation, because
// EveryBadFileHasARefusalRow searches it as well.
const TRefusal kBadFiles[] = {
    {"BitCount", "b/badbitcount.bmp", "profondeur de couleur non prise en charge"},
    {"ImageSizeBeyondFile", "b/badbitssize.bmp", "fichier tronqué"},
    {"HorizontalDensity", "b/baddens1.bmp", "résolution invalide"},
    {"VerticalDensity", "b/baddens2.bmp", "résolution invalide"},
    {"FileSizeBeyondFile", "b/badfilesize.bmp", "fichier tronqué"},
    {"HeaderSize", "b/badheadersize.bmp", "en-tête non pris en charge"},
    {"PaletteSize", "b/badpalettesize.bmp", "palette invalide"},
    {"Planes", "b/badplanes.bmp", "nombre de plans invalide"},
    {"Rle8BeyondLastRow", "b/badrle.bmp", "données RLE invalides"},
    {"Rle4BeyondLastRow", "b/badrle4.bmp", "données RLE invalides"},
    {"Rle4BeyondRowEnd", "b/badrle4bis.bmp", "données RLE invalides"},
    {"Rle4RunBeyondLastRow", "b/badrle4ter.bmp", "données RLE invalides"},
    {"Rle8BeyondRowEnd", "b/badrlebis.bmp", "données RLE invalides"},
    {"Rle8LiteralBeyondLastRow", "b/badrleter.bmp", "données RLE invalides"},
    {"NegativeWidth", "b/badwidth.bmp", "dimensions invalides"},
    {"IndexBeyondPalette", "b/pal8badindex.bmp", "couleur hors de la palette"},
    {"HugeDimensions", "b/reallybig.bmp", "image trop grande"},
    {"MaskWithoutBlue", "b/rgb16-880.bmp", "masques de couleur non pris en charge"},
    {"RleTopDown", "b/rletopdown.bmp", "dimensions invalides"},
    {"Truncated", "b/shortfile.bmp", "fichier tronqué"},
};

INSTANTIATE_TEST_SUITE_P(Bad, BmpRefused, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Questionable files this program refuses, with the reason the user reads.
INSTANTIATE_TEST_SUITE_P(
    Questionable, BmpRefused,
    ::testing::Values(TRefusal{"TwoBitPalette", "q/pal2.bmp", "profondeur de couleur non prise en charge"},
                      TRefusal{"Huffman", "q/pal1huffmsb.bmp", "compression non prise en charge"},
                      TRefusal{"EmbeddedJpeg", "q/rgb24jpeg.bmp", "compression non prise en charge"},
                      TRefusal{"EmbeddedPng", "q/rgb24png.bmp", "compression non prise en charge"},
                      TRefusal{"Rle24", "q/rgb24rle24.bmp", "compression non prise en charge"},
                      TRefusal{"PaletteOverPixels", "q/pal8os2sp.bmp", "palette invalide"},
                      TRefusal{"PaletteBeyondDepth", "q/pal8oversizepal.bmp", "palette invalide"},
                      TRefusal{"TenBitChannels", "q/rgb32-111110.bmp", "masques de couleur non pris en charge"},
                      TRefusal{"Header52", "q/rgb32h52.bmp", "en-tête non pris en charge"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the folder and kBadFiles in step: a file added to "b" without its expected reason fails
// here, by name. The rows carry the "b/" prefix, which the directory listing lacks.
TEST(BmpFolders, EveryBadFileHasARefusalRow) {
  const QStringList files = QDir(kSuite + "b").entryList({"*.bmp"}, QDir::Files);
  for (const QString& file : files) {
    const bool listed = std::any_of(std::begin(kBadFiles), std::end(kBadFiles),
                                    [&](const TRefusal& row) { return "b/" + file == QLatin1String(row.file); });
    EXPECT_TRUE(listed) << file.toStdString();
  }
}

// Damaged or wrong files made from good ones in a temporary folder.
struct TDamaged {
  const char* name;
  // Prepares whatever the loader will find at the path: a damaged file, a folder, a link, or
  // nothing at all. It may also install a read hook that changes the file during the load.
  std::function<void(const QString& path)> make;
  const char* reason;
};
void PrintTo(const TDamaged& row, std::ostream* os) { *os << row.name; }

QByteArray SuiteBytes(const char* name) {
  QFile file(kSuite + name);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one. After a failure the result is empty.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// Returns void so that ASSERT can be used. A failure leaves only this function; the caller goes
// on. The file is flushed and closed when the QFile goes out of scope, so it is complete on
// return.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The first `length` bytes of a suite file, its header made to agree with the cut where asked.
void WriteCut(const QString& path, const char* name, int length, bool fixHeaderSizes) {
  QByteArray bytes = SuiteBytes(name).left(length);
  if (fixHeaderSizes) {
    // The field at offset 2 is the file size and the one at 34 the size of the pixel data, where
    // zero means unspecified. For a cut at 12000 the header then claims 12000 bytes, and only the
    // pixels reveal the loss: 64 rows of 384 bytes need 24576.
    const uint32_t size = uint32_t(length), zero = 0;
    bytes.replace(2, 4, reinterpret_cast<const char*>(&size), 4);
    bytes.replace(34, 4, reinterpret_cast<const char*>(&zero), 4);
  }
  WriteBytes(path, bytes);
}

// An 8-bit RLE picture of any size that holds only its end mark: a tiny file for a large map.
QByteArray EmptyRle8(int32_t width, int32_t height) {
  // The pixel data starts after the two headers and a full palette of 256 four-byte entries, at
  // byte 1078. With the two-byte end mark the file is 1080 bytes, whatever size the header claims.
  // Bytes not set below stay zero, so the whole palette is black.
  const uint32_t offset = 14 + 40 + 256 * 4;
  QByteArray bytes(int(offset) + 2, '\0');
  auto put = [&bytes](int at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, uint32_t(bytes.size()));
  put(10, offset);
  put(14, 40);
  put(18, uint32_t(width));
  put(22, uint32_t(height));
  put(26, 1u | 8u << 16);  // one plane, 8 bits
  put(30, 1);              // RLE8
  // The compressed size: just the end mark. Its first byte, 0, is already there from the fill, and
  // the 1 written below completes it.
  put(34, 2);
  bytes[int(offset) + 1] = 1;  // end of picture
  return bytes;
}

class BmpDamaged : public ::testing::TestWithParam<TDamaged> {
protected:
  // The hook outlives the test that sets it, so it is cleared after each one, passed or failed.
  // Otherwise it would go on to shorten the files that later tests load.
  void TearDown() override { SetBmpReadHook(nullptr); }
  QTemporaryDir folder;
};

TEST_P(BmpDamaged, RefusedWithReason) {
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("carte.bmp");
  // Must come before the load, since it creates the file and, in some rows, installs the hook that
  // the load will trigger.
  GetParam().make(path);
  TSurface surface;
  try {
    surface.LoadFromFile(path);
    FAIL() << "loaded";
  } catch (const EFileError& e) {
    // The whole message is compared, path included, not just its reason. An exception of another
    // type is not caught and fails the test too.
    EXPECT_EQ(e.Message().toStdString(), RefusalMessage(path, QString::fromUtf8(GetParam().reason)).toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpDamaged,
    ::testing::Values(
        TDamaged{"Missing", [](const QString&) {}, "fichier introuvable"},
        TDamaged{"Folder", [](const QString& p) { QDir().mkpath(p); }, "n'est pas un fichier"},
        TDamaged{"Empty", [](const QString& p) { WriteBytes(p, {}); }, "n'est pas une image BMP lisible"},
        TDamaged{"Png", [](const QString& p) { ASSERT_TRUE(LoadSuite("g/rgb24.bmp").save(p, "PNG")); },
                 "n'est pas une image BMP lisible"},
        TDamaged{"CutInFileHeader", [](const QString& p) { WriteCut(p, "g/rgb24.bmp", 10, false); }, "fichier tronqué"},
        TDamaged{"CutInInfoHeader", [](const QString& p) { WriteCut(p, "g/rgb24.bmp", 40, false); }, "fichier tronqué"},
        TDamaged{"CutInMasks", [](const QString& p) { WriteCut(p, "g/rgb16-565.bmp", 60, false); }, "fichier tronqué"},
        TDamaged{"CutInPixels", [](const QString& p) { WriteCut(p, "g/rgb24.bmp", 12000, false); }, "fichier tronqué"},
        // Header sizes rewritten to match the cut: only the pixel data tells.
        TDamaged{"CutInPixelsHeaderAgrees", [](const QString& p) { WriteCut(p, "g/rgb24.bmp", 12000, true); },
                 "fichier tronqué"},
        TDamaged{"CutInRle8", [](const QString& p) { WriteCut(p, "g/pal8rle.bmp", 5000, true); }, "fichier tronqué"},
        TDamaged{"CutInRle4", [](const QString& p) { WriteCut(p, "g/pal4rle.bmp", 2001, true); }, "fichier tronqué"},
        // Cut short once its header agreed with its size, as by a copy over it: what was read
        // must hold the pixels.
        TDamaged{"CutAfterItsHeaderWasRead",
                 [](const QString& p) {
                   // The file is written whole, so its header and its size agree when the load
                   // begins. The hook then cuts it to 12000 bytes, less than half of the 24576 its
                   // pixels need, so a check of the size made beforehand is not enough.
                   WriteBytes(p, SuiteBytes("g/rgb24.bmp"));
                   SetBmpReadHook([](const QString& file) { ASSERT_TRUE(QFile::resize(file, 12000)); });
                 },
                 "fichier tronqué"},
        TDamaged{"EmptiedAfterItsHeaderWasRead",
                 [](const QString& p) {
                   WriteBytes(p, SuiteBytes("g/rgb24.bmp"));
                   SetBmpReadHook([](const QString& file) { ASSERT_TRUE(QFile::resize(file, 0)); });
                 },
                 "fichier tronqué"},
        TDamaged{"Rle8CutAfterItsHeaderWasRead",
                 [](const QString& p) {
                   // The length of RLE data does not follow from the width and height, unlike that
                   // of the 24-bit rows above, so this case needs its own row.
                   WriteBytes(p, SuiteBytes("g/pal8rle.bmp"));
                   SetBmpReadHook([](const QString& file) { ASSERT_TRUE(QFile::resize(file, 5000)); });
                 },
                 "fichier tronqué"},
        // The largest map is 16384 x 16384 (1 GB in memory); larger ones are refused from the
        // header, before anything is allocated.
        TDamaged{"LargerThanTheLargestMap", [](const QString& p) { WriteBytes(p, EmptyRle8(20000, 20000)); },
                 "image trop grande"},
        TDamaged{"WiderThanTheLargestMap", [](const QString& p) { WriteBytes(p, EmptyRle8(16385, 16384)); },
                 "image trop grande"},
        // A file whose reading fails on the device itself.
        TDamaged{"InputOutputError", [](const QString& p) { ASSERT_TRUE(QFile::link("/proc/self/mem", p)); },
                 "erreur d'entrée-sortie pendant la lecture"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name whose bytes are not all UTF-8 ("carte-\xe9.bmp", made under Latin-1) keeps them
// from argv to the open; UTF-8 reads as Qt reads it.
TEST(BmpNames, OpenedByTheirBytes) {
  // The first five are not valid UTF-8, each in a different way: a Latin-1 byte, an overlong form,
  // an encoded surrogate, a sequence cut short and a byte UTF-8 never uses. The last is valid,
  // with two- and four-byte characters.
  for (const QByteArray& name :
       {QByteArray("carte-\xe9.bmp"), QByteArray("\xc0\xaf overlong"), QByteArray("\xed\xa0\x80 surrogate"),
        QByteArray("cut \xe2\x82"), QByteArray("\xff"), QByteArray("carte-é-\xf0\x9f\x97\xba.bmp")}) {
    EXPECT_EQ(NativePath(PathFromNative(name)), name) << name.toHex().toStdString();
    // Picks out the valid names. Decoding replaces invalid bytes with U+FFFD, so "\xff" comes back
    // as three other bytes and skips the second check, while the last name comes back unchanged
    // and must equal Qt's own decoding.
    if (QString::fromUtf8(name).toUtf8() == name) {
      EXPECT_EQ(PathFromNative(name), QString::fromUtf8(name));
    }
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray native = QFile::encodeName(folder.path()) + "/carte-\xe9.bmp";
  const QByteArray bytes = SuiteBytes("g/rgb24.bmp");
  // Created with the system call because QFile encodes its names from a QString, which would not
  // give the lone 0xE9 byte on a UTF-8 system.
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
  ::close(fd);
  const QString path = PathFromNative(native);
  EXPECT_TRUE(HasForeignBytes(path));
  // The same bytes read under an ordinary name must give an equal picture, which proves that this
  // file was opened and not merely that some path was accepted.
  EXPECT_EQ(ReadBmpFile(path), LoadSuite("g/rgb24.bmp"));
  ::unlink(native.constData());  // QTemporaryDir cannot remove a name Qt's file names do not decode
}

// Qt refuses pictures over 128 MB by default; an 8000 x 8000 map is 256 MB in memory.
TEST(BmpLarge, LoadsMapOf8000By8000) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("grande.bmp");
  constexpr int kSide = 8000;
  // Red and green hold the low eight bits of x and y and so repeat every 256 pixels. Blue takes
  // the high bits of x ^ y, which stays below 8192, so the shift by 5 fits it in a byte. At (4321,
  // 1234) this gives red 225, green 210, blue 161.
  const auto colourAt = [](int x, int y) { return qRgb(x & 0xFF, y & 0xFF, (x ^ y) >> 5); };
  {
    // The inner block frees these 256 MB before the load, so the source picture and the loaded one
    // are not in memory together.
    QImage map(kSide, kSide, QImage::Format_RGB32);
    ASSERT_FALSE(map.isNull());
    for (int y = 0; y < kSide; ++y) {
      // Rows are written directly because setPixel would be called 64 million times. This relies
      // on RGB32 storing each pixel as one QRgb.
      auto* row = reinterpret_cast<QRgb*>(map.scanLine(y));
      for (int x = 0; x < kSide; ++x) row[x] = colourAt(x, y);
    }
    ASSERT_TRUE(map.save(path, "BMP"));
  }
  TSurface surface;
  surface.LoadFromFile(path);
  ASSERT_EQ(surface.Width(), kSide);
  ASSERT_EQ(surface.Height(), kSide);
  // The four corners and one inner point stand for the 64 million pixels. The corners show whether
  // rows are complete and in the right order, and the inner point whether an offset builds up
  // along the way.
  for (const auto& [x, y] : {std::pair{0, 0}, {kSide - 1, 0}, {0, kSide - 1}, {kSide - 1, kSide - 1}, {4321, 1234}})
    EXPECT_EQ(surface.Pixel(x, y), RgbToColor(colourAt(x, y))) << x << "," << y;
}

// The largest map, in a process left too little memory for it: the reader says so and
// names the file, rather than calling the file unreadable.
TEST(BmpLarge, MapBeyondTheMemoryLeftSaysSo) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("immense.bmp");
  // Exactly the largest size allowed, so the file passes the check that answers "image trop
  // grande" and the load goes on to the allocation. The file itself is 1080 bytes, so reading it
  // costs almost nothing.
  WriteBytes(path, EmptyRle8(16384, 16384));
  const QString expected = RefusalMessage(path, QStringLiteral("mémoire insuffisante"));
  // Room for the process as it stands and 64 MB more: not the 256 MB Qt's decoder needs.
  EXPECT_EQ(RefusalWithLittleMemory<EFileError>(
                qint64(64) << 20, [&] { ReadBmpFile(path); }, expected),
            0)
      << "1: another message, 2: loaded";
}

}  // namespace
