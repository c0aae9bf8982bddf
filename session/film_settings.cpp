/*
 * Ties the project's fields to their settings in one table, so that the parameter file, options,
 * controls and named undo steps can work from the same rows. Callers take a row by name or walk
 * the table, then read and write its field through the row's get and set. Set only stores:
 * bringing a number within range (WithinRange) and running the row's moves hook are separate
 * steps, and the hook comes after set because it works on what the project then holds.
 * SettingFileText turns a row's current value into the bytes a file keeps, choosing the form by
 * the row's kind. The table is shared and constant; the state lives in the TProject passed in.
 */
#include "session/film_settings.h"

#include "model/textfile.h"
#include "timeline/duration.h"
#include "timeline/keyframes.h"
#include "trace/smooth.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace {

// The field's own type picks what the TSettingValue holds, at compile time: bool stays bool, a
// colour stays TColor, a text stays QString. A row's kind has to agree with that type, since
// SettingFileText asks for the value by kind.
template <class T>
TSettingValue Boxed(const T& value) {
  // A byte field is widened to int, so a number or choice row is read with std::get<int> whatever
  // the width of its field.
  if constexpr (std::is_same_v<T, uint8_t>) return int(value);
  else return value;
}

// The way back from Boxed. The value must hold the type the field was boxed as: std::get throws
// std::bad_variant_access on any other, and the field then keeps what it had.
template <class T>
void Unbox(T& field, const TSettingValue& value) {
  // Narrowing to a byte wraps without notice: 256 would be stored as 0. Nothing is checked here,
  // so the number has to be brought within the row's range before set is called.
  if constexpr (std::is_same_v<T, uint8_t>) field = uint8_t(std::get<int>(value));
  else field = std::get<T>(value);
}

// The reading and writing of a field of the project, for a row of the table.
#define VIALU_FIELD(member)                                                  \
  .get = [](const TProject& p) -> TSettingValue { return Boxed(p.member); }, \
  .set = [](TProject& p, const TSettingValue& v) { Unbox(p.member, v); }

using S = TParamSection;
using K = TSettingKind;
// As an upper end this leaves std::clamp nothing to cut, so a row using it is held from below
// only. The zoom of the lens takes it because its real limit, the picture's width, varies from
// project to project and cannot stand in a constant table.
constexpr int kNoLimit = INT_MAX;
// All four style bits together, the greatest value font.style can take: any combination of them is
// at most this number.
constexpr int kStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;
// The names of steps that change one of several rows that the user changes together.
constexpr TReasonText kFontName{707, "police de la légende"};
// Shared by legend.x and legend.y, so that a move of the legend bears one name whichever
// coordinate changed.
constexpr TReasonText kLegendPlace{709, "position de la légende"};
// Shared by shadow.dx and shadow.dy in the same way.
constexpr TReasonText kShadowOffset{718, "décalage de l'ombre"};

}  // namespace

