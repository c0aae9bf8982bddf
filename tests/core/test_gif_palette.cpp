// A GIF's colours come from the whole film: the drawn route keeps its colour to the
// pixel, and the map's own red route, covered by the drawn one at the end, stays red in
// the early frames.
#include "session/film_session.h"
#include "tests/film_readback.h"
#include "tests/session_access.h"
#include "timeline/follow.h"
#include "timeline/keyframes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The demo film in 25 frames, its route drawn in colour.
std::unique_ptr<TFilmSession> ShortDemo(QRgb colour) {
  auto session = std::make_unique<TFilmSession>();
  session->OpenMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  session->ReadParameterFile(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"));
  TProject& p = TSessionTestAccess::Project(*session);
  TColor* colours = p.Route.Colours();
  // Recolours the points already recorded, without tracing again, so the route's shape stays that
  // of the sample.
  for (int i = 0; i < p.Route.Count(); ++i) colours[i] = RgbToColor(colour);
  // Frames count from 0 to 24, hence 25. The last key frame has to move to the new end before the
  // frame table is built from the key frames, and the camera is set on that shorter film.
  p.TotalFrames = 24;
  RetimeLastKeyFrameTable(p);
  BuildFrameTable(p);
  FollowRoute(p);
  return session;
}

struct TRouteColour {
  const char* name;
  QRgb colour;
};

class GifPalette : public ::testing::TestWithParam<TRouteColour> {};

TEST_P(GifPalette, KeepsTheRouteExactAndTheMapsRedRed) {
  // qRgb sets the alpha byte to 255; the mask drops it, so that all comparisons below are of
  // 24-bit colours.
  const QRgb colour = GetParam().colour & 0xFFFFFF;
  auto session = ShortDemo(colour);
  QTemporaryDir dir;
  const QString path = dir.filePath("film.gif");
  TExportJob job;
  job.kind = TExportKind::film;
  job.output = path;
  job.film.format = TFilmFormat::gif;
  ASSERT_TRUE(session->Export(job).saved);
  const auto film = ReadBack(path);
  ASSERT_TRUE(film);
  ASSERT_EQ(int(film->frames.size()), session->FilmLastFrame() + 1);

  // A deep copy, so the pixels compared do not depend on what the session composes afterwards.
  const QImage last = session->ComposeFilmFrame(session->FilmLastFrame()).copy();
  int route = 0;
  for (int y = 0; y < last.height(); ++y)
    for (int x = 0; x < last.width(); ++x)
      if ((last.pixel(x, y) & 0xFFFFFF) == colour) {
        ++route;
        ASSERT_EQ(film->frames.back().pixel(x, y) & 0xFFFFFF, colour) << x << ", " << y;
      }
  // Without this floor a film with no route drawn would pass, as the loop above would have
  // compared nothing.
  EXPECT_GT(route, 1000);

  const QImage first = session->ComposeFilmFrame(0).copy();
  int red = 0, kept = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) {
      if ((first.pixel(x, y) & 0xFFFFFF) != 0xFF0000) continue;
      ++red;
      const QRgb got = film->frames.front().pixel(x, y);
      // Adds one when the three channels together stray by 24 at most: (250, 8, 4) strays by 5 + 8
      // + 4 = 17 and counts as red.
      kept += std::abs(qRed(got) - 255) + qGreen(got) + qBlue(got) <= 24;
    }
  EXPECT_GT(red, 1000);
  EXPECT_GT(kept, red * 9 / 10) << kept << " of " << red;
}

// The last row is the hard one: a palette that averaged the route's colour with the map's red
// would fail the exact comparison.
INSTANTIATE_TEST_SUITE_P(Routes, GifPalette,
                         ::testing::Values(TRouteColour{"LightBlue", qRgb(0x00, 0x80, 0xFF)},
                                           TRouteColour{"PureBlue", qRgb(0, 0, 255)},
                                           TRouteColour{"DarkPlum", qRgb(97, 31, 73)},
                                           TRouteColour{"NearlyTheMapsRed", qRgb(250, 8, 4)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
