// The 4:2:0 conversions of the exports: BT.601's and BT.709's values in full range (Motion
// JPEG) and in video range (MPEG-4, H.264) for known colours, from BGR24 and BGRx rows, at
// every width the vector code and the row ends meet, the 2 x 2 chroma blocks, and rows
// given bottom-up.
#include "export/colour_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TYcc {
  int y, cb, cr;
};

// A picture of width x height BGR24 or BGRx pixels (the fourth byte set, to be ignored),
// its planes, and the conversion of its rows as stored (top row first) or bottom-up (last
// row first, read with a negative stride).
struct TPicture {
  int width, height;
  TBgrLayout layout;
  int bytes;
  std::vector<uint8_t> bgr, y, cb, cr;
  TPicture(int w, int h, TBgrLayout l = TBgrLayout::bgr24)
      : width(w), height(h), layout(l), bytes(l == TBgrLayout::bgr24 ? 3 : 4), bgr(size_t(w) * h * bytes, 0xA5),
        y(size_t(w) * h), cb(size_t((w + 1) / 2) * ((h + 1) / 2)), cr(cb.size()) {}
  void Set(int x, int row, int r, int g, int b) {
    uint8_t* p = &bgr[(size_t(row) * width + x) * bytes];
    p[0] = uint8_t(b);
    p[1] = uint8_t(g);
    p[2] = uint8_t(r);
  }
  void Fill(int r, int g, int b) {
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x) Set(x, row, r, g, b);
  }
  void Convert(bool bottomUp = false, TYuvRange range = TYuvRange::full, TYuvMatrix matrix = TYuvMatrix::bt601) {
    const ptrdiff_t stride = ptrdiff_t(width) * bytes;
    const uint8_t* first = bottomUp ? bgr.data() + stride * (height - 1) : bgr.data();
    const int chromaWidth = (width + 1) / 2;
    BgrToYuv420(layout, matrix, range, first, bottomUp ? -stride : stride, width, height, {y.data(), width},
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
  TYuvMatrix matrix;
  TYuvRange range;
  int r, g, b;
  TYcc expected;  // in that matrix and range, rounded, kept within 0..255
};

class Yuv420Colours : public ::testing::TestWithParam<TColourRow> {};

TEST_P(Yuv420Colours, EveryPixelAndBlockAtEveryWidth) {
  const TColourRow& c = GetParam();
  // Widths the vector code covers whole, ends on a scalar tail, or never reaches; odd
  // widths and heights have blocks of one column or one row.
  for (TBgrLayout layout : {TBgrLayout::bgr24, TBgrLayout::bgrx32}) {
    for (int width : {1, 2, 5, 6, 7, 13, 720}) {
      for (int height : {1, 3, 4}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height
                                        << (layout == TBgrLayout::bgr24 ? " BGR24" : " BGRx"));
        TPicture picture(width, height, layout);
        picture.Fill(c.r, c.g, c.b);
        picture.Convert(/*bottomUp=*/false, c.range, c.matrix);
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
}

constexpr TYuvRange kFull = TYuvRange::full, kVideo = TYuvRange::video;
constexpr TYuvMatrix k601 = TYuvMatrix::bt601, k709 = TYuvMatrix::bt709;
INSTANTIATE_TEST_SUITE_P(Colours, Yuv420Colours,
                         ::testing::Values(TColourRow{"FullWhite", k601, kFull, 255, 255, 255, {255, 128, 128}},
                                           TColourRow{"FullBlack", k601, kFull, 0, 0, 0, {0, 128, 128}},
                                           TColourRow{"FullGrey", k601, kFull, 128, 128, 128, {128, 128, 128}},
                                           TColourRow{"FullRed", k601, kFull, 255, 0, 0, {76, 85, 255}},
                                           TColourRow{"FullGreen", k601, kFull, 0, 255, 0, {150, 44, 21}},
                                           TColourRow{"FullBlue", k601, kFull, 0, 0, 255, {29, 255, 107}},
                                           TColourRow{"FullOrange", k601, kFull, 255, 128, 0, {151, 43, 202}},
                                           TColourRow{"VideoWhite", k601, kVideo, 255, 255, 255, {235, 128, 128}},
                                           TColourRow{"VideoBlack", k601, kVideo, 0, 0, 0, {16, 128, 128}},
                                           TColourRow{"VideoGrey", k601, kVideo, 128, 128, 128, {126, 128, 128}},
                                           TColourRow{"VideoRed", k601, kVideo, 255, 0, 0, {81, 90, 240}},
                                           TColourRow{"VideoGreen", k601, kVideo, 0, 255, 0, {145, 54, 34}},
                                           TColourRow{"VideoBlue", k601, kVideo, 0, 0, 255, {41, 240, 110}},
                                           TColourRow{"Bt709FullRed", k709, kFull, 255, 0, 0, {54, 99, 255}},
                                           TColourRow{"Bt709VideoRed", k709, kVideo, 255, 0, 0, {63, 102, 240}},
                                           TColourRow{"Bt709VideoGreen", k709, kVideo, 0, 255, 0, {173, 42, 26}},
                                           TColourRow{"Bt709VideoBlue", k709, kVideo, 0, 0, 255, {32, 240, 118}},
                                           TColourRow{"Bt709VideoWhite", k709, kVideo, 255, 255, 255, {235, 128, 128}}),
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
