#include "render/film_composer.h"

#include "render/composer.h"

void TFilmComposer::Render(const TProject& project, TSurfaces& surfaces, const TFilmShape& shape, int progress) {
  RenderFrame(project, surfaces, progress);
  frame.Image() = surfaces.fond.Image().scaled(shape.width, shape.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
