// The transparent overlay: its alpha and colours, taken from a frame over black and over
// white, give both back when composed over them again (smooth edges and translucent
// shadows included), opaque pixels stay exact, and the colour of what shows reaches a few
// pixels into the transparent area. Transparent films at 1080p, read back with FFmpeg,
// keep the route's colour: VP9's 4:2:0 within a few levels, ProRes 4444 and PNG as drawn.
#include "render/overlay_matte.h"
#include "session/film_session.h"
#include "tests/film_readback.h"
#include "tests/session_access.h"
#include "timeline/follow.h"
#include "timeline/keyframes.h"

#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The same drawing over a black and over a white background.
struct TPair {
  QImage black, white;
};
// Runs the same drawing twice, so `draw` must paint the same thing each time. RGB32 keeps no
// alpha: a translucent stroke is blended with its background at once, and the two pictures differ
// only where that background shows through.
TPair Drawn(QSize size, const std::function<void(QPainter&)>& draw) {
  TPair pair{QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_RGB32)};
  pair.black.fill(Qt::black);
  pair.white.fill(Qt::white);
  for (QImage* image : {&pair.black, &pair.white}) {
    QPainter painter(image);
    draw(painter);
  }
  return pair;
}

// The overlay pixel composed over a background level (0 or 255), channel by channel.
int Over(int colour, int alpha, int background) { return (colour * alpha + background * (255 - alpha) + 127) / 255; }

