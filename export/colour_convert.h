// The colour conversion of the 4:2:0 exports: 24-bit BGR rows (BMP's) or 32-bit BGRx rows
// (QImage's RGB32) to planar 4:2:0, BT.601 or BT.709, full range (JPEG's own form, for
// Motion JPEG) or video range (MPEG-4, H.264, VP9), in one pass and without FFmpeg's
// scaler, whose full-range path costs several times its limited-range one and whose
// slices wait for each other.
#pragma once
#include <cstddef>
#include <cstdint>

struct TPlane {
  uint8_t* data;
  ptrdiff_t stride;
};

// full: Y, Cb and Cr over 0..255; video: Y over 16..235, Cb and Cr over 16..240.
enum class TYuvRange { full, video };
// bt601: standard definition; bt709: HD.
enum class TYuvMatrix { bt601, bt709 };
// bgr24: B, G, R; bgrx32: B, G, R and a fourth byte that is not read into the colour.
enum class TBgrLayout { bgr24, bgrx32 };

// rows points at the top row; stride may be negative (bottom-up rows read from the top).
// Y for each pixel; Cb and Cr for each 2 x 2 block, from the block's average colour (an
// odd last row or column counts its own pixels twice).
void BgrToYuv420(TBgrLayout layout, TYuvMatrix matrix, TYuvRange range, const uint8_t* rows, ptrdiff_t stride,
                 int width, int height, TPlane y, TPlane cb, TPlane cr);

inline void Bgr24ToYuv420(TYuvRange range, const uint8_t* rows, ptrdiff_t stride, int width, int height, TPlane y,
                          TPlane cb, TPlane cr) {
  BgrToYuv420(TBgrLayout::bgr24, TYuvMatrix::bt601, range, rows, stride, width, height, y, cb, cr);
}
