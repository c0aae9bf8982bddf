// How much of the route a frame draws: `part` / `of` of it. Per mille (of 1000) in the
// frame table; finer for a film frame that falls between two of its entries.
#pragma once
#include <cstdint>

// The progress, per mille, at which the whole route is drawn.
constexpr int kWholeRoute = 1000;

struct TProgress {
  int64_t part = 0, of = 1000;

  // Per mille, as the frame table keeps it: any per mille is a progress, so not explicit.
  constexpr TProgress(int perMille = 0) : part(perMille) {}
  constexpr TProgress(int64_t part, int64_t of) : part(part), of(of > 0 ? of : 1) {}

  // n x the progress, rounded towards zero: the last point drawn of a route whose last
  // index is n, the counter's value for a maximum n. In two terms, so that a frame table's
  // progress from a parameter file, of any 32-bit value, times a route of up to 2^30 points
  // stays within 64 bits.
  constexpr int64_t Of(int64_t n) const { return part / of * n + part % of * n / of; }
  // The whole route, drawn in its own colours.
  constexpr bool Whole() const { return part == of; }
  // Rounded down to whole per mille.
  constexpr int PerMille() const { return int(part * 1000 / of); }

  friend constexpr bool operator==(TProgress a, TProgress b) { return a.part * b.of == b.part * a.of; }
  friend constexpr bool operator<(TProgress a, TProgress b) { return a.part * b.of < b.part * a.of; }
  friend constexpr bool operator>(TProgress a, TProgress b) { return b < a; }
  friend constexpr bool operator<=(TProgress a, TProgress b) { return !(b < a); }
  friend constexpr bool operator>=(TProgress a, TProgress b) { return !(a < b); }
};
