// The overlays on vialu-render's command line: what the window's "Options" pages set (the
// legend, its font and shadow, the end-cap, the lens, the display picture), over what the
// parameter file says.
#pragma once
#include "model/project.h"

#include <QString>
#include <functional>
#include <optional>

class TFilmSession;

struct TLegendChoice {
  bool on = true;  // "none": the legend off
  int mode = 0;    // the window's list: 0 the count, 1 to 4 the stopwatch's forms
  int unit = 0;    // with the count: 0 none, 1 km, 2 miles, 3 the label
  QString label;
};

struct TLegendFontChoice {
  TFont font;  // its colour is the one the project has unless told
  std::optional<TColor> colour;
};

struct TShadowChoice {
  bool on = true;
  TColor colour = 0;
  int dx = 0, dy = 0;
};

struct TEndCapChoice {
  bool on = true;
  TColor colour = 0;
  int length = 0;
};

struct TLensChoice {
  bool on = true;
  QString file;
  int zoom = 0, smoothing = kMinSmoothing;
};

struct TOverlayOptions {
  std::optional<TLegendChoice> legend;
  std::optional<QString> legendMaximum;  // digits
  std::optional<QPoint> legendAt;
  std::optional<TLegendFontChoice> legendFont;
  std::optional<TShadowChoice> shadow;
  std::optional<TEndCapChoice> endCap;
  std::optional<TLensChoice> lens;
  std::optional<QString> display;  // empty: the display picture off
};

// Takes `option` when it is one of the overlays', reading its value with `value`; false
// for any other option. Throws ERenderError(kExitUsage) for a value out of its form or range.
bool ParseOverlayOption(const QString& option, const std::function<QString()>& value, TOverlayOptions& overlays);

// Sets the session's overlays as the window's controls would, loading the pictures named.
// Throws ERenderError: kExitInput for a picture that is missing or does not fit, kExitUsage
// for a zoom beyond the lens picture's width; the session's EFileError for one that does not read.
void ApplyOverlayOptions(const TOverlayOptions& overlays, TFilmSession& session);
