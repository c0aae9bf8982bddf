#include "app/window_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>
#include <climits>

namespace {

// Room beside a tab's caption, both sides together (Fusion's is 24).
constexpr int kTabSpace = 10;

// Fusion's channel runs to the control's ends; the original's stopped short of them.
constexpr int kChannelInset = 5;

// A tick per step over a long range draws a solid bar: ticks are kept this far apart.
constexpr int kMinTickGap = 3;

// The steps between two drawn ticks over `pixels` of travel: 1, 2, 5, 10, 20, 50... steps,
// the fewest that leave kMinTickGap pixels from one tick to the next.
int ReadableTickInterval(int minimum, int maximum, int pixels) {
  const qint64 span = qint64(maximum) - minimum;
  if (span <= 0 || pixels <= 0) return 1;
  for (qint64 decade = 1;; decade *= 10)
    for (qint64 step : {decade, 2 * decade, 5 * decade})
      if (step >= span || step * pixels >= kMinTickGap * span) return int(std::min<qint64>(step, INT_MAX));
}

}  // namespace

TWindowStyle::TWindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TWindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
  if (control == CC_Slider) {
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
      QStyleOptionSlider spaced(*slider);
      const int length = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
      const int travel = length - proxy()->pixelMetric(PM_SliderLength, slider, widget);
      spaced.tickInterval = std::max(slider->tickInterval,
                                     ReadableTickInterval(slider->minimum, slider->maximum, travel));
      QProxyStyle::drawComplexControl(control, &spaced, painter, widget);
      return;
    }
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control != CC_ScrollBar || !(option->subControls & SC_ScrollBarSlider)) return;
  // Fusion's thumb is nearly the colour of its track: draw it as a raised grey block.
  const QRect thumb = proxy()->subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(1, 1, -1, -1);
  if (thumb.isEmpty()) return;
  const QPalette& pal = option->palette;
  const bool pressed = (option->activeSubControls & SC_ScrollBarSlider) && (option->state & State_Sunken);
  painter->save();
  painter->fillRect(thumb, pressed ? pal.color(QPalette::Dark) : pal.color(QPalette::Mid));
  painter->setPen(pal.color(QPalette::Shadow));
  painter->drawRect(thumb.adjusted(0, 0, -1, -1));
  painter->setPen(pal.color(QPalette::Light));
  painter->drawLine(thumb.left() + 1, thumb.top() + 1, thumb.right() - 1, thumb.top() + 1);
  painter->drawLine(thumb.left() + 1, thumb.top() + 1, thumb.left() + 1, thumb.bottom() - 1);
  painter->restore();
}

int TWindowStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
  if (hint == SH_ComboBox_AllowWheelScrolling) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int TWindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_TabBarTabHSpace) return kTabSpace;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect TWindowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const {
  QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
  if (control != CC_Slider || sub != SC_SliderGroove) return r;
  const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (!slider) return r;
  return slider->orientation == Qt::Horizontal ? r.adjusted(kChannelInset, 0, -kChannelInset, 0)
                                               : r.adjusted(0, kChannelInset, 0, -kChannelInset);
}
