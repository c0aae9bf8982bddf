// The colour conversion of the 4:2:0 exports: 24-bit BGR rows to planar BT.601 4:2:0,
// full range (JPEG's own form, for Motion JPEG) or video range (MPEG-4, H.264), in one
// pass and without FFmpeg's scaler, whose full-range path costs several times its
// limited-range one and whose slices wait for each other.
#pragma once
#include <cstddef>
#include <cstdint>

struct TPlane {
  uint8_t* data;
  ptrdiff_t stride;
};

// full: Y, Cb and Cr over 0..255; video: Y over 16..235, Cb and Cr over 16..240.
enum class TYuvRange { full, video };

// rows points at the top row; stride may be negative (bottom-up rows read from the top).
// Y for each pixel; Cb and Cr for each 2 x 2 block, from the block's average colour (an
// odd last row or column counts its own pixels twice).
void Bgr24ToYuv420(TYuvRange range, const uint8_t* rows, ptrdiff_t stride, int width, int height, TPlane y, TPlane cb,
                   TPlane cr);
