#include "export/colour_convert.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VIALU_X86 1
#endif

namespace {

// BT.601 and BT.709 with 15 fractional bits (16-bit lanes for the vector code). Full
// range: the luma row sums to 32768, so white gives Y 255; video range: 219/255 of it, from
// 16. The chroma rows sum to 0, so every grey gives Cb = Cr = 128.
struct TCoefficients {
  int yr, yg, yb, yOffset;
  int cbR, cbG, cbB;
  int crR, crG, crB;
};
constexpr TCoefficients k601Full{9798, 19235, 3735, 0, -5529, -10855, 16384, 16384, -13720, -2664};
constexpr TCoefficients k601Video{8414, 16519, 3208, 16, -4857, -9535, 14392, 14392, -12052, -2340};
constexpr TCoefficients k709Full{6966, 23436, 2366, 0, -3754, -12630, 16384, 16384, -14882, -1502};
constexpr TCoefficients k709Video{5983, 20127, 2032, 16, -3298, -11094, 14392, 14392, -13073, -1319};

const TCoefficients& Coefficients(TYuvMatrix matrix, TYuvRange range) {
  if (matrix == TYuvMatrix::bt709) return range == TYuvRange::full ? k709Full : k709Video;
  return range == TYuvRange::full ? k601Full : k601Video;
}

constexpr int kLumaShift = 15;
// Chroma comes from the sums of four pixels: two more fractional bits, and 128 added.
constexpr int kChromaShift = 17;
constexpr int kChromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));

constexpr int LumaOffset(const TCoefficients& c) { return (c.yOffset << kLumaShift) + (1 << (kLumaShift - 1)); }

inline uint8_t Luma(const TCoefficients& c, const uint8_t* bgr) {
  return uint8_t((c.yr * bgr[2] + c.yg * bgr[1] + c.yb * bgr[0] + LumaOffset(c)) >> kLumaShift);
}

inline uint8_t Chroma(int cr, int cg, int cb, int r4, int g4, int b4) {
  return uint8_t(std::clamp((cr * r4 + cg * g4 + cb * b4 + kChromaOffset) >> kChromaShift, 0, 255));
}

// Pixels from..width of one row's luma; B bytes a pixel.
template <int B>
void LumaRow(const TCoefficients& c, const uint8_t* in, uint8_t* out, int from, int width) {
  for (int x = from; x < width; ++x) out[x] = Luma(c, in + B * x);
}

// Chroma samples of the 2 x 2 blocks from pixel from (even) on.
template <int B>
void ChromaRows(const TCoefficients& c, const uint8_t* top, const uint8_t* bottom, uint8_t* u, uint8_t* v, int from,
                int width) {
  for (int x = from; x < width; x += 2) {
    const int left = B * x, right = B * std::min(x + 1, width - 1);
    const int b4 = top[left] + top[right] + bottom[left] + bottom[right];
    const int g4 = top[left + 1] + top[right + 1] + bottom[left + 1] + bottom[right + 1];
    const int r4 = top[left + 2] + top[right + 2] + bottom[left + 2] + bottom[right + 2];
    u[x / 2] = Chroma(c.cbR, c.cbG, c.cbB, r4, g4, b4);
    v[x / 2] = Chroma(c.crR, c.crG, c.crB, r4, g4, b4);
  }
}

#ifdef VIALU_X86
// Four pixels at in (12 bytes of BGR24, 16 read; or 16 of BGRx) as 16-bit B, G, R, 0:
// pixels 0 and 1 in lo, 2 and 3 in hi.
template <int B>
__attribute__((target("ssse3"))) inline void Unpack4(const uint8_t* in, __m128i& lo, __m128i& hi) {
  const __m128i spread = B == 3 ? _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
                                : _mm_setr_epi8(0, 1, 2, -1, 4, 5, 6, -1, 8, 9, 10, -1, 12, 13, 14, -1);
  const __m128i pixels = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), spread);
  lo = _mm_unpacklo_epi8(pixels, _mm_setzero_si128());
  hi = _mm_unpackhi_epi8(pixels, _mm_setzero_si128());
}

// Pixels a vector step needs in the row: BGR24 reads 16 bytes for 12, so the last pixels
// of its rows are left to the scalar code.
template <int B>
constexpr int kVectorReach = B == 3 ? 6 : 4;

