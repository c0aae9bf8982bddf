#include "export/colour_convert.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VIALU_X86 1
#endif

namespace {

// BT.601 with 15 fractional bits (16-bit lanes for the vector code); each row of
// coefficients sums to 32768 or to 0, so white gives Y 255 and every grey Cb = Cr = 128.
constexpr int kYr = 9798, kYg = 19235, kYb = 3735;
constexpr int kCbR = -5529, kCbG = -10855, kCbB = 16384;
constexpr int kCrR = 16384, kCrG = -13720, kCrB = -2664;
constexpr int kHalf = 1 << 14;
// Chroma comes from the sums of four pixels: two more fractional bits, and 128 added.
constexpr int kChromaShift = 17;
constexpr int kChromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));

inline uint8_t Luma(const uint8_t* bgr) { return uint8_t((kYr * bgr[2] + kYg * bgr[1] + kYb * bgr[0] + kHalf) >> 15); }

inline uint8_t Chroma(int cr, int cg, int cb, int r4, int g4, int b4) {
  return uint8_t(std::clamp((cr * r4 + cg * g4 + cb * b4 + kChromaOffset) >> kChromaShift, 0, 255));
}

// Pixels from..width of one row's luma.
void LumaRow(const uint8_t* in, uint8_t* out, int from, int width) {
  for (int x = from; x < width; ++x) out[x] = Luma(in + 3 * x);
}

// Chroma samples of the 2 x 2 blocks from pixel from (even) on.
void ChromaRows(const uint8_t* top, const uint8_t* bottom, uint8_t* u, uint8_t* v, int from, int width) {
  for (int x = from; x < width; x += 2) {
    const int left = 3 * x, right = 3 * std::min(x + 1, width - 1);
    const int b4 = top[left] + top[right] + bottom[left] + bottom[right];
    const int g4 = top[left + 1] + top[right + 1] + bottom[left + 1] + bottom[right + 1];
    const int r4 = top[left + 2] + top[right + 2] + bottom[left + 2] + bottom[right + 2];
    u[x / 2] = Chroma(kCbR, kCbG, kCbB, r4, g4, b4);
    v[x / 2] = Chroma(kCrR, kCrG, kCrB, r4, g4, b4);
  }
}

#ifdef VIALU_X86
// Four pixels at in (12 bytes; 16 are read) as 16-bit B, G, R, 0: pixels 0 and 1 in lo,
// 2 and 3 in hi.
__attribute__((target("ssse3"))) inline void Unpack4(const uint8_t* in, __m128i& lo, __m128i& hi) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i pixels = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), spread);
  lo = _mm_unpacklo_epi8(pixels, _mm_setzero_si128());
  hi = _mm_unpackhi_epi8(pixels, _mm_setzero_si128());
}

// The same arithmetic as Luma and Chroma, four pixels at a time; returns where the scalar
// code takes over (16 bytes are read for 12, so the last pixels of a row are left to it).
__attribute__((target("ssse3"))) int LumaRowVector(const uint8_t* in, uint8_t* out, int width) {
  const __m128i coefficients = _mm_setr_epi16(kYb, kYg, kYr, 0, kYb, kYg, kYr, 0);
  const __m128i half = _mm_set1_epi32(kHalf);
  int x = 0;
  for (; x + 6 <= width; x += 4) {
    __m128i lo, hi;
    Unpack4(in + 3 * x, lo, hi);
    __m128i y = _mm_hadd_epi32(_mm_madd_epi16(lo, coefficients), _mm_madd_epi16(hi, coefficients));
    y = _mm_srai_epi32(_mm_add_epi32(y, half), 15);
    y = _mm_packus_epi16(_mm_packs_epi32(y, y), y);
    const int four = _mm_cvtsi128_si32(y);
    std::copy_n(reinterpret_cast<const uint8_t*>(&four), 4, out + x);
  }
  return x;
}

__attribute__((target("ssse3"))) __m128i PairSums(const uint8_t* in) {
  __m128i lo, hi;
  Unpack4(in, lo, hi);
  // B, G, R, 0 of pixels 0 + 1, then of pixels 2 + 3.
  return _mm_unpacklo_epi64(_mm_add_epi16(lo, _mm_srli_si128(lo, 8)), _mm_add_epi16(hi, _mm_srli_si128(hi, 8)));
}

__attribute__((target("ssse3"))) int ChromaRowsVector(const uint8_t* top, const uint8_t* bottom, uint8_t* u,
                                                       uint8_t* v, int width) {
  const __m128i toCb = _mm_setr_epi16(kCbB, kCbG, kCbR, 0, kCbB, kCbG, kCbR, 0);
  const __m128i toCr = _mm_setr_epi16(kCrB, kCrG, kCrR, 0, kCrB, kCrG, kCrR, 0);
  const __m128i offset = _mm_set1_epi32(kChromaOffset);
  int x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i sums = _mm_add_epi16(PairSums(top + 3 * x), PairSums(bottom + 3 * x));
    // Cb of both blocks, then Cr of both.
    __m128i c = _mm_hadd_epi32(_mm_madd_epi16(sums, toCb), _mm_madd_epi16(sums, toCr));
    c = _mm_srai_epi32(_mm_add_epi32(c, offset), kChromaShift);
    c = _mm_packus_epi16(_mm_packs_epi32(c, c), c);
    const int four = _mm_cvtsi128_si32(c);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&four);
    u[x / 2] = bytes[0];
    u[x / 2 + 1] = bytes[1];
    v[x / 2] = bytes[2];
    v[x / 2 + 1] = bytes[3];
  }
  return x;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

}  // namespace

void Bgr24ToFullRange420(const uint8_t* rows, ptrdiff_t stride, int width, int height, TPlane y, TPlane cb, TPlane cr) {
#ifdef VIALU_X86
  const bool vector = HasSsse3();
#else
  const bool vector = false;
#endif
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = rows + stride * row;
    uint8_t* out = y.data + y.stride * row;
    int from = 0;
#ifdef VIALU_X86
    if (vector) from = LumaRowVector(in, out, width);
#endif
    LumaRow(in, out, from, width);
  }
  for (int row = 0; row < height; row += 2) {
    const uint8_t* top = rows + stride * row;
    const uint8_t* bottom = rows + stride * std::min(row + 1, height - 1);
    uint8_t* u = cb.data + cb.stride * (row / 2);
    uint8_t* v = cr.data + cr.stride * (row / 2);
    int from = 0;
#ifdef VIALU_X86
    if (vector) from = ChromaRowsVector(top, bottom, u, v, width);
#endif
    ChromaRows(top, bottom, u, v, from, width);
  }
}
