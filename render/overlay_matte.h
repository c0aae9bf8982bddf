// The transparent overlay of a frame (route, end-cap, legend and no map), taken from the
// same frame composed over a black and over a white map: alpha where the two differ, and
// colours that survive the chroma subsampling of a transparent film.
#pragma once
#include <QImage>
#include <cstdint>
#include <vector>

class TOverlayMatte {
public:
  // How far the colour of what shows is carried into the transparent pixels around it.
  // VP9's 4:2:0 chroma mixes 2 x 2 pixels, and its encoder a few more on the way.
  static constexpr int kBleed = 4;

  // onBlack and onWhite: Format_RGB32 of one size. A pixel of colour c and alpha a shows
  // a·c over black and a·c + (1 - a)·255 over white, so a = 1 - (white - black) / 255 (the
  // largest difference of the three channels) and c = black / a, clamped; below 1/255 it
  // is transparent. Transparent pixels within kBleed of one that shows carry the nearer's
  // colour (alpha still 0), those beyond are transparent black. The overlay is
  // Format_ARGB32 (not premultiplied) of the same size, held until the next call. Throws
  // std::bad_alloc when the memory for it is lacking.
  const QImage& Matte(const QImage& onBlack, const QImage& onWhite);

private:
  void BleedAcross(int y);
  void BleedDown();
  void BleedUp();
  bool NearShown(int y) const { return nearShown[size_t(y)] != 0; }

  QImage overlay;
  // Per pixel: 0 shown (alpha above 0), 1 to kBleed coloured from that far along its row,
  // kDown + d from d rows away, kNone transparent black.
  std::vector<uint8_t> reach;
  std::vector<uint8_t> rowShown, nearShown;  // per row: it shows something; one within kBleed does
  std::vector<int> sourceRow;                // per column, while bleeding down or up
  std::vector<QRgb> sourceColour;
};
