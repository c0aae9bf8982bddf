// Route segments ("tronçons"): each trace adds one, numbered 0, 1, 2... in the order of
// the points; each point carries its own colour, so a segment can be recoloured.
#pragma once
#include "model/project.h"

#include <QStringList>
#include <optional>
#include <vector>

// The segment numbers in the order they start along the route: one entry each time a
// point's segment differs from the previous point's.
std::vector<int32_t> SegmentStarts(const TRouteStore& route);

// The items of the segment list: word, a space and the number, for each entry above.
QStringList SegmentItems(const TRouteStore& route, const QString& word);

// The colour of the first point of that segment; none when no point has it.
std::optional<TColor> SegmentColour(const TRouteStore& route, int segment);

// Gives every point of that segment the colour.
void RecolourSegment(TRouteStore& route, int segment, TColor colour);
