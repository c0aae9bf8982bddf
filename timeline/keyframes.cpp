#include "timeline/keyframes.h"

#include "model/errors.h"
#include "model/notation.h"

#include <algorithm>
#include <cstdint>

namespace {

void SetKey(TKeyFrameTable& keys, int k, int frame, int x, int y, const QString& label) {
  keys.T[k] = frame;
  keys.X[k] = x;
  keys.Y[k] = y;
  keys.Label[k] = label;
}

void MoveKey(TKeyFrameTable& keys, int from, int to) {
  SetKey(keys, to, keys.T[from], keys.X[from], keys.Y[from], keys.Label[from]);
}

// The camera g / e of the way from a to b, 0 < g <= e, truncated towards a. In 64 bits: a
// coordinate may be anything a file holds, and the difference of two need not fit in 32;
// the result lies between a and b, so it does.
int Between(int a, int b, int64_t g, int64_t e) { return int(a + g * (int64_t(b) - a) / e); }

}  // namespace

void ResetKeyFrames(TProject& p) {
  p.Keys.Count = 2;
  SetKey(p.Keys, 0, 0, 0, 0, FormatFrameTime(0, p.FramesPerSecond));
  SetKey(p.Keys, 1, p.TotalFrames, 0, 0, FormatFrameTime(p.TotalFrames, p.FramesPerSecond));
}

// The end key frame keeps its scroll and slides down over those it replaces. With frames 0, 50,
// 80, 100 and a new total of 60, the last one overwrites 80, stops after 50, and the table becomes
// 0, 50, 60.
void RetimeLastKeyFrameTable(TProject& p) {
  TKeyFrameTable& keys = p.Keys;
  int last = keys.Count - 1;
  // Key frames that the shorter film no longer reaches give way to the end key frame;
  // the first key frame (frame 0) always stays.
  while (last > 1 && keys.T[last - 1] >= p.TotalFrames) {
    MoveKey(keys, last, last - 1);
    --last;
  }
  keys.Count = last + 1;
  keys.T[last] = p.TotalFrames;
  keys.Label[last] = FormatFrameTime(p.TotalFrames, p.FramesPerSecond);
}

void NormaliseKeyFrames(TProject& p, bool retimeLabels) {
  TKeyFrameTable& keys = p.Keys;
  if (retimeLabels)
    for (int k = 0; k < keys.Count; ++k) {
      try {
        keys.T[k] = ParseFrameTime(keys.Label[k], p.FramesPerSecond);
      } catch (const EVialuError&) {
        // It converted at the earlier rate; its time stays.
      }
    }
  if (keys.Count >= 1 && keys.T[0] != 0) {
    keys.T[0] = 0;
    keys.Label[0] = FormatFrameTime(0, p.FramesPerSecond);
  }
  // In time order, each after the one before: key frames out of order give way. The last
  // one is the film's end whatever its label says (1000 frames at 10 a second read
  // "00:00"): it stays, and goes to the total below.
  int kept = std::min(keys.Count, 1);
  for (int k = 1; k < keys.Count; ++k) {
    if (k < keys.Count - 1 && keys.T[k] <= keys.T[kept - 1]) continue;
    MoveKey(keys, k, kept);
    ++kept;
  }
  keys.Count = kept;
  if (keys.Count < 1) {
    ResetKeyFrames(p);
  } else if (keys.Count == 1) {
    // One key frame: the camera stays where it says, to the end.
    keys.T[1] = p.TotalFrames;
    keys.X[1] = keys.X[0];
    keys.Y[1] = keys.Y[0];
    keys.Count = 2;
  }
  RetimeLastKeyFrameTable(p);
}

int FirstKeyFrameAtOrAfter(const TKeyFrameTable& keys, int frame) {
  int k = 0;
  while (k < keys.Count && keys.T[k] < frame) ++k;
  return k;
}

int InsertKeyFrame(TProject& p) {
  TKeyFrameTable& keys = p.Keys;
  if (keys.Count >= kKeyFrameCapacity)
    throw EVialuError(166, QStringLiteral("Pas plus de %1 images clés"), {QString::number(kKeyFrameCapacity)});
  const int k = FirstKeyFrameAtOrAfter(keys, p.Position);
  // Shifts from the end down, so no key frame is overwritten before it has been copied.
  for (int j = keys.Count - 1; j >= k; --j) MoveKey(keys, j, j + 1);
  ++keys.Count;
  SetKey(keys, k, p.Position, p.ScrollX, p.ScrollY, FormatFrameTime(p.Position, p.FramesPerSecond));
  return k;
}

void DeleteKeyFrame(TProject& p) {
  TKeyFrameTable& keys = p.Keys;
  const int k = FirstKeyFrameAtOrAfter(keys, p.Position);
  if (k >= keys.Count) return;
  for (int j = k + 1; j < keys.Count; ++j) MoveKey(keys, j, j - 1);
  --keys.Count;
}

void BuildFrameTable(TProject& p) {
  p.FollowsRoute = false;  // the key frames are the camera again
  const TKeyFrameTable& keys = p.Keys;
  TFrameTable& f = p.Frames;
  const int count = std::clamp(keys.Count, 1, kKeyFrameCapacity);
  int i = 0;
  for (int k = 0; k + 1 < count; ++k) {
    f.FX[i] = keys.X[k];
    f.FY[i] = keys.Y[k];
    ++i;
    const int64_t e = int64_t(keys.T[k + 1]) - keys.T[k];
    // The bound keeps a table read from elsewhere (unsorted or too long) inside its capacity.
    for (int g = 1; g <= e && i < kFrameCapacity; ++g) {
      f.FX[i] = Between(keys.X[k], keys.X[k + 1], g, e);
      f.FY[i] = Between(keys.Y[k], keys.Y[k + 1], g, e);
      ++i;
    }
    --i;
  }
  f.FX[i] = keys.X[count - 1];
  f.FY[i] = keys.Y[count - 1];
  f.Last = i;
  for (int n = 0; n <= i; ++n) f.FP[n] = i > 0 ? (n * 1000) / i : 1000;
}

QStringList FrameTableLines(const TFrameTable& f) {
  QStringList lines;
  lines.reserve(f.Last + 1);
  for (int n = 0; n <= f.Last; ++n)
    lines << QStringLiteral("%1 %2 %3  %4").arg(n).arg(f.FX[n]).arg(f.FY[n]).arg(f.FP[n]);
  return lines;
}

QStringList KeyFrameLabels(const TKeyFrameTable& keys) {
  QStringList labels;
  for (int k = 0; k < keys.Count; ++k) labels << keys.Label[k];
  return labels;
}
