// The magnifier: a picture of a lens that travels with the head of the route along the
// smoothed path and shows, inside its glass, the head's surroundings enlarged.
// The picture's pixel (1, 1) marks what lies outside the lens, its centre pixel the
// glass; every other pixel is the rim, drawn as it is.
#pragma once
#include "model/progress.h"
#include "model/project.h"
#include "render/surfaces.h"

#include <cstdint>
#include <optional>

struct TMapPoint {
  int32_t x, y;
  bool operator==(const TMapPoint&) const = default;
};

// Loads a magnifier picture into `loupe` and gives `tempo` its size (black when that
// size is new). Throws EFileError; both surfaces then stay as they were.
void LoadMagnifierPicture(TSurfaces& surfaces, const QString& path);

// Where the lens stands at `progress`, in map coordinates: the smoothed point of the
// last route point the composer draws, or the point itself on a one-point route (which
// has no smoothed path). None on an empty route.
std::optional<TMapPoint> MagnifierHead(const TProject& project, TProgress progress);

// The viewport rectangle enlarged into the glass: the picture's size less the zoom,
// centred on the head, its bottom cut at the viewport's bottom edge. The other edges are
// not limited: the part inside the viewport is enlarged at the same scale and place as
// ever, and what lies beyond reads black. While the head is in the viewport that part
// lands where the lens itself is beyond the viewport; with the head off the viewport it
// shows in the glass as black, which a lens drawn on black lets the frame through.
TRect MagnifierSource(int width, int height, int zoom, TMapPoint head, int scrollX, int scrollY);

// The same for a view of any height, the head at (headX, headY) in the view.
TRect LensSource(int width, int height, int zoom, int64_t headX, int64_t headY, int viewHeight);

// Draws the lens on `fond` for the frame at `progress` drawn at (scrollX, scrollY):
// the source enlarged into `tempo`, the picture over it except where its glass colour
// is, then `tempo` onto `fond` except where the picture's outside colour is. An empty
// source enlarges nothing new: the glass shows what `tempo` held. Does not present `fond`.
void DrawMagnifier(const TProject& project, TSurfaces& surfaces, TProgress progress, int scrollX, int scrollY);

// The lens on any view: `loupe` the picture at the view's resolution, `tempo` a surface of
// its size, the head at (headX, headY) in the view, the zoom in the view's pixels.
void DrawLens(TSurface& loupe, TSurface& tempo, TSurface& view, int zoom, int64_t headX, int64_t headY);
