// Frames at the film's own size: the map scaled, and the route, end-cap, legend and lens
// drawn at the film's resolution, framing the part of the map the viewport's camera
// frames, centred on the same point.
#pragma once
#include "model/film_shape.h"
#include "model/progress.h"
#include "render/surfaces.h"

#include <QImage>
#include <cstdint>
#include <vector>

// Where the film's view lies on the map: its origin in map pixels (fractional where the
// scale makes it so), within the map wherever the map is large enough.
struct TFilmView {
  double originX = 0, originY = 0;
  double scale = 1;
};

// The view of a film of that shape whose camera is the viewport at (scrollX, scrollY).
TFilmView FilmViewAt(const TFilmShape& shape, int scrollX, int scrollY, int mapWidth, int mapHeight);

class TFilmComposer {
public:
  // Draws the frame at `progress` with the project's scroll as the camera into `frame`,
  // sized to the shape. Throws as RenderFrame does.
  void Render(const TProject& project, TSurfaces& surfaces, const TFilmShape& shape, TProgress progress);

  TSurface frame;

private:
  void DrawMap(const TSurface& map, const TFilmView& view);
  void ScaleMap(const QImage& from, const TFilmView& view, QImage& into);
  void DrawRoute(const TProject& project, const TFilmView& view, TProgress progress);
  void DrawLens(const TProject& project, TSurfaces& surfaces, const TFilmView& view, TProgress progress);

  // The scaled map, kept while the camera stays: a still camera then costs one copy a
  // frame. Never the whole map scaled: a large map at 4K's scale would not fit in memory.
  QImage background;
  TFilmView backgroundView, lastView{-1, -1, 0};
  bool backgroundKept = false;
  qint64 mapSource = 0;
  // Two map rows scaled across, the rows the film's current row lies between; the two map
  // pixels of each film column; each column's weight for each byte.
  std::vector<QRgb> upper, lower, left, right;
  std::vector<uint16_t> columnWeights;
  // Film columns and rows where each map column and row of the view starts.
  std::vector<int> columnStart, rowStart;
  // The lens picture at the film's scale, and its scratch surface.
  TSurface lens, lensScratch;
  qint64 lensSource = 0;
  double lensScale = 0;
};
