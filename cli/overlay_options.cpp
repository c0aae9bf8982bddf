#include "cli/overlay_options.h"

#include "cli/option_values.h"
#include "cli/render_options.h"
#include "cli/texts.h"
#include "model/native_path.h"
#include "render/legend.h"
#include "session/film_session.h"
#include "session/film_settings.h"

#include <QRegularExpression>
#include <limits>

namespace {

const QString kNone = QStringLiteral("none");

// The stopwatch's forms, in the order of the window's list after the count. Dots, not the
// window's colons: "stopwatch=mm:ss:cc" would read as more fields than it is.
const QStringList& StopwatchForms() {
  static const QStringList forms{QStringLiteral("ss.cc"), QStringLiteral("mm.ss.cc"), QStringLiteral("hh.mm"),
                                 QStringLiteral("hh.mm.ss")};
  return forms;
}

TLegendChoice Legend(const QString& text) {
  const QString lower = text.toLower();
  TLegendChoice legend;
  if (lower == kNone) {
    legend.on = false;
    return legend;
  }
  if (lower == QLatin1String("count")) return legend;
  const QStringList units{QStringLiteral("km"), QStringLiteral("miles")};
  if (units.contains(lower)) {
    legend.unit = int(units.indexOf(lower)) + 1;
    return legend;
  }
  if (lower.startsWith(QLatin1String("label="))) {
    legend.unit = 3;
    legend.label = text.mid(6);
    return legend;
  }
  if (lower.startsWith(QLatin1String("stopwatch="))) {
    const qsizetype form = StopwatchForms().indexOf(lower.mid(10));
    legend.mode = int(form) + 1;
    if (form >= 0) return legend;
  }
  UsageError(400,
             QStringLiteral("--legend %1 : count, km, miles, label=TEXTE, stopwatch=ss.cc, mm.ss.cc, hh.mm, "
                            "hh.mm.ss ou none est attendu"),
             {text});
}

// As the window's field keeps it: digits, few enough to count with.
QString LegendMaximumValue(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (!digits.match(text).hasMatch() || !LegendMaximumCounts(text))
    UsageError(401, QStringLiteral("--legend-max %1 : un entier de 0 à %2 est attendu"),
               {text, QString::number(std::numeric_limits<int>::max())});
  return text;
}

// "NAME,SIZE", then any of bold, italic, underline, strikeout and a colour RRGGBB; SIZE is
// the letters' height in the viewport's pixels, as the font dialog gives it.
TLegendFontChoice LegendFont(const QString& option, const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() < 2 || parts[0].trimmed().isEmpty())
    UsageError(402, QStringLiteral("%1 %2 : NOM,TAILLE[,bold][,italic][,underline][,strikeout][,RRGGBB] est attendu"),
               {option, text});
  TLegendFontChoice choice;
  TFont& font = choice.font;
  font.name = parts[0].trimmed();
  font.height = -IntegerValue(option, parts[1].trimmed(), 1, kViewHeight);
  const std::pair<const char*, TFontStyle> styles[] = {{"bold", fsBold},
                                                       {"italic", fsItalic},
                                                       {"underline", fsUnderline},
                                                       {"strikeout", fsStrikeOut}};
  for (qsizetype i = 2; i < parts.size(); ++i) {
    const QString part = parts[i].trimmed().toLower();
    bool known = false;
    for (const auto& [name, style] : styles)
      if (part == QLatin1String(name)) {
        font.style |= style;
        known = true;
      }
    if (!known) choice.colour = ColourValue(option, parts[i].trimmed());
  }
  return choice;
}

// The value's comma-separated fields, exactly `count` of them.
QStringList Fields(const QString& option, const QString& text, qsizetype count, int form, const QString& french) {
  const QStringList parts = text.split(',');
  if (parts.size() != count) UsageError(form, french, {option, text});
  return parts;
}

// "FILE,ZOOM,SMOOTHING": the numbers from the right, so that a file's name may hold commas.
TLensChoice Lens(const QString& option, const QString& text) {
  TLensChoice lens;
  if (text.toLower() == kNone) {
    lens.on = false;
    return lens;
  }
  const qsizetype second = text.lastIndexOf(','), first = second > 0 ? text.lastIndexOf(',', second - 1) : -1;
  if (first <= 0) UsageError(403, QStringLiteral("%1 %2 : FICHIER,ZOOM,ADOUCISSEMENT est attendu"), {option, text});
  lens.file = text.left(first);
  // The zoom's range is the picture's width, known once it is read.
  lens.zoom = IntegerValue(option, text.mid(first + 1, second - first - 1), 0, 65535);
  lens.smoothing = SettingValue(option, text.mid(second + 1), "lens.smoothing");
  return lens;
}

