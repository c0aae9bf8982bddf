// Maps in the still formats Qt reads here, opened and traced as a map: the lossless ones
// give the BMP's route point for point, a JPEG traced with a tolerance gives the route
// within two pixels; PNG and JPEG files too large, cut short, damaged or no pictures at all
// are refused with their reason and the surface keeps what it held.
#include "export/film_writer.h"
#include "model/errors.h"
#include "render/picture_file.h"
#include "render/surface.h"
#include "tests/session_access.h"

#include "picture_refusal.h"
#include "session/film_session.h"
#include "session/paramfile.h"
#include "trace/tracer.h"

#include "jpeg_writer.h"
#include "memory_limit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr TColor kBlue = 0x00FF0000;
const QPoint kRouteStart(60, 60);

// A map larger than the viewport in five flat colours, drawn without antialiasing: paper,
// a wood, a lake, a road, and the route in pure red, 4 pixels wide, crossing the road.
QImage DrawnMap() {
  QImage map(1100, 700, QImage::Format_RGB32);
  map.fill(qRgb(245, 240, 225));
  QPainter painter(&map);
  painter.fillRect(QRect(380, 40, 260, 200), QColor(70, 140, 70));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(80, 140, 220));
  painter.drawEllipse(QRect(100, 380, 300, 200));
  painter.setPen(QPen(QColor(150, 150, 150), 6));
  painter.drawLine(0, 520, 1100, 470);
  painter.setPen(QPen(QColor(255, 0, 0), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPolyline(
      QPolygon({{40, 60}, {320, 60}, {320, 320}, {720, 320}, {720, 160}, {1040, 160}, {1040, 640}, {480, 640}}));
  return map;
}

// The route a click at `at` traces on the map at path, opened as a map is, as
// vialu-render traces it (the viewport at the map's corner).
std::vector<QPoint> TraceMap(const QString& path, QPoint at, int tolerance) {
  auto session = std::make_unique<TFilmSession>();
  EXPECT_TRUE(session->OpenMap(path)) << path.toStdString();
  TProject& project = TSessionTestAccess::Project(*session);
  project.RouteColour = kBlue;
  project.ColourTolerance = tolerance;
  project.NewRouteMode = true;
  project.TraceRequested = true;
  EXPECT_EQ(session->Trace(at.x(), at.y(), session->ViewportColour(at.x(), at.y())).end, TTraceEnd::Exhausted);
  std::vector<QPoint> points;
  for (int i = 0; i <= project.Route.Last; ++i) points.push_back({project.Route.X[i], project.Route.Y[i]});
  return points;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Encoded(const QImage& picture, const char* format, int quality = -1) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  return writer.write(picture) ? buffer.data() : QByteArray();
}

// A GIF film whose first frame is the picture and the second another one; every colour of
// the picture is kept exact (it has few).
bool WriteGif(const QImage& picture, const QString& path) {
  std::vector<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (std::find(colours.begin(), colours.end(), picture.pixel(x, y)) == colours.end())
        colours.push_back(picture.pixel(x, y));
  TFilmSettings settings;
  settings.format = TFilmFormat::gif;
  settings.width = picture.width();
  settings.height = picture.height();
  TFilmWriter film(path, settings);
  film.SetPalette(colours);
  film.CountColours(picture);
  film.Write(picture);
  QImage second = picture.copy();
  second.fill(colours.back());
  film.Write(second);
  film.Finish();
  return true;
}

// The sampling factors of a baseline JPEG's components, as its frame header gives them.
std::vector<int> SamplingFactors(const QByteArray& jpeg) {
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  std::vector<int> factors;
  if (sof < 0) return factors;
  for (int c = 0; c < uchar(jpeg[sof + 9]); ++c) factors.push_back(uchar(jpeg[sof + 11 + 3 * c]));
  return factors;
}

// How many points of `points` lie farther than two pixels from every point of `route`.
int FartherThanTwoPixels(const std::vector<QPoint>& points, const std::vector<QPoint>& route, QSize map) {
  std::vector<bool> on(size_t(map.width() * map.height()));
  for (const QPoint& p : route) on[size_t(p.y() * map.width() + p.x())] = true;
  int far = 0;
  for (const QPoint& p : points) {
    bool near = false;
    for (int dy = -2; dy <= 2 && !near; ++dy)
      for (int dx = -2; dx <= 2 && !near; ++dx) {
        const int x = p.x() + dx, y = p.y() + dy;
        near = dx * dx + dy * dy <= 4 && x >= 0 && y >= 0 && x < map.width() && y < map.height() &&
               on[size_t(y * map.width() + x)];
      }
    far += !near;
  }
  return far;
}

struct PictureTest : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Bmp() const {
    const QString path = Path(QStringLiteral("carte.bmp"));
    EXPECT_TRUE(DrawnMap().convertToFormat(QImage::Format_RGB888).save(path, "BMP"));
    return path;
  }
};

