// Routes beyond the 36001 points of "[CHEMIN]": traced, saved and read back whole; read by
// a reader that keeps to the old capacities; edited by such a program; shared with undo
// states rather than copied. Refused memory has a binary of its own (tests/memory).
#include "model/errors.h"
#include "model/textfile.h"
#include "render/composer.h"
#include "session/paramfile.h"
#include "session/project_state.h"
#include "trace/segments.h"
#include "trace/smooth.h"
#include "trace/tracer.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

constexpr TColor kPaper = 0x00FFFFFF;
constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlue = 0x00FF0000;
// A band this long and thick, traced from its left end: about 60000 points.
constexpr int kBandLength = 3000, kBandThickness = 20, kBandTop = 300;

using ProjectPtr = std::unique_ptr<TProject>;

struct LongRouteTest : ::testing::Test {
  ProjectPtr project = std::make_unique<TProject>();
  TSurfaces surfaces;

  void BandMap() {
    QImage map(kBandLength + 200, 800, QImage::Format_RGB32);
    map.fill(ColorToRgb(kPaper));
    for (int y = kBandTop; y < kBandTop + kBandThickness; ++y)
      for (int x = 100; x < 100 + kBandLength; ++x) map.setPixel(x, y, ColorToRgb(kRed));
    surfaces.Image1.Image() = map;
    SetMapSize(*project, map.width(), map.height());
    project->ScrollY = kBandTop - 200;
    RenderFrame(*project, surfaces, kWholeRoute);
  }
  TTraceEnd Trace() {
    project->FollowColour = kRed;
    project->RouteColour = kBlue;
    project->NewRouteMode = true;
    project->TraceRequested = true;
    TQuietTraceHost host(*project);
    TTracer tracer(*project, surfaces, host);
    tracer.Begin(100, kBandTop + kBandThickness / 2);
    return tracer.Walk();
  }
};

void ExpectSamePoints(const TRouteStore& a, const TRouteStore& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    const size_t n = size_t(i);
    ASSERT_TRUE(a.X[n] == b.X[n] && a.Y[n] == b.Y[n] && a.C[n] == b.C[n] && a.S[n] == b.S[n]) << "point " << i;
  }
}

// A route of `count` points whose colours and segments change along it.
ProjectPtr LongRoute(int count) {
  auto p = std::make_unique<TProject>();
  for (int i = 0; i < count; ++i) p->Route.Append(i % 5000, i / 5000, TColor(0x0000FF + (i / 20000)), i / 20000);
  return p;
}

// What a program that keeps to the old capacities reads: lines before the first header are
// not its own, "[CHEMIN]" takes 36001 points at most, each line four integers.
std::vector<std::array<int, 4>> OldReaderRoute(const QByteArray& file) {
  std::vector<std::array<int, 4>> route;
  bool inRoute = false;
  for (const QString& line : SplitTextLines(file)) {
    if (line.startsWith('[')) {
      inRoute = line == QLatin1String("[CHEMIN]");
      continue;
    }
    if (!inRoute || route.size() == size_t(kRouteCapacity)) continue;
    const QStringList fields = line.split('\t');
    EXPECT_EQ(fields.size(), 4) << line.toStdString();
    std::array<int, 4> point{};
    for (int f = 0; f < 4 && f < fields.size(); ++f) {
      bool ok = false;
      point[size_t(f)] = fields[f].toInt(&ok);
      EXPECT_TRUE(ok) << line.toStdString();
    }
    route.push_back(point);
  }
  return route;
}

TEST_F(LongRouteTest, TracedBeyondTheSectionSavedAndReadBackPointForPoint) {
  BandMap();
  EXPECT_EQ(Trace(), TTraceEnd::Exhausted);
  const int count = project->Route.Count();
  ASSERT_GT(count, kRouteCapacity + 10000);
  std::set<std::pair<int, int>> distinct;
  for (int i = 0; i < count; ++i) distinct.insert({project->Route.X[size_t(i)], project->Route.Y[size_t(i)]});
  EXPECT_EQ(distinct.size(), size_t(count));
  SmoothPath(*project);
  ASSERT_EQ(project->Smoothed.SX.size(), size_t(count));
  EXPECT_EQ(project->Smoothed.SX.back(), project->Route.X[size_t(count - 1)]);

  const QByteArray file = WriteParamFile(*project);
  auto read = std::make_unique<TProject>();
  const TParamReadReport report = ReadParamText(file, *read);
  EXPECT_TRUE(report.error.isEmpty()) << report.error.toStdString();
  EXPECT_FALSE(report.beyondCapacity);
  ExpectSamePoints(read->Route, project->Route);

  // No line of the file is longer than 64 kB, for readers that read lines into a buffer.
  for (const QByteArray& line : file.split('\n')) EXPECT_LE(line.size(), 65536);
  // An older program keeps the first 36001 points, as traced.
  const auto old = OldReaderRoute(file);
  ASSERT_EQ(old.size(), size_t(kRouteCapacity));
  for (size_t i = 0; i < old.size(); ++i)
    ASSERT_EQ(old[i], (std::array<int, 4>{project->Route.X[i], project->Route.Y[i], int(project->Route.C[i]),
                                          project->Route.S[i]}))
        << i;
}