const std::vector<TFilmSetting>& FilmSettings() {
  static const std::vector<TFilmSetting> settings = {
      // The timeline's length, in the file among the timeline's tables ("[IMGMAX]"): as
      // long as its frame rate lets a film be, the last key frame at its end.
      {.name = "timeline.frames",
       .kind = K::number,
       VIALU_FIELD(TotalFrames),
       .section = S::Imgmax,
       .line = 1,
       .stepName = {704, "durée"},
       .scope = TSettingScope::timeline,
       .moves =
           [](TProject& p, const TSettingValue&) {
             // The row gives no low or high, as the longest film depends on the frame rate; the
             // limit is applied here instead, to the count set has just stored. The hook ignores
             // its value argument, so run before set it would work on the old count.
             p.TotalFrames = ClampTotal(p.TotalFrames, p.FramesPerSecond);
             // Needs the clamped count, or the last key frame would be placed at an end the film
             // does not have.
             NormaliseKeyFrames(p, false);
             // Comes last because the table is built from the key frames; built earlier, it would
             // still describe the former length.
             BuildFrameTable(p);
           }},
      {.name = "route.colour",
       .kind = K::colour,
       VIALU_FIELD(RouteColour),
       .section = S::Coulroute,
       .line = 1,
       .stepName = {705, "couleur de la route"}},
      {.name = "trace.colour",
       .kind = K::colour,
       VIALU_FIELD(FollowColour),
       .section = S::Coulfond,
       .line = 1,
       .control = "coulmon",
       .stepName = {706, "couleur suivie"},
       .page = "Tab10"},
      {.name = "font.name",
       .kind = K::text,
       VIALU_FIELD(CounterFont.name),
       .section = S::Police,
       .line = 1,
       .blockKey = "police",
       .option = "--legend-font",
       .optionField = 1,
       .stepName = kFontName},
      {.name = "legend.maximum",
       .kind = K::digits,
       VIALU_FIELD(LegendMaximum),
       .section = S::Cptmax,
       .line = 1,
       .option = "--legend-max",
       .optionField = 1,
       .control = "Lkm",
       .stepName = {708, "nombre maxi de la légende"},
       .page = "TabSheet1"},
      {.name = "font.colour",
       .kind = K::colour,
       VIALU_FIELD(CounterFont.colour),
       .section = S::Couleur,
       .line = 1,
       .stepName = kFontName},
      {.name = "legend.x",
       .kind = K::number,
       .low = 0,
       .high = kViewWidth,
       VIALU_FIELD(LegendX),
       .section = S::Posx,
       .line = 1,
       .option = "--legend-at",
       .optionField = 1,
       .control = "Xt",
       .stepName = kLegendPlace,
       .page = "TabSheet1",
       .helpText = 414,
       .helpFrench = "  --legend-at X,Y      sa place dans la vue, de %1,%2 à %3,%4"},
      {.name = "legend.y",
       .kind = K::number,
       .low = 0,
       .high = kViewHeight,
       VIALU_FIELD(LegendY),
       .section = S::Posy,
       .line = 1,
       .option = "--legend-at",
       .optionField = 2,
       .control = "Yt",
       .stepName = kLegendPlace,
       .page = "TabSheet1"},
      {.name = "font.height",
       .kind = K::number,
       VIALU_FIELD(CounterFont.height),
       .section = S::Taille,
       .line = 1,
       .stepName = kFontName},
      {.name = "legend.on",
       .kind = K::flag,
       .low = 0,
       .high = 1,
       VIALU_FIELD(LegendActive),
       .section = S::Montre,
       .line = 1,
       .option = "--legend",
       .optionField = 1,
       .control = "montre",
       .stepName = {710, "légende"},
       .page = "TabSheet1"},
      {.name = "legend.unit",
       .kind = K::choice,
       .low = 0,
       .high = 3,
       VIALU_FIELD(LegendUnit),
       .section = S::Km,
       .line = 1,
       .option = "--legend",
       .optionField = 1,
       .stepName = {711, "unité de la légende"}},
      {.name = "legend.label",
       .kind = K::text,
       VIALU_FIELD(LegendLabel),
       .section = S::Txtautre,
       .line = 1,
       .blockKey = "txtautre",
       .option = "--legend",
       .optionField = 1,
       .control = "txtautre",
       .stepName = {712, "texte de la légende"},
       .page = "TabSheet1"},
      {.name = "endcap.on",
       .kind = K::flag,
       .low = 0,
       .high = 1,
       VIALU_FIELD(EndCapActive),
       .section = S::Bordok,
       .line = 1,
       .option = "--end-cap",
       .optionField = 1,
       .control = "CheckBox1",
       .stepName = {713, "embout"},
       .page = "TabSheet2"},
      {.name = "endcap.colour",
       .kind = K::colour,
       VIALU_FIELD(EndCapColour),
       .section = S::Bordcoul,
       .line = 1,
       .option = "--end-cap",
       .optionField = 1,
       .control = "coulbord",
       .stepName = {714, "couleur de l'embout"},
       .page = "TabSheet2"},
      {.name = "endcap.length",
       .kind = K::integerText,
       .low = 0,
       .high = kMaxEndCapLength,
       VIALU_FIELD(EndCapLength),
       .section = S::Bordnb,
       .line = 1,
       .option = "--end-cap",
       .optionField = 2,
       .control = "UpDown1",
       .stepName = {715, "longueur de l'embout"},
       .page = "TabSheet2",
       .helpText = 417,
       .helpFrench = "  --end-cap RRGGBB,N   l'embout : les N derniers points tracés (%1 à %2), ou none"},
      {.name = "display.picture",
       .kind = K::text,
       VIALU_FIELD(DisplayImagePath),
       .section = S::Visu,
       .line = 1,
       .blockKey = "visu",
       .option = "--display",
       .optionField = 1,
       .undone = false},
      {.name = "shadow.on",
       .kind = K::flag,
       .low = 0,
       .high = 1,
       VIALU_FIELD(ShadowActive),
       .section = S::Ombre,
       .line = 1,
       .option = "--shadow",
       .optionField = 1,
       .control = "okombre",
       .stepName = {716, "ombre"},
       .page = "TabSheet1"},
      {.name = "shadow.colour",
       .kind = K::colour,
       VIALU_FIELD(ShadowColour),
       .section = S::Ombre,
       .line = 2,
       .option = "--shadow",
       .optionField = 1,
       .control = "coulombre",
       .stepName = {717, "couleur de l'ombre"},
       .page = "TabSheet1"},
      {.name = "shadow.dx",
       .kind = K::number,
       .low = -kMaxShadowOffset,
       .high = kMaxShadowOffset,
       VIALU_FIELD(ShadowDX),
       .section = S::Ombre,
       .line = 3,
       .option = "--shadow",
       .optionField = 2,
       .control = "Xombre",
       .stepName = kShadowOffset,
       .page = "TabSheet1",
       .helpText = 416,
       .helpFrench = "  --shadow RRGGBB,DX,DY  son ombre, décalée de %1 à %2 pixels, ou none"},
      {.name = "shadow.dy",
       .kind = K::number,
       .low = -kMaxShadowOffset,
       .high = kMaxShadowOffset,
       VIALU_FIELD(ShadowDY),
       .section = S::Ombre,
       .line = 4,
       .option = "--shadow",
       .optionField = 3,
       .control = "Yombre",
       .stepName = kShadowOffset,
       .page = "TabSheet1"},
      {.name = "lens.picture",
       .kind = K::text,
       VIALU_FIELD(MagnifierImagePath),
       .section = S::Loupe,
       .line = 1,
       .blockKey = "loupe",
       .option = "--lens",
       .optionField = 1,
       .undone = false},
      // Within the lens picture's width, which the file may give after the zoom.
      {.name = "lens.zoom",
       .kind = K::number,
       .low = 0,
       .high = kNoLimit,
       VIALU_FIELD(MagnifierZoom),
       .section = S::Loupe,
       .line = 2,
       .blockKey = "zoom",
       .option = "--lens",
       .optionField = 2,
       .control = "txloupe",
       .stepName = {719, "zoom de la loupe"},
       .page = "TabSheet3"},
      {.name = "lens.smoothing",
       .kind = K::number,
       .low = kMinSmoothing,
       .high = kMaxSmoothing,
       VIALU_FIELD(Smoothing),
       .section = S::Loupe,
       .line = 3,
       .option = "--lens",
       .optionField = 3,
       .control = "estompe",
       .stepName = {720, "adoucissement de la loupe"},
       .page = "TabSheet3",
       .shownAtOnce = false,
       .helpText = 419,
       .helpFrench = "                       de l'image), l'adoucissement de son chemin (%1 à %2), ou none",
       .moves = [](TProject& p, const TSettingValue&) { SmoothPath(p); }},
      {.name = "lens.on",
       .kind = K::flag,
       .low = 0,
       .high = 1,
       VIALU_FIELD(MagnifierActive),
       .section = S::Loupe,
       .line = 4,
       .option = "--lens",
       .optionField = 1,
       .control = "Okloupe",
       .stepName = {721, "loupe"},
       .page = "TabSheet3"},
      // Ours alone: only in the block.
      {.name = "legend.mode",
       .kind = K::number,
       .low = -1,
       .high = 4,
       VIALU_FIELD(LegendMode),
       .blockKey = "mode",
       .option = "--legend",
       .optionField = 1,
       .control = "typeaffiche",
       .stepName = {722, "affichage de la légende"},
       .page = "TabSheet1",
       .shownAtOnce = false},
      {.name = "font.style",
       .kind = K::number,
       .low = 0,
       .high = kStyles,
       VIALU_FIELD(CounterFont.style),
       .blockKey = "style",
       .option = "--legend-font",
       .optionField = 3,
       .stepName = kFontName},
      {.name = "lens.zoommax",
       .kind = K::number,
       .low = 0,
       .high = 65535,
       VIALU_FIELD(MagnifierZoomMaximum),
       .blockKey = "zoommax",
       .undone = false},
      // The film's own length in seconds; a file without it makes the timeline's.
      {.name = "film.length",
       .kind = K::number,
       .low = 0,
       .high = kMaxFilmLength,
       VIALU_FIELD(FilmLength),
       .blockKey = "longueur",
       .writtenOnlyWhenSet = true,
       .option = "--length",
       .optionField = 1,
       .control = "dureefilm",
       .stepName = {724, "durée du film"},
       .page = "tab13",
       .shownAtOnce = false},  // the window shows the timeline, which stays
      // A file written before the tolerance was one traced the exact colour.
      {.name = "trace.tolerance",
       .kind = K::number,
       .low = 0,
       .high = 255,
       VIALU_FIELD(ColourTolerance),
       .blockKey = "tolerance",
       .writtenOnlyWhenSet = true,
       .option = "--tolerance",
       .optionField = 1,
       .control = "tolerance",
       .stepName = {723, "tolérance"},
       .page = "tab13",
       .shownAtOnce = false,  // the next trace takes it; a route traced already stays as it is
       .helpText = 332,
       .helpFrench = "                       est à N au plus de celle du pixel X,Y, de %1 à %2 : pour une"},
  };
  return settings;
}

