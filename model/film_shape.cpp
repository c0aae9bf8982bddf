/*
 * Lists the preset film sizes and works out the scale at which a map fills a film of a given size.
 */
#include "model/film_shape.h"

#include <algorithm>

const std::vector<TFilmSizePreset>& FilmSizePresets() {
  static const std::vector<TFilmSizePreset> presets{
      {QStringLiteral("720x576"), kViewWidth, kViewHeight},
      {QStringLiteral("720p"), 1280, 720},
      {QStringLiteral("1080p"), 1920, 1080},
      {QStringLiteral("1440p"), 2560, 1440},
      {QStringLiteral("2160p"), 3840, 2160},
  };
  return presets;
}

double MinimumFilmScale(int width, int height, int mapWidth, int mapHeight) {
  // Without a map there is no minimum, and no division by zero.
  if (mapWidth <= 0 || mapHeight <= 0) return 0;
  return std::max(double(width) / mapWidth, double(height) / mapHeight);
}

TFilmShape FilmShapeFor(int width, int height, int mapWidth, int mapHeight) {
  TFilmShape shape;
  shape.width = width;
  shape.height = height;
  // 1920 x 1080 over an 800 x 600 map: the default is 1080 / 576 = 1.875, the minimum max(2.4,
  // 1.8), so the scale is 2.4.
  shape.scale = std::max(DefaultFilmScale(height), MinimumFilmScale(width, height, mapWidth, mapHeight));
  return shape;
}