// --- Lossless formats --------------------------------------------------------------------

struct TLossless {
  const char* name;
  const char* file;
  const char* format;  // what Qt must read; empty for our own BMP reader
  std::function<bool(const QImage&, const QString&)> write;
};
void PrintTo(const TLossless& row, std::ostream* os) { *os << row.name; }

bool WriteWith(const QImage& picture, const QString& path, const char* format, int quality = -1) {
  const QByteArray bytes = Encoded(picture, format, quality);
  return !bytes.isEmpty() && WriteBytes(path, bytes);
}

// The end of a TGA file of version 2, without extension nor developer area, which Qt's
// reader requires.
const QByteArray kTgaFooter = QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);

// An uncompressed true-colour TGA, rows from the bottom up (Qt has no TGA writer).
QByteArray Tga(const QImage& picture) {
  QByteArray tga(18, '\0');
  tga[2] = 2;
  tga[12] = char(picture.width());
  tga[13] = char(picture.width() >> 8);
  tga[14] = char(picture.height());
  tga[15] = char(picture.height() >> 8);
  tga[16] = 24;
  for (int y = picture.height() - 1; y >= 0; --y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = picture.pixel(x, y);
      tga += char(qBlue(c));
      tga += char(qGreen(c));
      tga += char(qRed(c));
    }
  return tga + kTgaFooter;
}

struct LosslessMaps : PictureTest, ::testing::WithParamInterface<TLossless> {};

