// The legend counter: a line of text that counts up with the route (a distance, a
// free label with a number, or a stopwatch), drawn with an optional drop shadow.
#pragma once
#include "model/progress.h"
#include "model/project.h"
#include "render/surface.h"

#include <cstdint>

// The legend maximum as the counter's value at progress 1000. Throws EConvertError
// ("'<text>' n'est pas une valeur entière correcte") when the text is no integer or too
// large to convert.
int LegendMaximum(const QString& text);
// True when LegendMaximum(text) converts.
bool LegendMaximumCounts(const QString& text);

// The text at `progress`: mode 0 counts progress x maximum, rounded towards zero, with the
// unit's prefix; modes 1 to 4 show that count of hundredths as "SS:CC", "MM:SS:CC",
// "HH:MM" or "HH:MM:SS"; no mode gives an empty text. The product is formed in 64 bits.
QString LegendText(const TProject& project, TProgress progress);

// Draws the text at the legend position in the legend font, crisp and on a transparent
// background, after its shadow when the shadow is on.
void DrawLegend(const TProject& project, TSurface& view, TProgress progress);
// The same on a film `scale` times the viewport's resolution whose 720-pixel-wide area
// (times the scale) starts at `left`: font, position and shadow offset scaled.
void DrawLegend(const TProject& project, TSurface& view, TProgress progress, double scale, int left);
