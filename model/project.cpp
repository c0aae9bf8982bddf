#include "model/project.h"

#include <algorithm>

namespace {

template <class T>
bool SamePoints(const TRouteColumn<T>& a, const TRouteColumn<T>& b, size_t count) {
  return a.SameAs(b) || std::equal(a.data(), a.data() + count, b.data());
}

}  // namespace

void TRouteStore::Append(int32_t x, int32_t y, TColor colour, int32_t segment) {
  const size_t n = size_t(Count());
  const size_t blocks = (n + kRouteBlock - 1) / kRouteBlock;
  // Every allocation first: a refusal leaves the points 0 to n - 1 as they were.
  std::vector<int32_t>& xs = X.Writable(n);
  std::vector<int32_t>& ys = Y.Writable(n);
  std::vector<TColor>& cs = C.Writable(n);
  std::vector<int32_t>& ss = S.Writable(n);
  std::vector<TRouteBox>& boxes = Boxes.Writable(blocks);
  X.Reserve(xs);
  Y.Reserve(ys);
  C.Reserve(cs);
  S.Reserve(ss);
  Boxes.Reserve(boxes);
  xs.push_back(x);
  ys.push_back(y);
  cs.push_back(colour);
  ss.push_back(segment);
  // A block's box may still hold points a shortened route dropped: larger, never smaller.
  if (n % kRouteBlock == 0 || boxes.empty()) {
    boxes.push_back({x, y, x, y});
  } else {
    TRouteBox& box = boxes.back();
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
  }
  Last = int(n);
}

bool TRouteStore::operator==(const TRouteStore& other) const {
  const int count = Count();
  if (count != other.Count()) return false;
  const size_t n = size_t(count);
  return SamePoints(X, other.X, n) && SamePoints(Y, other.Y, n) && SamePoints(C, other.C, n) &&
         SamePoints(S, other.S, n);
}
