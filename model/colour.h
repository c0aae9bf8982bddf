// Colour values as the project stores them: 0x00BBGGRR, or 0xFF000000 plus a
// system colour's index, resolved to RGB only when something is drawn.
#pragma once
#include <QRgb>
#include <cstdint>

using TColor = uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clSystemFlag = 0xFF000000;
constexpr TColor clWindow = 0xFF000005;  // the window background
constexpr TColor clNone = 0x1FFFFFFF;    // what a read outside a surface gives; equals no colour

constexpr bool IsSystemColour(TColor c) { return (c & 0xFF000000u) == clSystemFlag; }

// 0x00BBGGRR -> QRgb (opaque). System colours are resolved through the desktop palette.
QRgb ColorToRgb(TColor c);
// QRgb -> 0x00BBGGRR, alpha dropped.
constexpr TColor RgbToColor(QRgb rgb) {
  return (qRed(rgb) & 0xFFu) | ((qGreen(rgb) & 0xFFu) << 8) | ((qBlue(rgb) & 0xFFu) << 16);
}

// Whether two colours differ by at most `tolerance` in each of red, green and blue. A
// system colour or clNone is within any tolerance of itself alone.
constexpr bool ColoursWithin(TColor a, TColor b, int tolerance) {
  if (((a | b) & 0xFF000000u) != 0) return a == b;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFFu) - int((b >> shift) & 0xFFu);
    if (d > tolerance || -d > tolerance) return false;
  }
  return true;
}
