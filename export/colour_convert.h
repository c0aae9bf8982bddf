// The colour conversion the Motion JPEG export takes: 24-bit BGR rows to planar
// full-range BT.601 4:2:0 (JPEG's own form), in one pass and without FFmpeg's scaler,
// whose full-range path costs several times its limited-range one.
#pragma once
#include <cstddef>
#include <cstdint>

struct TPlane {
  uint8_t* data;
  ptrdiff_t stride;
};

// rows points at the top row; stride may be negative (bottom-up rows read from the top).
// Y for each pixel; Cb and Cr for each 2 x 2 block, from the block's average colour (an
// odd last row or column counts its own pixels twice).
void Bgr24ToFullRange420(const uint8_t* rows, ptrdiff_t stride, int width, int height, TPlane y, TPlane cb, TPlane cr);