struct TDrawing {
  const char* name;
  std::function<void(QPainter&)> draw;
  bool translucent;  // some pixels are neither transparent nor opaque
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Failure messages then give the row's name rather than its raw bytes.
void PrintTo(const TDrawing& row, std::ostream* os) { *os << row.name; }

class MatteOfDrawings : public ::testing::TestWithParam<TDrawing> {};

// A round trip: the matte turns the two pictures into one overlay, and `Over` composes that
// overlay on black and on white again. Pixels the background cannot reach are held to equality,
// the others to one level per channel, since alpha and colour are both rounded to whole numbers.
TEST_P(MatteOfDrawings, ComposedAgainGivesBothBackAndOpaqueStaysExact) {
  const TPair pair = Drawn({240, 80}, GetParam().draw);
  TOverlayMatte matte;
  const QImage overlay = matte.Matte(pair.black, pair.white).copy();
  ASSERT_EQ(overlay.format(), QImage::Format_ARGB32);
  int translucent = 0, opaque = 0;
  for (int y = 0; y < overlay.height(); ++y)
    for (int x = 0; x < overlay.width(); ++x) {
      const QRgb o = overlay.pixel(x, y), b = pair.black.pixel(x, y), w = pair.white.pixel(x, y);
      const int a = qAlpha(o);
      // The same value on black and on white means that nothing of the background shows, so the
      // pixel is opaque and its colour needs no division that could round it.
      if (b == w) {
        ++opaque;
        ASSERT_EQ(o, b | 0xFF000000u) << x << "," << y;
        continue;
      }
      // Fully transparent pixels go through the checks below too. With alpha 0, `Over` gives 0 on
      // black and 255 on white whatever the colour, so colour bled into them does not disturb the
      // comparison.
      translucent += a > 0 && a < 255;
      // Example: a shadow of level 20 at alpha 128 composes to (20 x 128 + 127) / 255 = 10 over
      // black and (20 x 128 + 255 x 127 + 127) / 255 = 137 over white. The gap of 127 is 255 minus
      // the alpha.
      for (const int shift : {16, 8, 0}) {  // red, green, blue
        const auto channel = [shift](QRgb c) { return int(c >> shift) & 0xFF; };
        ASSERT_LE(std::abs(Over(channel(o), a, 0) - channel(b)), 1) << x << "," << y << " over black";
        ASSERT_LE(std::abs(Over(channel(o), a, 255) - channel(w)), 1) << x << "," << y << " over white";
      }
    }
  // Keeps the test from passing on a drawing that left next to nothing opaque. The crisp route
  // alone fills 200 x 4 = 800 pixels.
  EXPECT_GT(opaque, 100);
  // Checked both ways: smooth edges and shadows must yield partial alpha, and a crisp rectangle
  // must yield none.
  EXPECT_EQ(translucent > 0, GetParam().translucent) << translucent;
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, MatteOfDrawings,
    ::testing::Values(
        // A legend as a smooth font draws it: its edges partly cover their pixels.
        TDrawing{"SmoothLegend",
                 [](QPainter& p) {
                   QFont font(QStringLiteral("DejaVu Sans"));
                   font.setPixelSize(40);
                   font.setBold(true);
                   p.setFont(font);
                   p.setPen(QColor(255, 200, 0));
                   p.drawText(10, 55, QStringLiteral("12,5 km"));
                 },
                 true},
        TDrawing{"HalfTransparentShadowUnderText",
                 [](QPainter& p) {
                   p.fillRect(QRect(20, 20, 120, 40), QColor(20, 20, 20, 128));
                   // Lies wholly inside the shadow, so opaque pixels border translucent ones
                   // rather than the bare background.
                   p.fillRect(QRect(30, 30, 60, 12), QColor(0, 128, 255));
                 },
                 true},
        TDrawing{"CrispRoute", [](QPainter& p) { p.fillRect(QRect(10, 30, 200, 4), QColor(0, 128, 255)); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Chessboard distance from pixel (x, y) to the rectangle.
int Distance(const QRect& r, int x, int y) {
  // `QRect::right()` is the last column inside the rectangle, hence 0 for any column within it.
  // For a block at 20 of width 4, column 26 gives 26 - 23 = 3 and column 17 gives 20 - 17 = 3.
  const int dx = std::max({r.left() - x, 0, x - r.right()});
  const int dy = std::max({r.top() - y, 0, y - r.bottom()});
  return std::max(dx, dy);
}

TEST(OverlayBleed, CarriesTheColourIntoTheTransparentPixelsAround) {
  const QRect block(20, 20, 4, 4);
  const QColor colour(0, 128, 255);
  const TPair pair = Drawn({48, 48}, [&](QPainter& p) { p.fillRect(block, colour); });
  TOverlayMatte matte;
  const QImage& overlay = matte.Matte(pair.black, pair.white);
  for (int y = 0; y < overlay.height(); ++y)
    for (int x = 0; x < overlay.width(); ++x) {
      const int d = Distance(block, x, y);
      // Three zones: the block itself, opaque; up to `kBleed` pixels around it, the same red,
      // green and blue with alpha 0; beyond that, a pixel that is zero throughout. For this colour
      // the values are 0xFF0080FF, 0x000080FF and 0.
      const QRgb expected = d == 0 ? colour.rgb() : d <= TOverlayMatte::kBleed ? colour.rgb() & 0xFFFFFF : 0;
      ASSERT_EQ(overlay.pixel(x, y), expected) << x << "," << y << " at " << d;
    }
}

TEST(OverlayBleed, TheNearerColourWins) {
  const QRect left(10, 10, 4, 4), right(20, 10, 4, 4);  // 6 transparent columns between
  const TPair pair = Drawn({40, 30}, [&](QPainter& p) {
    p.fillRect(left, Qt::red);
    p.fillRect(right, Qt::green);
  });
  TOverlayMatte matte;
  const QImage& overlay = matte.Matte(pair.black, pair.white);
  // These rows cross both blocks, so only the columns count. Columns 14 to 16 are nearer to red
  // and 17 to 19 nearer to green; the distances add up to 7, so no column is a tie.
  for (int y = 10; y < 14; ++y)
    for (int x = 14; x < 20; ++x)
      EXPECT_EQ(overlay.pixel(x, y), (Distance(left, x, y) <= Distance(right, x, y) ? 0xFF0000u : 0x00FF00u))
          << x << "," << y;
  // Diagonally past both ends, and the colour stops kBleed away.
  EXPECT_EQ(overlay.pixel(16, 6), 0xFF0000u);
  // Row 5 is five rows above both blocks and stays empty, while (16, 6) is four away from each.
  // Together they fix the reach at 4 pixels and show that red wins that tie.
  EXPECT_EQ(overlay.pixel(16, 5), 0u);
}

// --- Transparent films ------------------------------------------------------------------

constexpr QRgb kRoute = 0xFF0080FF;  // (0, 128, 255)

// The demo film in 9 frames, its route in kRoute, and its last frame as a 1080p overlay.
struct TOverlayFilm {
  std::unique_ptr<TFilmSession> session = std::make_unique<TFilmSession>();
  TFilmShape shape;
  TOverlayFilm() {
    // The map and its parameters are loaded before the changes below; reading the file later could
    // put its own values back.
    session->OpenMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
    session->ReadParameterFile(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"));
    TProject& p = TSessionTestAccess::Project(*session);
    // One colour for the whole route gives the decoded film a single value to be compared with.
    // `RgbToColor` is needed because `TColor` holds red in its lowest byte and `QRgb` holds blue
    // there.
    std::fill_n(p.Route.Colours(), p.Route.Count(), RgbToColor(kRoute));
    // With the legend and the end cap off, the route is what remains to be drawn, which the test
    // relies on when it expects `kRoute` at every inner pixel.
    p.LegendActive = false;
    p.EndCapActive = false;
    // Frames count from 0, so 8 stands for nine of them. It is set ahead of the calls that rebuild
    // the timing and the view from the project.
    p.TotalFrames = 8;
    RetimeLastKeyFrameTable(p);
    BuildFrameTable(p);
    FollowRoute(p);
    shape = FilmShapeFor(1920, 1080, p.MapWidth, p.MapHeight);
  }
  int Last() const { return session->FilmLastFrame(); }
  // Composes the frame and shape that the export jobs also use, which makes it the reference for
  // what is read back.
  QImage Overlay() const { return session->ComposeFilmFrame(Last(), true, shape).copy(); }
};

// Opaque pixels whose neighbours within `margin` are opaque too.
bool Inner(const QImage& overlay, int x, int y, int margin) {
  // A margin of 0 looks at the pixel alone, a margin of 2 at the 5 x 5 square around it. Squares
  // that reach past the picture's edge do not count as inner.
  for (int dy = -margin; dy <= margin; ++dy)
    for (int dx = -margin; dx <= margin; ++dx)
      if (!overlay.valid(x + dx, y + dy) || qAlpha(overlay.pixel(x + dx, y + dy)) != 255) return false;
  return true;
}

struct TTransparentFilm {
  const char* name;
  // A function rather than a ready job, because the output path and the film's shape exist only
  // once the test runs.
  std::function<TExportJob(const QString& path, const TOverlayFilm& film)> job;
  const char* file;
  const char* decoder;  // nullptr: FFmpeg's own for the codec
  int margin;           // pixels from the route's edge at which the colour is checked
  int tolerance;        // per channel, 0 to 255
};
void PrintTo(const TTransparentFilm& row, std::ostream* os) { *os << row.name; }

TExportJob FilmJob(const QString& path, const TOverlayFilm& film, TFilmFormat format) {
  TExportJob job;
  job.kind = TExportKind::film;
  job.output = path;
  job.film.format = format;
  // First and last are the same, so the film holds one frame, as the test expects when reading it
  // back.
  job.first = job.last = film.Last();
  job.shape = film.shape;
  job.overlay = true;
  return job;
}

class TransparentFilms : public ::testing::TestWithParam<TTransparentFilm> {};

TEST_P(TransparentFilms, KeepTheRoutesColourWhereItShows) {
  const TTransparentFilm& row = GetParam();
  const TOverlayFilm film;
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(row.file));
  const TExportJob job = row.job(path, film);
  // Encoders depend on the FFmpeg build, so a film format without one for alpha skips the row. The
  // PNG still needs no film encoder and is not skipped.
  if (job.kind == TExportKind::film && FilmEncoder(job.film.format, true).isEmpty())
    GTEST_SKIP() << "no encoder with alpha for " << row.file << " here";
  ASSERT_TRUE(film.session->Export(job).saved);
  // The WebM row names libvpx-vp9 because WebM stores alpha apart from the picture, and FFmpeg's
  // native vp9 decoder does not return it.
  const auto read = ReadBack(path, row.decoder);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->frames.size(), 1u);
  const QImage decoded = read->frames.front().convertToFormat(QImage::Format_ARGB32);
  const QImage overlay = film.Overlay();
  ASSERT_EQ(decoded.size(), overlay.size());
  int checked = 0, worst = 0;
  for (int y = 0; y < overlay.height(); ++y)
    for (int x = 0; x < overlay.width(); ++x) {
      if (!Inner(overlay, x, y, row.margin)) continue;
      ASSERT_EQ(overlay.pixel(x, y), kRoute);
      const QRgb got = decoded.pixel(x, y);
      // Keeps the largest error over all channels and pixels, counting lost opacity as one. A
      // decoded (3, 125, 250) at alpha 254 is off by 3, 3, 5 and 1, so it counts as 5: within the
      // WebM row's 8, beyond the ProRes row's 2.
      worst = std::max({worst, std::abs(qRed(got) - qRed(kRoute)), std::abs(qGreen(got) - qGreen(kRoute)),
                        std::abs(qBlue(got) - qBlue(kRoute)), 255 - qAlpha(got)});
      ++checked;
    }
  // `worst` starts at 0, so without this a film with no inner pixels would pass.
  EXPECT_GT(checked, 1000);
  EXPECT_LE(worst, row.tolerance) << checked << " pixels";
}

// 4:2:0 keeps one colour sample for 2 x 2 pixels, which mixes route and surroundings at the edge;
// the WebM row therefore checks from 2 pixels inside. The other two keep colour for each pixel and
// are checked right up to the edge, PNG exactly since it is lossless.
INSTANTIATE_TEST_SUITE_P(Films, TransparentFilms,
                         ::testing::Values(TTransparentFilm{"WebmVp9",
                                                            [](const QString& path, const TOverlayFilm& film) {
                                                              return FilmJob(path, film, TFilmFormat::webm);
                                                            },
                                                            "overlay.webm", "libvpx-vp9", 2, 8},
                                           TTransparentFilm{"MovProRes4444",
                                                            [](const QString& path, const TOverlayFilm& film) {
                                                              return FilmJob(path, film, TFilmFormat::mov);
                                                            },
                                                            "overlay.mov", nullptr, 0, 2},
                                           TTransparentFilm{"PngStill",
                                                            [](const QString& path, const TOverlayFilm& film) {
                                                              TExportJob job;
                                                              job.kind = TExportKind::still;
                                                              job.output = path;
                                                              // A still takes its frame from `first`; this job
                                                              // leaves `last` and the film format at their
                                                              // defaults.
                                                              job.first = film.Last();
                                                              job.pictures = TPictureFormat::png;
                                                              job.shape = film.shape;
                                                              job.overlay = true;
                                                              return job;
                                                            },
                                                            "overlay.png", nullptr, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
