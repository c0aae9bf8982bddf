#include "render/view_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool TViewStore::Holds(const TSurface& view) const {
  // Another handle on the picture would see the strips drawn for a later scroll; a picture
  // replaced or resized by someone else is no longer over the store.
  return surface == &view && pixels && view.Image().isDetached() &&
         view.Image().constBits() == reinterpret_cast<const uchar*>(pixels.get() + size_t(top) * stride + left);
}

bool TViewStore::Shift(TSurface& view, int dx, int dy) {
  if (std::abs(qint64(dx)) >= view.Width() || std::abs(qint64(dy)) >= view.Height()) return false;
  const qint64 toLeft = qint64(left) + dx, toTop = qint64(top) + dy;
  const bool fits = toLeft >= 0 && toTop >= 0 && toLeft + view.Width() <= width && toTop + view.Height() <= height;
  const bool kept = Holds(view) && fits;
  // Centred anew, a move smaller than the viewport fits.
  if (!Holds(view)) Attach(view);
  else if (!fits) Recentre();
  ShowAt(left + dx, top + dy);
  return kept;
}

void TViewStore::Attach(TSurface& view) {
  const QImage picture = view.Image();
  surface = &view;
  // A viewport of room on each side: a 10-pixel step crosses it in dozens of scrolls, and
  // the store's middle leaves room for any move smaller than the viewport.
  width = stride = picture.width() * 3;
  height = picture.height() * 3;
  left = picture.width();
  top = picture.height();
  // Left unset: only the picture's part of the store is ever read.
  pixels = TPixels(new QRgb[size_t(stride) * size_t(height)]);
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(pixels.get() + size_t(top + y) * stride + left, picture.constScanLine(y),
                size_t(picture.width()) * sizeof(QRgb));
  ShowAt(left, top);
}

void TViewStore::Recentre() {
  const int w = surface->Width(), h = surface->Height();
  const size_t rowBytes = size_t(w) * sizeof(QRgb);
  const auto at = [this](int x, int y) { return pixels.get() + size_t(y) * stride + x; };
  // In the store itself, row by row in the order that reads each row before it is overwritten.
  if (h <= top) {
    for (int y = 0; y < h; ++y) std::memmove(at(w, h + y), at(left, top + y), rowBytes);
  } else {
    for (int y = h - 1; y >= 0; --y) std::memmove(at(w, h + y), at(left, top + y), rowBytes);
  }
  left = w;
  top = h;
}

void TViewStore::ShowAt(int x, int y) {
  left = x;
  top = y;
  surface->Image() = Over({0, 0, surface->Width(), surface->Height()});
}

QImage TViewStore::Over(const TRect& area) {
  auto* keep = new TPixels(pixels);
  return QImage(
      reinterpret_cast<uchar*>(pixels.get() + size_t(top + area.top) * stride + (left + area.left)), area.Width(),
      area.Height(), qsizetype(stride) * qsizetype(sizeof(QRgb)), QImage::Format_RGB32,
      [](void* p) { delete static_cast<TPixels*>(p); }, keep);
}

void TViewStore::Release() {
  if (surface && Holds(*surface)) surface->Image() = surface->Image().copy();
  surface = nullptr;
  pixels.reset();
}
