// The 4:2:0 conversions of the exports: BT.601's values in full range (Motion JPEG) and in
// video range (MPEG-4, H.264) for known colours at every width the vector code and the
// row ends meet, the 2 x 2 chroma blocks, and rows given bottom-up.
#include "export/colour_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TYcc {
  int y, cb, cr;
};

// A picture of width x height BGR24 pixels, its planes, and the conversion of its rows
// as stored (top row first) or bottom-up (last row first, read with a negative stride).
struct TPicture {
  int width, height;
  std::vector<uint8_t> bgr, y, cb, cr;
  TPicture(int w, int h)
      : width(w), height(h), bgr(size_t(w) * h * 3), y(size_t(w) * h),
        cb(size_t((w + 1) / 2) * ((h + 1) / 2)), cr(cb.size()) {}
  void Set(int x, int row, int r, int g, int b) {
    uint8_t* p = &bgr[(size_t(row) * width + x) * 3];
    p[0] = uint8_t(b);
    p[1] = uint8_t(g);
    p[2] = uint8_t(r);
  }
  void Fill(int r, int g, int b) {
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x) Set(x, row, r, g, b);
  }
  void Convert(bool bottomUp = false, TYuvRange range = TYuvRange::full) {
    const ptrdiff_t stride = ptrdiff_t(width) * 3;
    const uint8_t* first = bottomUp ? bgr.data() + stride * (height - 1) : bgr.data();
    const int chromaWidth = (width + 1) / 2;
    Bgr24ToYuv420(range, first, bottomUp ? -stride : stride, width, height, {y.data(), width},
                        {cb.data(), chromaWidth}, {cr.data(), chromaWidth});
  }
  int Y(int x, int row) const { return y[size_t(row) * width + x]; }
  TYcc Chroma(int cx, int crow) const {
    const size_t at = size_t(crow) * ((width + 1) / 2) + cx;
    return {-1, cb[at], cr[at]};
  }
};

struct TColourRow {
  const char* name;
  TYuvRange range;
  int r, g, b;
  TYcc expected;  // BT.601 in that range, rounded, kept within 0..255
};

class Yuv420Colours : public ::testing::TestWithParam<TColourRow> {};

TEST_P(Yuv420Colours, EveryPixelAndBlockAtEveryWidth) {
  const TColourRow& c = GetParam();
  // Widths the vector code covers whole, ends on a scalar tail, or never reaches; odd
  // widths and heights have blocks of one column or one row.
  for (int width : {1, 2, 5, 6, 7, 13, 720}) {
    for (int height : {1, 3, 4}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      TPicture picture(width, height);
      picture.Fill(c.r, c.g, c.b);
      picture.Convert(/*bottomUp=*/false, c.range);
      for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) ASSERT_EQ(picture.Y(x, row), c.expected.y) << x << ", " << row;
      for (int crow = 0; crow < (height + 1) / 2; ++crow)
        for (int cx = 0; cx < (width + 1) / 2; ++cx) {
          const TYcc got = picture.Chroma(cx, crow);
          ASSERT_EQ(got.cb, c.expected.cb) << cx << ", " << crow;
          ASSERT_EQ(got.cr, c.expected.cr) << cx << ", " << crow;
        }
    }
  }
}

constexpr TYuvRange kFull = TYuvRange::full, kVideo = TYuvRange::video;
INSTANTIATE_TEST_SUITE_P(Colours, Yuv420Colours,
                         ::testing::Values(TColourRow{"FullWhite", kFull, 255, 255, 255, {255, 128, 128}},
                                           TColourRow{"FullBlack", kFull, 0, 0, 0, {0, 128, 128}},
                                           TColourRow{"FullGrey", kFull, 128, 128, 128, {128, 128, 128}},
                                           TColourRow{"FullRed", kFull, 255, 0, 0, {76, 85, 255}},
                                           TColourRow{"FullGreen", kFull, 0, 255, 0, {150, 44, 21}},
                                           TColourRow{"FullBlue", kFull, 0, 0, 255, {29, 255, 107}},
                                           TColourRow{"FullOrange", kFull, 255, 128, 0, {151, 43, 202}},
                                           TColourRow{"VideoWhite", kVideo, 255, 255, 255, {235, 128, 128}},
                                           TColourRow{"VideoBlack", kVideo, 0, 0, 0, {16, 128, 128}},
                                           TColourRow{"VideoGrey", kVideo, 128, 128, 128, {126, 128, 128}},
                                           TColourRow{"VideoRed", kVideo, 255, 0, 0, {81, 90, 240}},
                                           TColourRow{"VideoGreen", kVideo, 0, 255, 0, {145, 54, 34}},
                                           TColourRow{"VideoBlue", kVideo, 0, 0, 255, {41, 240, 110}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Yuv420Conversion, ChromaIsTheAverageOfEachBlock) {
  // Columns alternate white and black: every block averages to grey, the luma stays sharp.
  TPicture picture(16, 4);
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 16; ++x) {
      const int v = x % 2 == 0 ? 255 : 0;
      picture.Set(x, row, v, v, v);
    }
  // One block of pure red among them: its chroma alone moves.
  for (int row = 2; row < 4; ++row)
    for (int x = 8; x < 10; ++x) picture.Set(x, row, 255, 0, 0);
  picture.Convert();
  for (int x = 0; x < 16; ++x) EXPECT_EQ(picture.Y(x, 0), x % 2 == 0 ? 255 : 0) << x;
  for (int cx = 0; cx < 8; ++cx) {
    const TYcc top = picture.Chroma(cx, 0), bottom = picture.Chroma(cx, 1);
    EXPECT_EQ(top.cb, 128) << cx;
    EXPECT_EQ(top.cr, 128) << cx;
    EXPECT_EQ(bottom.cb, cx == 4 ? 85 : 128) << cx;
    EXPECT_EQ(bottom.cr, cx == 4 ? 255 : 128) << cx;
  }
}

TEST(Yuv420Conversion, BottomUpRowsComeOutTopDown) {
  // Stored bottom row first, as the export's frames are: the stored first row, red, is
  // the picture's bottom row.
  TPicture picture(10, 4);
  picture.Fill(0, 0, 255);
  for (int x = 0; x < 10; ++x) picture.Set(x, 0, 255, 0, 0);
  picture.Convert(/*bottomUp=*/true);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(picture.Y(x, 3), 76) << x;
    for (int row = 0; row < 3; ++row) EXPECT_EQ(picture.Y(x, row), 29) << x << ", " << row;
  }
}

}  // namespace
