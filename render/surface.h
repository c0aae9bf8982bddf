// Drawing surfaces: a pixel store over QImage (32-bit RGB) with the operations
// the composer, the tracer and the magnifier rely on. Reads are exact; reads
// outside the surface give clNone, writes outside it do nothing.
#pragma once
#include "model/colour.h"
#include "model/project.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

// Right and bottom exclusive; empty when right <= left or bottom <= top.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The sans families that stand in, in this order, for a font this machine does not have
// ("MS Sans Serif" is never on Linux); the window uses the same ones.
const QStringList& StandInFamilies();

// The font text is drawn with: the family or its stand-in, the height in the toolkit's
// convention (negative: the character height in pixels; positive: the whole cell), the
// style, crisp. The colour is the caller's to apply.
QFont ToQFont(const TFont& font);

class TSurface {
public:
  TSurface() = default;
  TSurface(int width, int height);

  // Reads a picture (ReadPictureFile); throws EFileError naming the file. On failure the
  // surface is unchanged.
  void LoadFromFile(const QString& path);

  int Width() const { return image.width(); }
  int Height() const { return image.height(); }
  // A resized surface is black; the same size keeps the content.
  void SetSize(int width, int height);

  void Fill(TColor colour);
  // Scales src of source into dest; nothing when either rectangle is empty. The source
  // rectangle is not clipped to the source: what lies outside it reads as black.
  void StretchDraw(const TRect& dest, const TRect& src, const TSurface& source);
  // Copies src of source to (x, y), clipped to both surfaces; with transparent, source
  // pixels equal to source.TransparentColor are skipped (none when it is clNone).
  void Draw(int x, int y, const TRect& src, const TSurface& source, bool transparent);

  TColor Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return clNone;
    return RgbToColor(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
  }
  void SetPixel(int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ColorToRgb(colour);
  }
  // Writes text with its top-left corner at (x, y), crisp (no antialiasing), transparent background.
  void TextOut(int x, int y, const QString& text, const TFont& font);

  // Presents the surface: hands it to whoever shows it (the viewport widget).
  void Flip() {
    if (presenter) presenter(*this);
  }
  void SetPresenter(std::function<void(const TSurface&)> p) { presenter = std::move(p); }

  TColor TransparentColor = clBlack;

  const QImage& Image() const { return image; }
  QImage& Image() { return image; }

private:
  QImage image;  // Format_RGB32
  std::function<void(const TSurface&)> presenter;
};
