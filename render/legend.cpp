#include "render/legend.h"

#include "model/errors.h"
#include "model/notation.h"

#include <algorithm>
#include <cmath>

namespace {

// The last two digits, "0" padded: 7 -> "07", 123 -> "23".
QString TwoDigits(uint32_t value) { return (QStringLiteral("00") + QString::number(value)).right(2); }

QString CountText(const TProject& project, int64_t count) {
  QString number = QString::number(count);  // not const: "case 0" moves it out
  switch (project.LegendUnit) {
    case 0: return number;
    case 1: return QStringLiteral("Kms: ") + number;
    case 2: return QStringLiteral("Miles: ") + number;
    case 3: return project.LegendLabel + ' ' + number;
    default: return QString();
  }
}

// A count of hundredths of a second, as a clock of the given mode.
QString ClockText(int mode, uint32_t hundredths) {
  const QString cc = TwoDigits(hundredths % 100), ss = TwoDigits((hundredths / 100) % 60);
  const QString mm = TwoDigits((hundredths / 6000) % 60), hh = TwoDigits((hundredths / 360000) % 60);
  switch (mode) {
    case 1: return ss + ':' + cc;
    case 2: return mm + ':' + ss + ':' + cc;
    case 3: return hh + ':' + mm;
    case 4: return hh + ':' + mm + ':' + ss;
    default: return QString();
  }
}

// A text position far beyond the viewport draws nothing; clamped so no sum overflows.
int Place(int64_t position) { return int(std::clamp<int64_t>(position, -(1 << 20), 1 << 20)); }

}  // namespace

int LegendMaximum(const QString& text) { return StrToInt(text); }

bool LegendMaximumCounts(const QString& text) {
  try {
    LegendMaximum(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

QString LegendText(const TProject& project, TProgress progress) {
  const int mode = project.LegendMode;
  if (mode < 0 || mode > 4) return QString();
  const int64_t count = progress.Of(LegendMaximum(project.LegendMaximum));
  if (mode == 0) return CountText(project, count);
  return ClockText(mode, uint32_t(count));
}

void DrawLegend(const TProject& project, TSurface& view, TProgress progress) {
  DrawLegend(project, view, progress, 1.0, 0);
}

void DrawLegend(const TProject& project, TSurface& view, TProgress progress, double scale, int left) {
  const QString text = LegendText(project, progress);
  const auto scaled = [scale](int64_t v) { return int64_t(std::llround(double(v) * scale)); };
  TFont font = project.LegendFont;
  // A height of 0 is the toolkit's default size, which has no scaled form; any other
  // keeps at least a pixel.
  if (font.height != 0) {
    const int height = int(std::clamp<int64_t>(scaled(font.height), -(1 << 16), 1 << 16));
    font.height = height != 0 ? height : (font.height < 0 ? -1 : 1);
  }
  const int64_t x = left + scaled(project.LegendX), y = scaled(project.LegendY);
  if (project.ShadowActive) {
    TFont shadow = font;
    shadow.colour = project.ShadowColour;
    view.TextOut(Place(x + scaled(project.ShadowDX)), Place(y + scaled(project.ShadowDY)), text, shadow);
  }
  view.TextOut(Place(x), Place(y), text, font);
}
