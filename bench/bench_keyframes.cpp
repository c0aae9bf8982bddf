// Building the frame table from a full key-frame table.
#include "full_key_frames.h"
#include "timeline/keyframes.h"

#include <benchmark/benchmark.h>
#include <memory>

// Times rebuilding the frame table alone on a project with full key frames, then together with its
// list lines on a reset project of maximum length.
static void BM_BuildFrameTable_101Keys_1001Frames(benchmark::State& state) {
  auto p = ProjectWithFullKeyFrames();
  for (auto _ : state) {
    BuildFrameTable(*p);
    // Reading one entry after the rebuild keeps the result in use for the optimizer.
    benchmark::DoNotOptimize(p->Frames.FX[500]);
  }
}
BENCHMARK(BM_BuildFrameTable_101Keys_1001Frames);

static void BM_BuildFrameTableWithListLines(benchmark::State& state) {
  auto p = std::make_unique<TProject>();
  p->TotalFrames = kMaxTotalFrames;
  ResetKeyFrames(*p);
  for (auto _ : state) {
    BuildFrameTable(*p);
    benchmark::DoNotOptimize(FrameTableLines(p->Frames));
  }
}
BENCHMARK(BM_BuildFrameTableWithListLines);