#undef VIALU_FIELD

// Compares whole names, case included, so "lens.zoom" does not find "lens.zoommax". The name must
// not be null, as strcmp reads it. The row returned belongs to the static table and can be kept.
const TFilmSetting& FilmSetting(const char* name) {
  for (const TFilmSetting& setting : FilmSettings())
    if (std::strcmp(setting.name, name) == 0) return setting;
  // An unknown name is a caller's mistake and never yields a default row; the exception's text is
  // the name asked for.
  throw std::out_of_range(name);
}

// Gives the value alone, without section, key or line end. Reads the project through the row's get
// and changes nothing in it.
QByteArray SettingFileText(const TFilmSetting& setting, const TProject& project) {
  const TSettingValue value = setting.get(project);
  // Each case asks for the type Boxed gave the field; a row whose kind and field disagree would
  // throw std::bad_variant_access here.
  switch (setting.kind) {
    case K::flag: return std::get<bool>(value) ? "1" : "0";
    case K::number:
    case K::choice: return QByteArray::number(std::get<int>(value));
    // Written as a signed 32-bit decimal: 0x00FFFFFF gives 16777215, while a colour with its top
    // bit set comes out negative, 0x80000005 as -2147483643.
    case K::colour: return QByteArray::number(int32_t(std::get<TColor>(value)));
    // Digits and integerText fields are kept as text too, so they are written as they stand,
    // neither parsed nor brought within range here.
    case K::text:
    case K::digits:
    case K::integerText: {
      // A line break inside a text would cut the file's lines: it is written as a blank.
      QString oneLine = std::get<QString>(value);
      // Each character is replaced on its own, so a "\r\n" pair becomes two blanks and the length
      // stays the same. Only the local copy changes; the project keeps its line breaks.
      oneLine.replace('\r', ' ').replace('\n', ' ');
      // The other kinds yield plain ASCII, which reads the same in Windows-1252, so every value
      // fits one file encoding.
      return EncodeWindows1252(oneLine);
    }
  }
  // Every case above returns, so only a kind the switch does not list gets here, and it is written
  // as nothing.
  return {};
}

// Both ends are allowed values. With legend.mode, from -1 to 4, 7 becomes 4, -5 becomes -1 and 4
// stays. A row's low must not exceed its high, which std::clamp requires.
int WithinRange(const TFilmSetting& setting, int value) { return std::clamp(value, setting.low, setting.high); }
