// The window's font. Linux has no "MS Sans Serif"; its stand-in is wider at the same
// character height, so the memos' lines, written to fit the original, would wrap.
#include "app/form1.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Narrower than this a stand-in reads badly; a smaller size is taken instead.
constexpr int kNarrowestStretch = 85;

bool EveryMemoLineFits(const QList<TMemo*>& memos, const QFont& font) {
  const QFontMetricsF metrics(font);
  for (const TMemo* memo : memos)
    for (const QString& line : memo->toPlainText().split('\n'))
      // Trailing blanks hang past the end of a line without wrapping it.
      if (metrics.horizontalAdvance(line.trimmed()) > memo->TextWidth()) return false;
  return true;
}

QFont FontThatFits(const QList<TMemo*>& memos, QFont font) {
  for (int pixels = font.pixelSize(); pixels > 6; --pixels) {
    font.setPixelSize(pixels);
    for (int stretch = 100; stretch >= kNarrowestStretch; --stretch) {
      font.setStretch(stretch);
      if (EveryMemoLineFits(memos, font)) return font;
    }
  }
  return font;
}

}  // namespace

void TForm1::FitFontToMemos() {
  // The window's controls only: text drawn into the film takes its fonts' unset
  // attributes from the application's font, and keeps its own width.
  setFont(FontThatFits(findChildren<TMemo*>(), font()));
  SizeLabelsToText();
  FitTabCaptions();
}

void TForm1::FitTabCaptions() {
  for (QTabWidget* pages : findChildren<QTabWidget*>()) {
    QTabBar* bar = pages->tabBar();
    QFont caption = font();
    bar->setFont(caption);
    for (int pixels = caption.pixelSize(); pixels > 6 && bar->sizeHint().width() > pages->width(); --pixels) {
      caption.setPixelSize(pixels);
      for (int stretch = 100; stretch >= kNarrowestStretch; --stretch) {
        caption.setStretch(stretch);
        bar->setFont(caption);
        if (bar->sizeHint().width() <= pages->width()) break;
      }
    }
  }
}

void TForm1::SizeLabelsToText() {
  for (QLabel* label : findChildren<QLabel*>())
    if (label->property(kAutoSize).toBool()) label->adjustSize();
}
