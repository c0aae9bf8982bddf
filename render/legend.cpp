#include "render/legend.h"

#include "model/errors.h"
#include "model/notation.h"

#include <algorithm>

namespace {

// The last two digits, "0" padded: 7 -> "07", 123 -> "23".
QString TwoDigits(uint32_t value) { return (QStringLiteral("00") + QString::number(value)).right(2); }

QString CountText(const TProject& project, int64_t count) {
  const QString number = QString::number(count);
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

QString LegendText(const TProject& project, int progress) {
  const int mode = project.LegendMode;
  if (mode < 0 || mode > 4) return QString();
  const int64_t count = int64_t(progress) * LegendMaximum(project.LegendMaximum) / 1000;
  if (mode == 0) return CountText(project, count);
  return ClockText(mode, uint32_t(count));
}

void DrawLegend(const TProject& project, TSurface& view, int progress) {
  const QString text = LegendText(project, progress);
  if (project.ShadowActive) {
    TFont shadow = project.LegendFont;
    shadow.colour = project.ShadowColour;
    view.TextOut(Place(int64_t(project.LegendX) + project.ShadowDX), Place(int64_t(project.LegendY) + project.ShadowDY),
                 text, shadow);
  }
  view.TextOut(Place(project.LegendX), Place(project.LegendY), text, project.LegendFont);
}
