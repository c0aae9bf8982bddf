// A project whose key-frame table is full: 101 key frames spread over a 1000-frame film.
#pragma once
#include "model/notation.h"
#include "model/project.h"

#include <memory>

inline std::unique_ptr<TProject> ProjectWithFullKeyFrames() {
  auto p = std::make_unique<TProject>();
  p->TotalFrames = kMaxTotalFrames;
  p->Keys.Count = kKeyFrameCapacity;
  for (int k = 0; k < kKeyFrameCapacity; ++k) {
    p->Keys.T[k] = k * 10;
    p->Keys.X[k] = (k * 37) % 880;
    p->Keys.Y[k] = (k * 53) % 624;
    p->Keys.Label[k] = FormatFrameTime(k * 10, p->FramesPerSecond);
  }
  return p;
}
