// A map as a scanner or a phone hands it over: a route drawn anti-aliased, a road of
// another hue beside it, saved as JPEG. No pixel of the route keeps its exact colour.
#pragma once
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>

struct TLossyMap {
  int routeWidth = 4;
  int quality = 75;
  // A road of this colour beside the route near its start (none when invalid), the gap
  // between their edges in pixels.
  QColor road = QColor(40, 90, 210);
  int roadGap = 8;
  int roadWidth = 5;
};

// The route: from its start, right, a bend down, and on to its end.
inline QPoint RouteStart() { return {60, 200}; }
inline QPoint RouteEnd() { return {660, 420}; }
inline const QColor& RouteColour() {
  static const QColor colour(205, 30, 35);
  return colour;
}

// The first stretch climbs gently: along a level line JPEG's blocks would repeat rows.
inline QPointF FirstStretchEnd() { return {360, 215}; }

inline QPainterPath RoutePath() {
  QPainterPath path(RouteStart());
  path.lineTo(FirstStretchEnd());
  path.cubicTo(460, 200, 480, 420, 560, 420);
  path.lineTo(RouteEnd());
  return path;
}

// The road runs along the route's first stretch, on its lower side.
inline QLineF RoadLine(const TLossyMap& m) {
  const QLineF stretch(RouteStart(), QPointF(330, RouteStart().y() + 13.5));
  const QLineF normal = stretch.normalVector().unitVector();
  const double offset = m.routeWidth / 2.0 + m.roadGap + m.roadWidth / 2.0;
  const QPointF shift = (normal.p1() - normal.p2()) * offset;  // downwards
  return stretch.translated(shift.y() > 0 ? shift : -shift);
}

inline QImage DrawLossyMap(const TLossyMap& m) {
  QImage map(800, 600, QImage::Format_RGB32);
  // Paper with a grain, as a scan has.
  unsigned seed = 12345;
  for (int y = 0; y < map.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < map.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = int((seed >> 16) % 13) - 6;
      row[x] = qRgb(244 + grain, 240 + grain, 230 + grain);
    }
  }
  QPainter painter(&map);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  if (m.road.isValid()) {
    painter.setPen(QPen(m.road, m.roadWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(RoadLine(m));
  }
  painter.setPen(QPen(RouteColour(), m.routeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(RoutePath());
  painter.end();
  return map;
}

inline bool SaveLossyMap(const TLossyMap& m, const QString& path) {
  return DrawLossyMap(m).save(path, "JPEG", m.quality);
}

// Where the click lands: on the route's first stretch, above the road.
inline QPoint RouteClick() { return {120, RouteStart().y() + 3}; }
