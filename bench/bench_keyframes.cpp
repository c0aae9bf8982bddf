// Building the frame table from a full key-frame table.
#include "timeline/keyframes.h"

#include <benchmark/benchmark.h>
#include <memory>

static void BM_BuildFrameTable_101Keys_1001Frames(benchmark::State& state) {
  auto p = std::make_unique<TProject>();
  p->TotalFrames = kMaxTotalFrames;
  p->Keys.Count = kKeyFrameCapacity;
  for (int k = 0; k < kKeyFrameCapacity; ++k) {
    p->Keys.T[k] = k * 10;
    p->Keys.X[k] = (k * 37) % 880;
    p->Keys.Y[k] = (k * 53) % 624;
  }
  for (auto _ : state) {
    BuildFrameTable(*p);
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