// An older program reads the sections and writes them again without our block's route, or
// changed: the block's points are dropped, never spliced onto another route.
struct TOldEdit {
  const char* name;
  std::function<QByteArray(QByteArray)> edit;
  int points;  // read back; -1: the whole route as written
};

class OlderProgramEdits : public ::testing::TestWithParam<TOldEdit> {};

QByteArray ReplaceRouteLine(QByteArray file, int index, const QByteArray& by) {
  qsizetype at = file.indexOf("[CHEMIN]\r\n") + 10;
  for (int i = 0; i < index; ++i) at = file.indexOf("\r\n", at) + 2;
  const qsizetype end = file.indexOf("\r\n", at);
  return file.replace(at, end - at + 2, by);
}

TEST_P(OlderProgramEdits, KeepTheirRouteAlone) {
  const ProjectPtr source = LongRoute(kRouteCapacity + 25000);
  const QByteArray file = GetParam().edit(WriteParamFile(*source));
  auto read = std::make_unique<TProject>();
  const TParamReadReport report = ReadParamText(file, *read);
  EXPECT_TRUE(report.error.isEmpty()) << report.error.toStdString();
  const int points = GetParam().points < 0 ? source->Route.Count() : GetParam().points;
  EXPECT_EQ(read->Route.Count(), points);
  if (GetParam().points < 0) ExpectSamePoints(read->Route, source->Route);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, OlderProgramEdits,
    ::testing::Values(TOldEdit{"NoneTheWholeRouteReads", [](QByteArray f) { return f; }, -1},
                      TOldEdit{"BlockDroppedKeepsTheSection",
                               [](QByteArray f) { return f.mid(f.indexOf("[CHEMIN]")); }, kRouteCapacity},
                      TOldEdit{"LastLineChanged",
                               [](QByteArray f) { return ReplaceRouteLine(f, kRouteCapacity - 1, "7\t7\t255\t0\r\n"); },
                               kRouteCapacity},
                      TOldEdit{"MiddleLineChanged",
                               [](QByteArray f) { return ReplaceRouteLine(f, 1234, "7\t7\t255\t0\r\n"); },
                               kRouteCapacity},
                      TOldEdit{"LineRemoved", [](QByteArray f) { return ReplaceRouteLine(f, 10, ""); },
                               kRouteCapacity - 1},
                      TOldEdit{"LineAdded",
                               [](QByteArray f) {
                                 return ReplaceRouteLine(f, 10, "1\t2\t255\t0\r\n1\t3\t255\t0\r\n");
                               },
                               kRouteCapacity + 1},
                      TOldEdit{"BlockLineCut",
                               [](QByteArray f) {
                                 const qsizetype at = f.indexOf("chemin.suite.1 = ") + 40;
                                 return f.remove(at, 10);
                               },
                               kRouteCapacity}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LongRouteFile, ReadLimitGrowsByWhatTheBlockDeclares) {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.vrd");
  // 17 MiB of block: over the plain limit, within it once the block declares its size.
  const QByteArray padding = "pad = " + QByteArray(60000, 'x') + "\r\n";
  QByteArray body;
  while (body.size() < (qsizetype(17) << 20)) body += padding;
  const QByteArray tail = "[CHEMIN]\r\n1\t2\t255\t0\r\n";
  WriteTextFile(path, "Vialu bloc 1\r\n" + body + tail);
  EXPECT_THROW(ReadParamFile(path, *std::make_unique<TProject>()), EFileError);
  WriteTextFile(path, "Vialu bloc 1\r\nchemin.suite.taille = " + QByteArray::number(body.size()) + "\r\n" + body + tail);
  auto p = std::make_unique<TProject>();
  ReadParamFile(path, *p);
  EXPECT_EQ(p->Route.Count(), 1);
}

TEST(LongRouteUndo, StatesShareTheRouteUntilItChanges) {
  const ProjectPtr p = LongRoute(kRouteCapacity * 3);
  const TProjectState first = TProjectState::Of(*p);
  EXPECT_EQ(first.route->X.data(), p->Route.X.data());
  p->LegendActive = true;
  const TProjectState second = TProjectState::Of(*p, &first);
  EXPECT_EQ(second.route, first.route);
  // Recolouring writes the colours alone: the coordinates stay shared.
  RecolourSegment(p->Route, 1, 0x00FF00);
  const TProjectState third = TProjectState::Of(*p, &second);
  EXPECT_NE(third.route, second.route);
  EXPECT_EQ(p->Route.X.data(), first.route->X.data());
  EXPECT_NE(p->Route.C.data(), first.route->C.data());
  EXPECT_EQ(first.route->C[20000], 0x0000FF + 1u);  // the earlier state keeps its colours
  // Undone: the earlier state's route is the project's again, whole.
  first.RestoreInto(*p);
  ExpectSamePoints(p->Route, *first.route);
  EXPECT_EQ(p->Smoothed.SX.size(), size_t(p->Route.Count()));
}

}  // namespace