[[noreturn]] void InputError(const QString& message) { throw ERenderError(kExitInput, message); }

// A picture the options name is there; whether it reads is the session's to say.
void RequirePicture(const QString& path) {
  if (!IsRegularFile(path)) InputError(Text(404, QStringLiteral("%1 : image introuvable"), {path}));
}

}  // namespace

bool ParseOverlayOption(const QString& a, const std::function<QString()>& value, TOverlayOptions& o) {
  if (a == QLatin1String("--legend")) {
    o.legend = Legend(value());
  } else if (a == QLatin1String("--legend-max")) {
    o.legendMaximum = LegendMaximumValue(value());
  } else if (a == QLatin1String("--legend-at")) {
    o.legendAt = PointValue(a, value(), FilmSetting("legend.x").high, FilmSetting("legend.y").high);
  } else if (a == QLatin1String("--legend-font")) {
    o.legendFont = LegendFont(a, value());
  } else if (a == QLatin1String("--shadow")) {
    const QString text = value();
    if (text.toLower() == kNone) {
      o.shadow.emplace().on = false;
    } else {
      const QStringList f = Fields(a, text, 3, 405, QStringLiteral("%1 %2 : RRGGBB,DX,DY est attendu"));
      o.shadow = TShadowChoice{true, ColourValue(a, f[0]), SettingValue(a, f[1], "shadow.dx"),
                               SettingValue(a, f[2], "shadow.dy")};
    }
  } else if (a == QLatin1String("--end-cap")) {
    const QString text = value();
    if (text.toLower() == kNone) {
      o.endCap.emplace().on = false;
    } else {
      const QStringList f = Fields(a, text, 2, 406, QStringLiteral("%1 %2 : RRGGBB,N est attendu"));
      o.endCap = TEndCapChoice{true, ColourValue(a, f[0]), SettingValue(a, f[1], "endcap.length")};
    }
  } else if (a == QLatin1String("--lens")) {
    o.lens = Lens(a, value());
  } else if (a == QLatin1String("--display")) {
    const QString text = value();
    o.display = text.toLower() == kNone ? QString() : text;
  } else {
    return false;
  }
  return true;
}

void ApplyOverlayOptions(const TOverlayOptions& o, TFilmSession& session) {
  const TProject& project = session.Project();
  if (o.legend) {
    session.Change("legend.on", o.legend->on);
    if (o.legend->on) {
      session.Change("legend.mode", o.legend->mode);
      // The unit plays no part in a stopwatch; the file's stays.
      if (o.legend->mode == 0) session.Change("legend.unit", o.legend->unit);
      if (o.legend->unit == 3) session.Change("legend.label", o.legend->label);
    }
  }
  if (o.legendMaximum) session.Change("legend.maximum", *o.legendMaximum);
  if (o.legendAt) {
    session.Change("legend.x", o.legendAt->x());
    session.Change("legend.y", o.legendAt->y());
  }
  // As the window's font dialog sets it: the counter font the file keeps, and the legend's;
  // the colour dialog that follows it keeps the colour unless one is chosen.
  if (o.legendFont) {
    TFont font = o.legendFont->font;
    font.colour = o.legendFont->colour.value_or(project.CounterFont.colour);
    session.SetLegendFont(font);
  }
  if (o.shadow) {
    session.Change("shadow.on", o.shadow->on);
    if (o.shadow->on) {
      session.Change("shadow.colour", o.shadow->colour);
      session.Change("shadow.dx", o.shadow->dx);
      session.Change("shadow.dy", o.shadow->dy);
    }
  }
  if (o.endCap) {
    session.Change("endcap.on", o.endCap->on);
    if (o.endCap->on) {
      session.Change("endcap.colour", o.endCap->colour);
      session.Change("endcap.length", QString::number(o.endCap->length));
    }
  }
  if (o.lens) {
    if (o.lens->on) {
      RequirePicture(o.lens->file);
      session.LoadMagnifier(o.lens->file);
      if (o.lens->zoom > session.ZoomMaximum())
        UsageError(407, QStringLiteral("--lens %1 : un zoom de 0 à %2, la largeur de l'image de la loupe, est attendu"),
                   {QString::number(o.lens->zoom), QString::number(session.ZoomMaximum())});
      session.Change("lens.zoom", o.lens->zoom);
      session.SetSmoothing(o.lens->smoothing);
    }
    session.Change("lens.on", o.lens->on);
  }
  if (o.display) {
    if (o.display->isEmpty()) {
      session.Change("display.picture", QString());  // none, in the film and in a file saved with it
      session.ShowDisplayPicture(false);
    } else {
      RequirePicture(*o.display);
      if (!session.LoadDisplayPicture(*o.display)) InputError(DisplaySizeNotice(*o.display).Line(project.Texts));
    }
  }
}
