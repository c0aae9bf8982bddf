#include "model/colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The system colour indices the program can meet, mapped onto the desktop palette.
QRgb SystemColour(uint32_t index) {
  const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
  switch (index) {
    case 1: return pal.color(QPalette::Window).rgb();  // desktop
    case 2:
    case 27: return pal.color(QPalette::Highlight).rgb();  // active caption (and gradient)
    case 5: return pal.color(QPalette::Base).rgb();        // window background
    case 8: return pal.color(QPalette::Text).rgb();        // window text
    case 15: return pal.color(QPalette::Button).rgb();     // button face
    case 18: return pal.color(QPalette::ButtonText).rgb();
    case 23: return pal.color(QPalette::ToolTipText).rgb();
    case 24: return pal.color(QPalette::ToolTipBase).rgb();  // tooltip background
    default: return pal.color(QPalette::Window).rgb();
  }
}

}  // namespace

QRgb ColorToRgb(TColor c) {
  if (IsSystemColour(c)) return SystemColour(c & 0x00FFFFFFu) | 0xFF000000u;
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
