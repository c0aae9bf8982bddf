// The window's look over Qt's Fusion style, where Fusion reads badly at the original's
// sizes: compact page tabs, so four of them fit a narrow page control; scroll bar thumbs that stand out from their
// track, track bar ticks spaced so they read as ticks, and track bar channels inset from the control's ends, so that
// two track bars side by side read as two. A wheel turned over a drop-down list leaves it, as the original's did unless
// the list had the focus: passing over the frame-rate list would otherwise reset the key frames.
#pragma once
#include <QProxyStyle>

class TWindowStyle : public QProxyStyle {
  Q_OBJECT
public:
  TWindowStyle();

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
};
