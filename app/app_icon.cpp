#include "app/app_icon.h"

#include <QPainter>
#include <QPainterPath>

QImage DrawAppIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);

  // The map: three folded panels in pale green, with darker folds.
  const QPolygonF panels[3] = {
      QPolygonF({{4, 12}, {24, 6}, {24, 54}, {4, 60}}),
      QPolygonF({{24, 6}, {40, 12}, {40, 60}, {24, 54}}),
      QPolygonF({{40, 12}, {60, 6}, {60, 54}, {40, 60}}),
  };
  const QColor fills[3] = {QColor(0xD8, 0xEB, 0xC4), QColor(0xC4, 0xDD, 0xAE), QColor(0xD8, 0xEB, 0xC4)};
  p.setPen(QPen(QColor(0x5A, 0x7A, 0x48), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int i = 0; i < 3; ++i) {
    p.setBrush(fills[i]);
    p.drawPolygon(panels[i]);
  }
  // A lake and a contour line.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x8C, 0xC4, 0xE8));
  p.drawEllipse(QRectF(43, 38, 12, 8));
  p.setPen(QPen(QColor(0xA8, 0x8A, 0x5C), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(9, 38, 12, 9));

  // The route, from the top-left to the pen point.
  QPainterPath route(QPointF(9, 18));
  route.cubicTo(QPointF(22, 12), QPointF(18, 34), QPointF(31, 30));
  route.cubicTo(QPointF(42, 27), QPointF(36, 46), QPointF(47, 48));
  p.setPen(QPen(QColor(0xE0, 0x10, 0x10), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(route);

  // The pen at the route's head.
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.0));
  p.setBrush(QColor(0xF2, 0xB6, 0x30));
  p.drawPolygon(QPolygonF({{47, 48}, {51, 40}, {61, 50}, {55, 53}}));
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawPolygon(QPolygonF({{47, 48}, {49, 44}, {51, 49}}));
  p.end();
  return icon;
}