// The same arithmetic as Luma and Chroma, four pixels at a time; returns where the scalar
// code takes over.
template <int B>
__attribute__((target("ssse3"))) int LumaRowVector(const TCoefficients& c, const uint8_t* in, uint8_t* out, int width) {
  const __m128i coefficients = _mm_setr_epi16(short(c.yb), short(c.yg), short(c.yr), 0, short(c.yb), short(c.yg),
                                              short(c.yr), 0);
  const __m128i offset = _mm_set1_epi32(LumaOffset(c));
  int x = 0;
  for (; x + kVectorReach<B> <= width; x += 4) {
    __m128i lo, hi;
    Unpack4<B>(in + B * x, lo, hi);
    __m128i y = _mm_hadd_epi32(_mm_madd_epi16(lo, coefficients), _mm_madd_epi16(hi, coefficients));
    y = _mm_srai_epi32(_mm_add_epi32(y, offset), kLumaShift);
    y = _mm_packus_epi16(_mm_packs_epi32(y, y), y);
    const int four = _mm_cvtsi128_si32(y);
    std::copy_n(reinterpret_cast<const uint8_t*>(&four), 4, out + x);
  }
  return x;
}

template <int B>
__attribute__((target("ssse3"))) __m128i PairSums(const uint8_t* in) {
  __m128i lo, hi;
  Unpack4<B>(in, lo, hi);
  // B, G, R, 0 of pixels 0 + 1, then of pixels 2 + 3.
  return _mm_unpacklo_epi64(_mm_add_epi16(lo, _mm_srli_si128(lo, 8)), _mm_add_epi16(hi, _mm_srli_si128(hi, 8)));
}

template <int B>
__attribute__((target("ssse3"))) int ChromaRowsVector(const TCoefficients& c, const uint8_t* top, const uint8_t* bottom,
                                                      uint8_t* u, uint8_t* v, int width) {
  const __m128i toCb = _mm_setr_epi16(short(c.cbB), short(c.cbG), short(c.cbR), 0, short(c.cbB), short(c.cbG),
                                      short(c.cbR), 0);
  const __m128i toCr = _mm_setr_epi16(short(c.crB), short(c.crG), short(c.crR), 0, short(c.crB), short(c.crG),
                                      short(c.crR), 0);
  const __m128i offset = _mm_set1_epi32(kChromaOffset);
  int x = 0;
  for (; x + kVectorReach<B> <= width; x += 4) {
    const __m128i sums = _mm_add_epi16(PairSums<B>(top + B * x), PairSums<B>(bottom + B * x));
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

template <int B>
void ToYuv420(const TCoefficients& c, const uint8_t* rows, ptrdiff_t stride, int width, int height, TPlane y, TPlane cb,
              TPlane cr) {
#ifdef VIALU_X86
  const bool simd = HasSsse3();
#endif
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = rows + stride * row;
    uint8_t* out = y.data + y.stride * row;
    int from = 0;
#ifdef VIALU_X86
    if (simd) from = LumaRowVector<B>(c, in, out, width);
#endif
    LumaRow<B>(c, in, out, from, width);
  }
  for (int row = 0; row < height; row += 2) {
    const uint8_t* top = rows + stride * row;
    const uint8_t* bottom = rows + stride * std::min(row + 1, height - 1);
    uint8_t* u = cb.data + cb.stride * (row / 2);
    uint8_t* v = cr.data + cr.stride * (row / 2);
    int from = 0;
#ifdef VIALU_X86
    if (simd) from = ChromaRowsVector<B>(c, top, bottom, u, v, width);
#endif
    ChromaRows<B>(c, top, bottom, u, v, from, width);
  }
}

}  // namespace

void BgrToYuv420(TBgrLayout layout, TYuvMatrix matrix, TYuvRange range, const uint8_t* rows, ptrdiff_t stride,
                 int width, int height, TPlane y, TPlane cb, TPlane cr) {
  const TCoefficients& c = Coefficients(matrix, range);
  if (layout == TBgrLayout::bgrx32) ToYuv420<4>(c, rows, stride, width, height, y, cb, cr);
  else ToYuv420<3>(c, rows, stride, width, height, y, cb, cr);
}