TEST_P(LosslessMaps, TraceTheBmpsRoute) {
  const TLossless& row = GetParam();
  if (*row.format && !QImageReader::supportedImageFormats().contains(row.format))
    GTEST_SKIP() << "Qt has no " << row.format << " plugin here (Debian: qt6-image-formats-plugins)";
  const QString bmp = Bmp(), path = Path(QString::fromLatin1(row.file));
  ASSERT_TRUE(row.write(DrawnMap(), path));
  const QImage read = ReadPictureFile(path);
  EXPECT_EQ(read.format(), QImage::Format_RGB32);
  EXPECT_EQ(read, ReadPictureFile(bmp));
  const std::vector<QPoint> route = TraceMap(bmp, kRouteStart, 0);
  EXPECT_GT(route.size(), 9000u);
  EXPECT_EQ(TraceMap(path, kRouteStart, 0), route);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessMaps,
    ::testing::Values(
        TLossless{"Png", "carte.png", "png", [](const QImage& m, const QString& p) { return WriteWith(m, p, "png"); }},
        TLossless{"Tiff", "carte.tif", "tiff",
                  [](const QImage& m, const QString& p) { return WriteWith(m, p, "tiff"); }},
        // Qt's WebP writer is lossless at quality 100.
        TLossless{"WebpLossless", "carte.webp", "webp",
                  [](const QImage& m, const QString& p) { return WriteWith(m, p, "webp", 100); }},
        TLossless{"GifFirstFrame", "carte.gif", "gif", WriteGif},
        TLossless{"Tga", "carte.tga", "tga", [](const QImage& m, const QString& p) { return WriteBytes(p, Tga(m)); }},
        TLossless{"Ppm", "carte.ppm", "ppm", [](const QImage& m, const QString& p) { return WriteWith(m, p, "ppm"); }},
        // What the bytes are decides, not the name.
        TLossless{"PngNamedJpg", "carte.jpg", "png",
                  [](const QImage& m, const QString& p) { return WriteWith(m, p, "png"); }},
        TLossless{"BmpNamedPng", "carte.png", "",
                  [](const QImage& m, const QString& p) {
                    return m.convertToFormat(QImage::Format_RGB888).save(p, "BMP");
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- JPEG and the tolerance --------------------------------------------------------------

TEST_F(PictureTest, JpegTracedWithAToleranceFollowsTheBmpsRoute) {
  const QString bmp = Bmp(), jpeg = Path(QStringLiteral("carte.jpg"));
  const QByteArray bytes = LibjpegEncoded(DrawnMap(), {});
  ASSERT_EQ(SamplingFactors(bytes), (std::vector<int>{0x11, 0x11, 0x11}));
  ASSERT_TRUE(WriteBytes(jpeg, bytes));
  const QSize size = DrawnMap().size();
  const std::vector<QPoint> exact = TraceMap(bmp, kRouteStart, 0);
  const std::vector<QPoint> traced = TraceMap(jpeg, kRouteStart, 48);
  EXPECT_EQ(FartherThanTwoPixels(traced, exact, size), 0) << "points off the route";
  EXPECT_EQ(FartherThanTwoPixels(exact, traced, size), 0) << "route points left out";
  // Its exact colour alone is a scrap of the route: what the tolerance is for.
  EXPECT_LT(TraceMap(jpeg, kRouteStart, 0).size(), exact.size() / 2);
}

// The demo map's parameter file holds the route as the tracer took it before it had a
// tolerance (vialu-render --trace 70,60): at 0 it takes the same points in the same order.
TEST(ToleranceZero, TracesTheDemoRouteAsItWasTaken) {
  auto file = std::make_unique<TProject>();
  ReadParamFile(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"), *file);
  ASSERT_GT(file->Route.Count(), 16000);
  const std::vector<QPoint> traced = TraceMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), {70, 60}, 0);
  ASSERT_EQ(int(traced.size()), file->Route.Count());
  int moved = 0;
  for (int i = 0; i < file->Route.Count(); ++i)
    moved += traced[size_t(i)] != QPoint(file->Route.X[i], file->Route.Y[i]);
  EXPECT_EQ(moved, 0);
}

// --- Refused files -----------------------------------------------------------------------

uint32_t Crc32(QByteArrayView bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char b : bytes) {
    crc ^= uchar(b);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

QByteArray BigEndian(uint32_t v) {
  const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(bytes, 4);
}

QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
  return BigEndian(uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
}

QByteArray SmallPicture(const char* format) { return Encoded(DrawnMap().copy(0, 0, 96, 64), format, 90); }

// A PNG written by Qt, its header made to declare another size (with its checksum).
QByteArray PngDeclaring(uint32_t width, uint32_t height) {
  QByteArray png = SmallPicture("png");
  QByteArray header = png.mid(16, 13);
  header.replace(0, 8, BigEndian(width) + BigEndian(height));
  return png.replace(8, 25, PngChunk("IHDR", header));
}

// A JPEG written by Qt, its frame header made to declare another size.
QByteArray JpegDeclaring(uint16_t width, uint16_t height) {
  QByteArray jpeg = SmallPicture("jpeg");
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  const char size[] = {char(height >> 8), char(height), char(width >> 8), char(width)};
  return jpeg.replace(sof + 5, 4, QByteArray(size, 4));
}

// A whole header for the largest map and a scan cut short: the reader allocates the
// picture before it finds the data missing.
QByteArray LargestPngCutShort() {
  const QByteArray signature("\x89PNG\r\n\x1A\n", 8);
  const QByteArray header = BigEndian(16384) + BigEndian(16384) + QByteArray("\x08\x02\x00\x00\x00", 5);
  return signature + PngChunk("IHDR", header) + BigEndian(1000) + "IDAT" + QByteArray("\x78\x01", 2);
}

struct TRefusal {
  const char* name;
  const char* file;
  std::function<void(const QString& path)> make;
  const char* reason;
};
void PrintTo(const TRefusal& row, std::ostream* os) { *os << row.name; }

void Write(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(WriteBytes(path, bytes)); }

struct PicturesRefused : PictureTest, ::testing::WithParamInterface<TRefusal> {};

TEST_P(PicturesRefused, WithTheirReasonAndTheSurfaceKept) {
  const TRefusal& row = GetParam();
  const QString path = Path(QString::fromLatin1(row.file));
  row.make(path);
  ExpectRefusedKeepingSurface(path, QString::fromUtf8(row.reason));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PicturesRefused,
    ::testing::Values(
        // From the header, before anything is decoded.
        TRefusal{"PngDeclaringAHugeSize", "carte.png", [](const QString& p) { Write(p, PngDeclaring(20000, 20000)); },
                 "image trop grande"},
        TRefusal{"PngWiderThanAnySide", "carte.png", [](const QString& p) { Write(p, PngDeclaring(70000, 16)); },
                 "image trop grande"},
        TRefusal{"JpegDeclaringAHugeSize", "carte.jpg", [](const QString& p) { Write(p, JpegDeclaring(65000, 65000)); },
                 "image trop grande"},
        TRefusal{"PngCutInHalf", "carte.png",
                 [](const QString& p) {
                   const QByteArray png = SmallPicture("png");
                   Write(p, png.left(png.size() / 2));
                 },
                 "fichier tronqué"},
        TRefusal{"JpegCutInHalf", "carte.jpg",
                 [](const QString& p) {
                   const QByteArray jpeg = SmallPicture("jpeg");
                   Write(p, jpeg.left(jpeg.size() / 2));
                 },
                 "fichier tronqué"},
        TRefusal{"JpegWithoutItsEndMark", "carte.jpg",
                 [](const QString& p) { Write(p, SmallPicture("jpeg").chopped(2)); }, "fichier tronqué"},
        TRefusal{"PngWithADamagedScan", "carte.png",
                 [](const QString& p) {
                   QByteArray png = SmallPicture("png");
                   const qsizetype data = png.indexOf("IDAT") + 8;
                   png[data] = char(png[data] ^ 0x5A);  // its checksum no longer agrees
                   Write(p, png);
                 },
                 "image endommagée"},
        TRefusal{"GarbageNamedPng", "carte.png",
                 [](const QString& p) { Write(p, "Ceci n'est pas une carte, seulement du texte.\n"); },
                 "n'est pas une image lisible"},
        TRefusal{"EmptyPng", "carte.png", [](const QString& p) { Write(p, {}); }, "n'est pas une image lisible"},
        TRefusal{"Missing", "carte.png", [](const QString&) {}, "fichier introuvable"},
        TRefusal{"Folder", "carte.png", [](const QString& p) { QDir().mkpath(p); }, "n'est pas un fichier"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Hostile pictures --------------------------------------------------------------------
// Small files made to cost far more than they hold, or to pass for whole pictures: each is
// refused with its reason, before the cost (a test that ends is one in bounded time).

QImage SmallMap() { return DrawnMap().copy(0, 0, 96, 64); }

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An MNG whose frame is a PAL picture's size but whose inner PNG claims 60000 x 60000.
QByteArray MngBomb() {
  const QByteArray frame = BigEndian(720) + BigEndian(576) + BigEndian(1) + BigEndian(0) + BigEndian(1) + BigEndian(0) +
                           BigEndian(1);
  const QByteArray header = BigEndian(60000) + BigEndian(60000) + QByteArray("\x08\x02\x00\x00\x00", 5);
  return QByteArray("\x8AMNG\r\n\x1A\n", 8) + PngChunk("MHDR", frame) + PngChunk("IHDR", header) +
         PngChunk("IDAT", QByteArray("\x78\x01\x01\x00\x00\xFF\xFF", 7)) + PngChunk("IEND", {}) + PngChunk("MEND", {});
}

// An icon file of one entry, the PNG given.
QByteArray IcoHolding(const QByteArray& png) {
  QByteArray ico("\0\0\1\0\1\0", 6);
  ico += QByteArray("\0\0\0\0\1\0\x20\0", 8);  // 256 x 256, 32 bits
  const uint32_t size = uint32_t(png.size()), offset = 22;
  for (const uint32_t v : {size, offset})
    for (int k = 0; k < 4; ++k) ico += char(v >> (8 * k));
  return ico + png;
}

// The small map as a GIF (written at path first), its screen made to declare width x height.
QByteArray GifDeclaringScreen(const QString& path, int width, int height) {
  WriteGif(SmallMap(), path);
  QByteArray gif = ReadBytes(path);
  const char screen[] = {char(width), char(width >> 8), char(height), char(height >> 8)};
  return gif.replace(6, 4, QByteArray(screen, 4));
}

// A JPEG whose last scan keeps the first half of its data, then the end mark.
QByteArray ScanCutBeforeItsEndMark(const QByteArray& jpeg) {
  const qsizetype scan = jpeg.lastIndexOf("\xFF\xDA");
  const qsizetype data = scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
  return jpeg.left(data + (jpeg.size() - 2 - data) / 2) + "\xFF\xD9";
}

// A JPEG declaring width x height, a segment of length 1 (which decoders step over) first.
QByteArray JpegDeclaringBehindAShortSegment(int width, int height) {
  QByteArray jpeg = SmallPicture("jpeg");
  const qsizetype frame = jpeg.indexOf("\xFF\xC0");
  const char size[] = {char(height >> 8), char(height), char(width >> 8), char(width)};
  jpeg.replace(frame + 5, 4, QByteArray(size, 4));
  return jpeg.insert(2, QByteArray("\xFF\xE0\x00\x01", 4));
}

struct THostile {
  const char* name;
  const char* file;
  std::function<QByteArray(const QString& path)> bytes;
  const char* reason;
  // The Qt reader that names the format; without it here the file is no picture at all.
  const char* qtFormat = nullptr;
};
void PrintTo(const THostile& row, std::ostream* os) { *os << row.name; }

struct HostilePictures : PictureTest, ::testing::WithParamInterface<THostile> {
  QString MadePath() {
    const THostile& row = GetParam();
    const QString path = Path(QString::fromLatin1(row.file));
    EXPECT_TRUE(WriteBytes(path, row.bytes(path)));
    return path;
  }
  static QString Reason() {
    const THostile& row = GetParam();
    if (row.qtFormat && !QImageReader::supportedImageFormats().contains(row.qtFormat))
      return QStringLiteral("n'est pas une image lisible");
    return QString::fromUtf8(row.reason);
  }
};

TEST_P(HostilePictures, RefusedWithTheirReason) { ExpectRefusedKeepingSurface(MadePath(), Reason()); }

// The refusal comes before the cost: in a child whose memory can grow by 200 MB at most
// the message is the same. AddressSanitizer's allocator reserves memory of its own.
TEST_P(HostilePictures, RefusedWithLittleMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "memory bound not checked under AddressSanitizer";
  const QString path = MadePath();
  EXPECT_EQ(RefusalWithLittleMemory<EFileError>(
                qint64(200) << 20, [&] { ReadPictureFile(path); }, RefusalMessage(path, Reason())),
            0)
      << "1: another message, 2: loaded";
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePictures,
    ::testing::Values(
        THostile{"MngBomb", "carte.png", [](const QString&) { return MngBomb(); }, "format non pris : MNG", "mng"},
        THostile{"IcoHoldingAHugePng", "carte.ico",
                 [](const QString&) { return IcoHolding(PngDeclaring(60000, 60000)); }, "format non pris : ICO", "ico"},
        THostile{"Xpm", "carte.xpm",
                 [](const QString&) {
                   return QByteArray(
                       "/* XPM */\nstatic const char *carte[] = {\"2 1 1 1\", \"a c #FF0000\", \"aa\"};\n");
                 },
                 "format non pris : XPM", "xpm"},
        THostile{"Svg", "carte.svg",
                 [](const QString&) {
                   return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" height=\"60000\"/>\n");
                 },
                 "format non pris : SVG", "svg"},
        THostile{"ProgressiveJpegOf128Scans", "carte.jpg",
                 [](const QString&) { return LibjpegEncoded(SmallMap(), {.scans = 128}); }, "trop de passes (128)"},
        THostile{"GifCutShort", "carte.gif",
                 [](const QString& p) {
                   const QByteArray gif = GifDeclaringScreen(p, 96, 64);
                   return gif.left(gif.size() / 2);
                 },
                 "fichier tronqué"},
        THostile{"GifFrameLargerThanItsScreen", "carte.gif",
                 [](const QString& p) { return GifDeclaringScreen(p, 48, 64); }, "image endommagée"},
        THostile{"GifOfAHugeScreen", "carte.gif", [](const QString& p) { return GifDeclaringScreen(p, 65535, 65535); },
                 "image trop grande"},
        THostile{"JpegScanCutBeforeItsEndMark", "carte.jpg",
                 [](const QString&) { return ScanCutBeforeItsEndMark(SmallPicture("jpeg")); }, "fichier tronqué"},
        THostile{"ProgressiveJpegScanCutBeforeItsEndMark", "carte.jpg",
                 [](const QString&) { return ScanCutBeforeItsEndMark(LibjpegEncoded(SmallMap(), {.scans = 70})); },
                 "fichier tronqué"},
        THostile{"JpegOfAHugeFrameBehindAShortSegment", "carte.jpg",
                 [](const QString&) { return JpegDeclaringBehindAShortSegment(60000, 60000); }, "image trop grande"},
        THostile{"TgaCutShort", "carte.tga",
                 [](const QString&) {
                   const QByteArray tga = Tga(SmallMap());
                   return tga.left(tga.size() / 2) + kTgaFooter;
                 },
                 "fichier tronqué", "tga"}),
    [](const auto& info) { return std::string(info.param.name); });

// As many scans as are taken, each over the whole picture: read as the baseline file is.
TEST_F(PictureTest, ProgressiveJpegOfAHundredScansLoads) {
  const QString baseline = Path(QStringLiteral("base.jpg")), progressive = Path(QStringLiteral("carte.jpg"));
  ASSERT_TRUE(WriteBytes(baseline, LibjpegEncoded(SmallMap(), {.quality = 100})));
  ASSERT_TRUE(WriteBytes(progressive, LibjpegEncoded(SmallMap(), {.quality = 100, .scans = 100})));
  const QImage read = ReadPictureFile(progressive), expected = ReadPictureFile(baseline);
  ASSERT_EQ(read.size(), SmallMap().size());
  int far = 0;
  for (int y = 0; y < read.height(); ++y)
    for (int x = 0; x < read.width(); ++x) {
      const QRgb a = read.pixel(x, y), b = expected.pixel(x, y);
      far += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
             std::abs(qBlue(a) - qBlue(b)) > 8;
    }
  EXPECT_EQ(far, 0);
}

// The largest map, in a process left too little memory for it.
TEST_F(PictureTest, LargestPngBeyondTheMemoryLeftSaysSo) {
  const QString path = Path(QStringLiteral("immense.png"));
  ASSERT_TRUE(WriteBytes(path, LargestPngCutShort()));
  // With the memory it needs, the same file is only cut short.
  try {
    ReadPictureFile(path);
    FAIL() << "loaded";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("fichier tronqué"))) << e.what();
  }
  const QString expected = QStringLiteral("Impossible de lire l'image %1 : mémoire insuffisante").arg(path);
  EXPECT_EQ(RefusalWithLittleMemory<EFileError>(
                qint64(64) << 20, [&] { ReadPictureFile(path); }, expected),
            0)
      << "1: another message, 2: loaded";
}

// What the shell completes and the desktop offers to open are the formats taken, no more.
TEST(PictureFilter, CompletionAndDesktopEntryOfferWhatIsTaken) {
  for (const char* plugin : {"tiff", "webp", "tga"})
    if (!QImageReader::supportedImageFormats().contains(plugin)) GTEST_SKIP() << "no " << plugin << " plugin here";
  QStringList suffixes = PictureSuffixes();
  suffixes.sort();
  QFile completion(QStringLiteral(VIALU_SAMPLES "/../data/vialu-render.bash-completion"));
  ASSERT_TRUE(completion.open(QIODevice::ReadOnly));
  int mapLines = 0;
  for (const QString& line : QString::fromUtf8(completion.readAll()).split('\n')) {
    if (!line.contains(QStringLiteral("_filedir")) || !line.contains(QStringLiteral("jpeg"))) continue;  // the map's
    QStringList completed = line.section('(', 1).section(')', 0, 0).split('|');
    completed.sort();
    EXPECT_EQ(completed, suffixes) << line.toStdString();
    ++mapLines;
  }
  EXPECT_EQ(mapLines, 2);

  QFile desktop(QStringLiteral(VIALU_SAMPLES "/../data/vialu.desktop"));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  QStringList types;
  for (const QString& line : QString::fromUtf8(desktop.readAll()).split('\n'))
    if (line.startsWith(QStringLiteral("MimeType="))) types = line.mid(9).split(';', Qt::SkipEmptyParts);
  QMimeDatabase mime;
  QStringList offered;
  for (const QString& type : types) offered += mime.mimeTypeForName(type).suffixes();
  for (const QString& suffix : suffixes) EXPECT_TRUE(offered.contains(suffix)) << suffix.toStdString();
  for (const QString& type : types) {
    const QStringList ofType = mime.mimeTypeForName(type).suffixes();
    EXPECT_TRUE(std::any_of(ofType.begin(), ofType.end(), [&](const QString& s) { return suffixes.contains(s); }))
        << type.toStdString();
  }
}

TEST(PictureFilter, ListsEveryFormatBmpFirst) {
  const QStringList suffixes = PictureSuffixes();
  EXPECT_EQ(suffixes.value(0), "bmp");
  for (const char* format : {"png", "jpg", "jpeg", "gif"}) EXPECT_TRUE(suffixes.contains(format)) << format;
  for (const char* format : {"mng", "ico", "cur", "icns", "xpm", "xbm", "wbmp", "svg"})
    EXPECT_FALSE(suffixes.contains(format)) << format;
  EXPECT_EQ(suffixes.count("bmp"), 1);
  const QString filter = PictureFilter(QStringLiteral("Carte"));
  EXPECT_TRUE(filter.startsWith("Carte|*.bmp *.")) << filter.toStdString();
  EXPECT_TRUE(filter.contains(" *.png")) << filter.toStdString();
}

}  // namespace
