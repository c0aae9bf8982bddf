// A trace that memory refuses: it ends with the points taken so far, which stay, and the
// session tells how many. Each case runs in a child whose address space is bounded.
//
// Under AddressSanitizer a failed operator new ends the process with a report, where the
// program's own build throws std::bad_alloc. In this binary alone it throws, as the
// program's does; the other test binaries keep the sanitizer's operator new, which tells
// a delete of malloc'ed memory from a free.
#include "render/composer.h"
#include "session/film_session.h"
#include "session/project_state.h"
#include "tests/core/memory_limit.h"
#include "tests/session_access.h"
#include "trace/tracer.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <new>

// Every form but the aligned ones, which stay the sanitizer's on both sides.
void* operator new(size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlue = 0x00FF0000;
// The route before the trace: its columns must be copied, and grow by more than the room
// the child is left.
constexpr int kEarlier = 6000000;
constexpr qint64 kHeadroom = qint64(100) << 20;

void AppendEarlierPoints(TRouteStore& route) {
  for (int i = 0; i < kEarlier; ++i) route.Append(-1 - i, -1, kBlue, 0);
}

// 0 when the earlier points stay and the new ones are a whole segment of their own, but not
// the whole view; 2: points lost or all taken, 3: points changed.
int CheckKeptRoute(const TRouteStore& route) {
  if (route.Count() < kEarlier || route.Count() >= kEarlier + kViewWidth * kViewHeight) return 2;
  if (route.X[kEarlier - 1] != -kEarlier || route.S[size_t(route.Count() - 1)] != (route.Count() > kEarlier ? 1 : 0))
    return 3;
  return 0;
}

constexpr const char* kCodes = "1: another end, 2: points lost or all taken, 3: points changed, 4: another notice";

TEST(RefusedMemory, EndsTheTraceWithItsPoints) {
  auto project = std::make_unique<TProject>();
  TSurfaces surfaces;
  // A long route continued over a whole viewport to take.
  QImage map(kViewWidth, kViewHeight, QImage::Format_RGB32);
  map.fill(ColorToRgb(kRed));
  surfaces.Image1.Image() = map;
  SetMapSize(*project, map.width(), map.height());
  RenderFrame(*project, surfaces, kWholeRoute);
  AppendEarlierPoints(project->Route);
  // An undo step holds the route: the continuation writes a copy of its own.
  const TProjectState held = TProjectState::Of(*project);
  const int code = ExitCodeWithLittleMemory(kHeadroom, [&] {
    project->FollowColour = kRed;
    project->NewRouteMode = false;
    project->TraceRequested = true;
    TQuietTraceHost host(*project);
    TTracer tracer(*project, surfaces, host);
    tracer.Begin(10, 10);
    if (tracer.Walk() != TTraceEnd::OutOfMemory) return 1;
    return CheckKeptRoute(project->Route);
  });
  EXPECT_EQ(code, 0) << kCodes;
}

// As the front ends trace: the session smooths the route and draws it after the walk, and
// tells the points the route stopped at (text 880). A band, as a route is: no leak.
TEST(RefusedMemory, SessionTellsWhereTheRouteStops) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bande.png");
  QImage map(kViewWidth, kViewHeight, QImage::Format_RGB32);
  map.fill(Qt::white);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < kViewWidth; ++x) map.setPixel(x, y, ColorToRgb(kRed));
  ASSERT_TRUE(map.save(path, "PNG"));
  auto session = std::make_unique<TFilmSession>();
  ASSERT_TRUE(session->OpenMap(path));
  AppendEarlierPoints(TSessionTestAccess::Project(*session).Route);
  const int code = ExitCodeWithLittleMemory(kHeadroom, [&] {
    session->ArmTrace(kBlue, false);
    const TTraceReport report = session->Trace(10, 10, kRed);
    if (report.end != TTraceEnd::OutOfMemory) return 1;
    const TRouteStore& route = session->Project().Route;
    if (const int kept = CheckKeptRoute(route)) return kept;
    const TNotices notices = report.Notices();
    if (notices.size() != 1 || notices[0].text != 880 || notices[0].args != QStringList{QString::number(route.Count())})
      return 4;
    return 0;
  });
  EXPECT_EQ(code, 0) << kCodes;
}

}  // namespace
