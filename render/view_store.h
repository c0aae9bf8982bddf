// Scrolling a viewport surface without moving its pixels: while attached, the surface's
// picture is a window onto a larger store, and a scroll moves the window. Only the strips
// a scroll uncovers are left to draw; a window reaching the store's edge starts a new
// store around the picture, one copy every few dozen scroll steps.
#pragma once
#include "render/surface.h"

#include <memory>

class TViewStore {
public:
  TViewStore() = default;
  TViewStore(const TViewStore&) = delete;
  TViewStore& operator=(const TViewStore&) = delete;
  ~TViewStore() { Release(); }

  // Moves the picture of `view` by (-dx, -dy), as a view scrolled by (dx, dy) shows it:
  // what stays in view keeps its pixels, the strips uncovered hold stale ones for the
  // caller to draw. True when the rest of the store kept its pixels as well; after a
  // move of the viewport's size or more, nothing moved and the caller draws it all.
  bool Shift(TSurface& view, int dx, int dy);
  // The store around the picture, in the picture's coordinates.
  TRect Extent() const { return {-left, -top, width - left, height - top}; }
  // A picture over `area` of Extent(), in the picture's coordinates, to draw ahead into.
  QImage Over(const TRect& area);
  // Gives the surface a picture of its own again, the same pixels.
  void Release();

private:
  using TPixels = std::shared_ptr<QRgb[]>;
  bool Holds(const TSurface& view) const;
  void Attach(TSurface& view);
  // Moves the picture's pixels to the store's middle; the picture is made anew after.
  void Recentre();
  void ShowAt(int left, int top);

  TSurface* surface = nullptr;
  TPixels pixels;                         // shared with every picture made over it, so none outlives its memory
  int width = 0, height = 0, stride = 0;  // the store's, in pixels
  int left = 0, top = 0;                  // the picture's origin in the store
};
