// Every PNG the program writes (a sequence's files, a single frame, transparent frames)
// is made here with libpng, in memory, so that the file is then written as safely as any
// export. Opaque pictures become 8-bit RGB, pictures with an alpha channel 8-bit RGBA
// (straight alpha), as Qt's writer made them; no gamma or colour profile is written.
#pragma once
#include <QImage>
#include <cstdint>
#include <png.h>
#include <vector>
#include <zlib.h>

// How the rows are filtered and deflated. The defaults are the program's, chosen on the
// demo film's frames (bench/bench_export.cpp, PngSettings): zlib's run-length strategy at
// level 6 deflates a frame about twice as fast as FFmpeg's default (no filter, default
// strategy) and the Paeth filter before it keeps the files within a fifth of libpng's
// adaptive choice with the default strategy, Qt's writer, which is six times slower.
struct TPngSettings {
  int filters = PNG_FILTER_PAETH;  // a mask of png.h's PNG_FILTER_*
  int level = 6;                   // zlib's compression level
  int strategy = Z_RLE;            // zlib's Z_*_STRATEGY, Z_FILTERED or Z_RLE
};

// image as a PNG into bytes (replacing what they held); false, bytes empty, when libpng
// failed. Safe on any thread.
bool EncodePng(const QImage& image, std::vector<uint8_t>& bytes, const TPngSettings& settings = {});
