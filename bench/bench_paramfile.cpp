// The parameter file of a full project (36001 route points, 1001 frames, 101 key frames):
// writing it, reading it, and reading the same file's bytes without parsing them.
#include "full_key_frames.h"
#include "model/textfile.h"
#include "session/paramfile.h"
#include "timeline/keyframes.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Builds the project behind the save, read and write timings; the frame table is derived from the
// key frames, so it is built once they are filled.
std::unique_ptr<TProject> FullProject() {
  auto p = ProjectWithFullKeyFrames();
  BuildFrameTable(*p);
  // Points run in rows of 1400, while the colour and the last argument step together after 9000
  // points: i = 36000 gives x 1100, y 125, colour 0x103 and 4.
  for (int i = 0; i < kRouteCapacity; ++i)
    p->Route.Append(100 + i % 1400, 100 + i / 1400, 0x000000FF + (i / 9000), i / 9000);
  p->EndCapLength = QStringLiteral("30");
  return p;
}

// Members initialise in declaration order, so dir must stay above path; the constructor saves the
// file before a benchmark's loop starts, and it goes when dir is destroyed.
struct TFullFile {
  QTemporaryDir dir;
  std::unique_ptr<TProject> project = FullProject();
  QString path = dir.filePath(QStringLiteral("carte.vrd"));
  TFullFile() { SaveParamFile(*project, path); }
};

}  // namespace

static void BM_ParamFile_Save_36001Points_1001Frames(benchmark::State& state) {
  TFullFile file;
  for (auto _ : state) SaveParamFile(*file.project, file.path);
  state.counters["bytes"] = double(ReadTextFile(file.path).size());
}
BENCHMARK(BM_ParamFile_Save_36001Points_1001Frames)->Unit(benchmark::kMillisecond);

static void BM_ParamFile_Read_36001Points_1001Frames(benchmark::State& state) {
  TFullFile file;
  // One project receives the reads of all iterations, so allocating it stays out of the timing.
  auto read = std::make_unique<TProject>();
  for (auto _ : state) benchmark::DoNotOptimize(ReadParamFile(file.path, *read));
}
BENCHMARK(BM_ParamFile_Read_36001Points_1001Frames)->Unit(benchmark::kMillisecond);

// The floor under the reader: the same file's bytes, read without parsing.
static void BM_ParamFile_ReadBytesOnly_36001Points_1001Frames(benchmark::State& state) {
  TFullFile file;
  for (auto _ : state) benchmark::DoNotOptimize(ReadTextFile(file.path));
}
BENCHMARK(BM_ParamFile_ReadBytesOnly_36001Points_1001Frames)->Unit(benchmark::kMillisecond);

// WriteParamFile is given no path, so the project alone is enough here, without TFullFile.
static void BM_ParamFile_WriteBytesOnly_36001Points_1001Frames(benchmark::State& state) {
  const std::unique_ptr<TProject> project = FullProject();
  for (auto _ : state) benchmark::DoNotOptimize(WriteParamFile(*project));
}
BENCHMARK(BM_ParamFile_WriteBytesOnly_36001Points_1001Frames)->Unit(benchmark::kMillisecond);
