/*
 * Turns the command line of vialu-render into a TRenderOptions, and builds the texts of --version
 * and --help. ParseRenderArguments walks the arguments once and hands each value to a small parser
 * that judges it alone. Checks that involve several options wait until the loop is over, since
 * options may come in any order. PickKind then derives the kind of output from the file's name and
 * refuses what does not suit it; CheckFilmSize comes last because it reads the kind and codec
 * PickKind has settled. The helpers report a bad value through UsageError and count on it not
 * returning: the lines after such a call use the value as valid.
 */
#include "cli/render_options.h"

#include "cli/option_values.h"
#include "cli/texts.h"
#include "export/bmp_export.h"
#include "export/encoders.h"
#include "export/film_writer.h"
#include "model/film_shape.h"
#include "model/notation.h"
#include "render/picture_file.h"
#include "session/film_settings.h"

#include <QRegularExpression>

namespace {

TPixelPoint Point(const QString& option, const QString& text) {
  // The map is not open yet, so its real size cannot serve as the limit. 1 << 20 is 1048576 on
  // each axis, far above the 16384 pixels that the help gives as a map's longest side.
  const QPoint p = PointValue(option, text, 1 << 20, 1 << 20);
  return {p.x(), p.y()};
}

// "WxH" or a preset's name ("4k" too).
void Size(const QString& text, TRenderOptions& o) {
  // Lower case throughout, so "1080P" and "640X480" are understood too; the presets' names must be
  // in lower case for the comparison below to find them.
  const QString name = text.toLower() == QLatin1String("4k") ? QStringLiteral("2160p") : text.toLower();
  for (const TFilmSizePreset& preset : FilmSizePresets())
    if (preset.name == name) {
      // A preset is taken as it stands: it returns before the checks on range and even sides
      // further down, so an entry of the table has to respect them itself.
      o.width = preset.width;
      o.height = preset.height;
      return;
    }
  static const QRegularExpression dimensions(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
  const QRegularExpressionMatch m = dimensions.match(name);
  // Text that is not of the form LxH gives 0 by 0, which falls under kMinFilmSide, so one test and
  // one message serve for bad syntax and bad sizes alike. At most five digits a side keep toInt
  // from overflowing. "853x480" is read as 853 and 480, then refused because 853 is odd.
  const int width = m.hasMatch() ? m.captured(1).toInt() : 0, height = m.hasMatch() ? m.captured(2).toInt() : 0;
  // Even sides: the films' 4:2:0 colour takes pixels two by two.
  if (width < kMinFilmSide || height < kMinFilmSide || width > kMaxFilmSide || height > kMaxFilmSide || width % 2 ||
      height % 2)
    UsageError(252,
               QStringLiteral("--size %1 : LxH (côtés pairs de %2 à %3) ou 720p, 1080p, 1440p, 2160p, 4k est attendu"),
               {text, QString::number(kMinFilmSide), QString::number(kMaxFilmSide)});
  o.width = width;
  o.height = height;
}

double Scale(const QString& text) {
  // As the messages write it too: "1,5" where the locale's decimals take a comma.
  QString number = text;
  if (RenderLocale().decimalPoint() == QLatin1String(",")) number.replace(',', '.');
  bool ok = false;
  const double scale = number.toDouble(&ok);
  if (!ok || !(scale > 0) || scale > kMaxFilmScale)
    UsageError(253,
               QStringLiteral("--scale %1 : un nombre de pixels du film par pixel de la carte, au plus %2 est attendu"),
               {text, Decimal(kMaxFilmScale)});
  return scale;
}

// "ss:ii", or seconds alone: "40", "40s".
TDurationOption Duration(const QString& text) {
  // The second number and the "s" exclude each other: "40:12" and "40s" match, "40:12s" does not.
  // Four digits at most keep both numbers well inside an int.
  static const QRegularExpression notation(QStringLiteral("^(\\d{1,4})(?::(\\d{1,4})|s?)$"));
  const QRegularExpressionMatch m = notation.match(text);
  if (!m.hasMatch())
    UsageError(255, QStringLiteral("--duration %1 : ss:ii (secondes:images) ou des secondes (40, 40s) est attendu"),
               {text});
  // A group that took no part in the match is an empty string, and toInt makes 0 of it: "40s"
  // gives 40 seconds and 0 frames, "40:12" gives 40 and 12. The frames are not compared with a
  // rate here, because the rate may come from a parameter file that has not been read. The text is
  // kept beside the numbers as the user wrote it.
  return {text, m.captured(1).toInt(), m.captured(2).toInt()};
}

// The film's own length: "hh:mm:ss", "mm:ss" or seconds; 0 for the timeline's.
int Length(const QString& text) {
  const std::optional<int> seconds = ParseFilmLength(text);
  if (!seconds)
    UsageError(850, QStringLiteral("--length %1 : hh:mm:ss, mm:ss ou des secondes (90, 90s) est attendu"), {text});
  // The upper bound comes from the setting "film.length" itself, so the option and the setting
  // cannot drift apart.
  const TFilmSetting& length = FilmSetting("film.length");
  // Only the upper bound is tested, since 0 is a valid answer here and must reach the options as
  // 0, distinct from an absent --length.
  if (*seconds > length.high)
    UsageError(851, QStringLiteral("--length %1 : de 1 seconde à %2, ou 0 pour la durée de la ligne de temps"),
               {text, FormatFilmLength(length.high)});
  return *seconds;
}

TFrameSpan Frames(const QString& text) {
  static const QRegularExpression span(QStringLiteral("^(\\d{1,6})-(\\d{1,6})$"));
  const QRegularExpressionMatch m = span.match(text);
  // Read before the match is checked, which does no harm: without a match both captures are empty
  // and give 0, and the test below looks at hasMatch first. Six digits at most fit an int.
  const TFrameSpan frames{m.captured(1).toInt(), m.captured(2).toInt()};
  // Equal ends are accepted: "12-12" is the single frame 12. Both ends belong to the span, so
  // "10-19" means ten frames.
  if (!m.hasMatch() || frames.first > frames.last || frames.last > kMaxFilmLastFrame)
    UsageError(290, QStringLiteral("--frames %1 : A-B est attendu, de 0 à %2, A au plus B"),
               {text, QString::number(kMaxFilmLastFrame)});
  return frames;
}

// The AVI's encoder, and its quality on that encoder's scale.
void CheckAviEncoder(const TRenderOptions& o) {
  // The name must be filled in by now; PickKind puts the default there before it calls this.
  const QString& name = o.codec;
  const TEncoderInfo* encoder = FindOfferedEncoder(name);
  if (!encoder) {
    QStringList names;
    // The message lists the encoders on offer, so a mistyped name shows what can be written
    // instead.
    for (const TEncoderInfo& e : OfferedEncoders()) names << e.name;
    UsageError(256, QStringLiteral("--codec %1 : encodeur inconnu (%2)"), {name, names.join(QStringLiteral(", "))});
  }
  // No --quality leaves the encoder to its own default. When one is given, the parser has only
  // held it between 0 and 63, a range wide enough for every output; the encoder's narrower scale
  // is applied here. An encoder without a quality scale refuses the option instead of ignoring it.
  if (!o.quality) return;
  if (!encoder->quality) UsageError(257, QStringLiteral("--quality : sans effet sur %1"), {name});
  if (*o.quality < encoder->quality->minimum || *o.quality > encoder->quality->maximum)
    UsageError(258, QStringLiteral("--quality %1 : %2 pour %3"),
               {QString::number(*o.quality), Text(encoder->quality->hintText, encoder->quality->hint), name});
}

// Options that only some outputs take.
void RefuseOptionsWithoutEffect(const TRenderOptions& o) {
  // Needs o.kind to be set. An empty codec still means "not given" at this point, since the
  // default is filled in later and for an AVI only.
  if (!o.codec.isEmpty() && o.kind != TOutputKind::avi)
    UsageError(259, QStringLiteral("--codec : seulement pour un .avi"));
  const bool stills = o.kind == TOutputKind::still || o.kind == TOutputKind::sequence;
  // This leaves --quality to .mp4, .webm and .avi. Its upper limit for .mp4 and its range for .avi
  // are checked afterwards in PickKind and CheckAviEncoder.
  if (o.quality && (o.kind == TOutputKind::gif || o.kind == TOutputKind::mov || stills))
    UsageError(257, QStringLiteral("--quality : sans effet sur %1"), {o.output});
}

// The pattern parser throws a plain EVialuError; passing it on through UsageError makes a bad
// pattern end the run as a fault of the command line, like any other bad argument.
TSequencePattern SequencePattern(const QString& name) {
  try {
    return ParseSequencePattern(name);
  } catch (const EVialuError& fault) {
    UsageError(fault);
  }
}

// Settles kind, png, sequence and the AVI's codec from the output's name, then refuses the options
// that contradict them. Images are dealt with first and return early; what follows concerns films
// only. It needs a non-empty output and all the options already read, --frame above all, since
// that separates a still from a sequence.
void PickKind(TRenderOptions& o) {
  // A lower-case copy used only to recognise the extension, so "FILM.MP4" is accepted; o.output
  // keeps its own case for writing.
  const QString name = o.output.toLower();
  const bool numbered = HoldsNumberField(o.output);
  o.png = name.endsWith(QStringLiteral(".png"));
  // The two cases are not symmetrical. With --frame, a name holding a real number field such as
  // "film_%04d.png" is refused, while a "%" that is no number field passes. Without --frame any
  // "%" will do for this test, and SequencePattern then judges the field itself; "film.png" has
  // none and is refused, because the user must say which frame is wanted.
  if (o.png || name.endsWith(QStringLiteral(".bmp"))) {
    // A still's name is its file's, "%" and all; a sequence's "%" is read as a number field.
    if (o.frame ? numbered : !o.output.contains('%'))
      UsageError(260, QStringLiteral("%1 : une suite d'images demande un nom avec %04d, une image seule --frame N"),
                 {o.output});
    o.kind = o.frame ? TOutputKind::still : TOutputKind::sequence;
    if (o.kind == TOutputKind::sequence) o.sequence = SequencePattern(o.output);
    // A still is already one frame chosen by --frame, so a span beside it would contradict it.
    if (o.frames && o.kind == TOutputKind::still)
      UsageError(291, QStringLiteral("--frames : pour une suite d'images ou un film .mp4, .webm, .avi, .gif, .mov"));
    if (o.transparent && !o.png)
      UsageError(261, QStringLiteral("--transparent : le BMP n'a pas de transparence, prendre .png"));
    // Called here as well as after the film branch, because the return below skips that one.
    RefuseOptionsWithoutEffect(o);
    return;
  }
  // Every name ending in .png or .bmp has returned by now, so a number field such as that of
  // "film_%04d.mp4" asks for a sequence that a film's extension cannot give.
  if (numbered) UsageError(262, QStringLiteral("%1 : une suite d'images se termine par .png ou .bmp"), {o.output});
  if (o.frame) UsageError(263, QStringLiteral("--frame : une image seule se termine par .png ou .bmp"));
  if (name.endsWith(QStringLiteral(".mp4"))) o.kind = TOutputKind::mp4;
  else if (name.endsWith(QStringLiteral(".webm"))) o.kind = TOutputKind::webm;
  else if (name.endsWith(QStringLiteral(".gif"))) o.kind = TOutputKind::gif;
  else if (name.endsWith(QStringLiteral(".mov"))) o.kind = TOutputKind::mov;
  else if (name.endsWith(QStringLiteral(".avi"))) o.kind = TOutputKind::avi;
  else
    UsageError(264, QStringLiteral("%1 : extension inconnue (.mp4, .webm, .avi, .gif, .mov, .png, .bmp)"), {o.output});
  // Refuses .mp4, .gif and .avi; a .bmp was refused above, and .png never comes this far.
  if (o.transparent && o.kind != TOutputKind::webm && o.kind != TOutputKind::mov)
    UsageError(265, QStringLiteral("--transparent : seuls .webm, .mov et .png gardent la transparence"));
  RefuseOptionsWithoutEffect(o);
  if (o.kind == TOutputKind::avi) {
    // The default must be in place before CheckAviEncoder looks the name up, and CheckFilmSize
    // reads the same field later.
    if (o.codec.isEmpty()) o.codec = QStringLiteral("mjpeg");
    CheckAviEncoder(o);
  }
  // Applies only to a rate given with --fps. Without the option the film's rate is not known here,
  // so it cannot be compared with the GIF's limit.
  if (o.fps && o.kind == TOutputKind::gif && *o.fps > kMaxGifRate)
    UsageError(266, QStringLiteral("--fps %1 : un GIF va jusqu'à %2 images par seconde"),
               {QString::number(*o.fps), QString::number(kMaxGifRate)});
  // The H.264 scale stops at 51, while the parser lets 63 through for the other encoders:
  // "--quality 60" is accepted for a .webm and refused here for a .mp4.
  if (o.quality && o.kind == TOutputKind::mp4 && *o.quality > 51)
    UsageError(267, QStringLiteral("--quality %1 : de 0 (sans perte) à 51 pour H.264"), {QString::number(*o.quality)});
}

// Before anything is opened: a film larger than its codec's highest level.
void CheckFilmSize(const TRenderOptions& o) {
  const bool film = o.kind != TOutputKind::still && o.kind != TOutputKind::sequence;
  if (!film) return;
  // An AVI has to be told apart, since FilmFormat answers mp4 for it and the limit of the wrong
  // encoder would be applied. Transparency counts too, as it can change the encoder chosen. By the
  // help's figures, 8192x8192 in H.264 is 512 x 512 = 262144 macroblocks, over the 139264 allowed.
  const QString encoder = o.kind == TOutputKind::avi ? o.codec : FilmEncoder(FilmFormat(o.kind), o.transparent);
  if (const std::optional<EVialuError> refused = FrameSizeRefusal(encoder, o.width, o.height)) UsageError(*refused);
}

// The list in lines of the help's width, indented.
QString FormatLines(const QStringList& names) {
  QString lines, line;
  for (const QString& name : names) {
    // The 2 stands for what precedes the name, either the indent or ", ". With 73 characters in
    // the line, a name of 3 makes 78 and stays; with 74 it makes 79 and starts a new line. The
    // comma that closes a full line comes on top of the 78.
    if (line.size() + name.size() + 2 > 78) {
      lines += line + QStringLiteral(",\n");
      line.clear();
    }
    line += line.isEmpty() ? QStringLiteral("  ") + name : QStringLiteral(", ") + name;
  }
  // The last line is still pending when the loop ends, and takes no comma. An empty list gives a
  // lone line break.
  return lines + line + '\n';
}

// A number of the setting's range, or "auto"; the last one given counts.
void Tolerance(const QString& option, const QString& text, TRenderOptions& o) {
  // The flag and the number are never both set: "--tolerance 12 --tolerance auto" clears the 12,
  // and the reverse order clears the flag. Only "auto" in lower case is recognised; anything else
  // goes to SettingValue as a number.
  o.autoTolerance = text == QLatin1String("auto");
  if (o.autoTolerance) o.tolerance.reset();
  else o.tolerance = SettingValue(option, text, "trace.tolerance");
}

}  // namespace

// An AVI, a sequence and a still all fall into the default, so a caller that can meet them must
// look at the kind first, as CheckFilmSize does.
TFilmFormat FilmFormat(TOutputKind kind) {
  switch (kind) {
    case TOutputKind::webm: return TFilmFormat::webm;
    case TOutputKind::gif: return TFilmFormat::gif;
    case TOutputKind::mov: return TFilmFormat::mov;
    default: return TFilmFormat::mp4;
  }
}

// Reads from left to right, so the first faulty argument is the one reported. A repeated option
// handled in the chain below replaces its earlier value, whereas a second map is an error.
TRenderOptions ParseRenderArguments(const QStringList& arguments) {
  TRenderOptions o;
  bool optionsEnded = false;  // after "--", a map named "-o.bmp" is a map
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    // Only the first "--" is a separator; a second one is taken as the map's name.
    if (!optionsEnded && arguments[i] == QLatin1String("--")) {
      optionsEnded = true;
      continue;
    }
    // A lone "-" counts as a map's name, not as an option.
    if (optionsEnded || !arguments[i].startsWith('-') || arguments[i].size() == 1) {
      if (!o.map.isEmpty()) UsageError(268, QStringLiteral("%1 : une seule carte à la fois"), {arguments[i]});
      o.map = arguments[i];
      continue;
    }
    // "--option=value" as well as "--option value".
    const qsizetype equals = arguments[i].startsWith(QLatin1String("--")) ? arguments[i].indexOf('=') : -1;
    // Cuts at the first "=" only, so a value may hold others: "--legend=label=Nord" gives the
    // option "--legend" and the value "label=Nord". Short options are not split, so "-o=film.mp4"
    // is an unknown option.
    const QString a = equals < 0 ? arguments[i] : arguments[i].left(equals);
    bool valueTaken = false;
    // Fetches the option's value on demand, from after the "=" or from the next argument. In the
    // second case it moves i forward, so that the loop does not read the value again as a map or
    // an option; a branch must therefore call it once at most. The next argument is taken even
    // when it starts with "-", so "-o" followed by "-x.mp4" names that file.
    auto value = [&]() -> QString {
      valueTaken = true;
      if (equals >= 0) return arguments[i].mid(equals + 1);
      if (i + 1 >= arguments.size()) UsageError(269, QStringLiteral("%1 : une valeur est attendue après"), {a});
      return arguments[++i];
    };
    // Only the matching branch runs, so value() consumes an argument just for options that take
    // one. Names not found here go to ParseOverlayOption, which receives the function itself
    // rather than a value, since at this point it is not known whether the option exists or wants
    // one.
    if (a == QLatin1String("-h") || a == QLatin1String("--help")) o.help = true;
    else if (a == QLatin1String("--version")) o.version = true;
    else if (a == QLatin1String("-o") || a == QLatin1String("--output")) o.output = value();
    else if (a == QLatin1String("--params")) o.params = value();
    else if (a == QLatin1String("--trace")) o.trace = Point(a, value());
    else if (a == QLatin1String("--scroll")) o.scroll = Point(a, value());
    else if (a == QLatin1String("--colour") || a == QLatin1String("--color")) o.colour = ColourValue(a, value());
    else if (a == QLatin1String("--tolerance")) Tolerance(a, value(), o);
    else if (a == QLatin1String("--save")) o.save = true;
    else if (a == QLatin1String("--duration")) o.duration = Duration(value());
    else if (a == QLatin1String("--length")) o.length = Length(value());
    else if (a == QLatin1String("--size")) Size(value(), o);
    else if (a == QLatin1String("--scale")) o.scale = Scale(value());
    else if (a == QLatin1String("--fps")) o.fps = IntegerValue(a, value(), kMinFilmRate, kMaxFilmRate);
    else if (a == QLatin1String("--quality")) o.quality = IntegerValue(a, value(), 0, 63);
    else if (a == QLatin1String("--frame")) o.frame = IntegerValue(a, value(), 0, kMaxFilmLastFrame);
    else if (a == QLatin1String("--frames")) o.frames = Frames(value());
    else if (a == QLatin1String("--codec")) o.codec = value();
    else if (a == QLatin1String("--follow")) o.follow = true;
    else if (a == QLatin1String("--transparent")) o.transparent = true;
    else if (a == QLatin1String("-y") || a == QLatin1String("--force")) o.force = true;
    else if (a == QLatin1String("-q") || a == QLatin1String("--quiet")) o.quiet = true;
    else if (!ParseOverlayOption(a, value, o.overlays)) UsageError(270, QStringLiteral("%1 : option inconnue"), {a});
    // Whether an option takes a value is known only once its branch has run, hence the check
    // afterwards. "--save=yes" ends here: its branch never called value(). With an "=" i has not
    // moved, so arguments[i] is still the option as written.
    if (equals >= 0 && !valueTaken)
      UsageError(271, QStringLiteral("%1 : cette option ne prend pas de valeur"), {arguments[i]});
  }
  // Help and version need neither map nor output, so they leave before those checks. The kind and
  // the other derived fields then keep their defaults and mean nothing. A bad argument anywhere on
  // the line is still reported, because the loop has read them all.
  if (o.help || o.version) return o;
  if (o.map.isEmpty()) UsageError(272, QStringLiteral("la carte MAP.bmp manque"));
  if (o.output.isEmpty()) UsageError(273, QStringLiteral("le film à écrire manque : -o OUT"));
  // autoTolerance has to be tested beside tolerance, because "--tolerance auto" leaves the number
  // empty. A new option that makes sense only with --trace belongs in this table.
  const std::pair<bool, const char*> traceOnly[] = {{o.scroll.has_value(), "--scroll"},
                                                    {o.colour.has_value(), "--colour"},
                                                    {o.tolerance || o.autoTolerance, "--tolerance"}};
  for (const auto& [given, option] : traceOnly)
    if (given && !o.trace) UsageError(274, QStringLiteral("%1 : seulement avec --trace"), {QLatin1String(option)});
  // The order matters: PickKind needs the output checked above, and CheckFilmSize needs the kind
  // and codec that PickKind sets.
  PickKind(o);
  CheckFilmSize(o);
  return o;
}

// The version is joined to its neighbours at compile time, so VIALU_VERSION must be a string
// literal, not a variable.
QString RenderVersionText() { return QStringLiteral("vialu-render " VIALU_VERSION "\n"); }

// The order of the list is the order of the help; the numbers only identify the texts and do not
// follow it. Limits passed as arguments, such as kMaxTotalFrames or kMinFilmRate, follow their
// constants, but others are written out in the text, like the 50 frames a second of a GIF or the
// default codec, and must be edited along with the code. Explanations start at column 23, so
// continuation lines carry 23 spaces.
QString RenderHelpText() {
  const QStringList lines = {
      Text(300, QStringLiteral("vialu-render : le film d'une route tracée sur une carte, sans fenêtre.")),
      QString(),
      Text(301, QStringLiteral("Usage : vialu-render MAP.bmp [options] -o OUT")),
      Text(302, QStringLiteral("        vialu-render [options] -o OUT -- MAP.bmp  (une carte dont le nom")),
      Text(303, QStringLiteral("                     commence par « - » : rien n'est une option après « -- »)")),
      QString(),
      Text(304, QStringLiteral("La carte MAP (720 x 576 pixels au moins, 16384 x 16384 au plus) est une image BMP")),
      Text(305, QStringLiteral("ou de l'un de ces formats que Qt lit ici (d'un GIF animé, la première image) :")),
      FormatLines(PictureSuffixes()),
      QString(),
      Text(306, QStringLiteral("Le film est celui du fichier paramètres de la carte (MAP.vrd, à côté d'elle, comme")),
      Text(307, QStringLiteral("l'enregistre « Sauver » de la fenêtre), avec le même calcul que la fenêtre.")),
      QString(),
      Text(308, QStringLiteral("Sortie (l'extension choisit le format) :")),
      Text(309, QStringLiteral("  -o, --output OUT     .mp4 (H.264, lisible dans les navigateurs et les téléphones),")),
      Text(310, QStringLiteral("                       .webm (VP9 ou AV1), .avi (un codec du dialogue, --codec),")),
      Text(311, QStringLiteral("                       .gif, .mov (ProRes 4444), un nom avec %04d et .png ou .bmp")),
      Text(312, QStringLiteral("                       pour une suite numérotée (images 0 à N), .png ou .bmp avec")),
      Text(313, QStringLiteral("                       --frame N pour une image seule")),
      Text(495, QStringLiteral("                       (le numéro : %d, ou %0Nd ou %Nd sur N chiffres au moins, N de")),
      Text(496, QStringLiteral("                       1 à 9, une seule fois, et %% y écrit un %)")),
      Text(314, QStringLiteral("  --frame N            l'image N du film seulement (comptée à la cadence de --fps)")),
      Text(367, QStringLiteral("  --frames A-B         les images A à B seulement : une suite numérotée depuis A, ou")),
      Text(368, QStringLiteral("                       un film de ces images, à joindre aux autres parties")),
      Text(315, QStringLiteral(
                    "  --codec NOM          encodeur de l'AVI : rawvideo, mjpeg (par défaut), ffv1, mpeg4, libx264")),
      Text(316, QStringLiteral("  --quality Q          qualité sur l'échelle de l'encodeur (crf de H.264, VP9, AV1,")),
      Text(317, QStringLiteral("                       qscale de Motion JPEG et MPEG-4)")),
      Text(318, QStringLiteral("  --transparent        seulement la route, l'embout et la légende, sur un fond")),
      Text(319, QStringLiteral("                       transparent (.webm en VP9, .mov en ProRes 4444, .png)")),
      Text(320, QStringLiteral("  -y, --force          remplace une sortie qui existe déjà")),
      Text(321, QStringLiteral("  -q, --quiet          sans ligne de progression")),
      Text(322, QStringLiteral("  -h, --help           cette aide, --version : la version du programme")),
      Text(323, QStringLiteral("Une option et sa valeur s'écrivent aussi --option=valeur (--fps=60).")),
      QString(),
      Text(324, QStringLiteral("Fichier paramètres et tracé :")),
      Text(325, QStringLiteral("  --params FICHIER     un autre fichier paramètres que celui de la carte")),
      Text(326,
           QStringLiteral("  --trace X,Y          trace la route depuis ce pixel de la carte, en suivant sa couleur,")),
      Text(327, QStringLiteral("                       comme un clic dans la fenêtre")),
      Text(328, QStringLiteral("  --scroll X,Y         la vue (720 x 576) où commence le tracé, par défaut celle du")),
      Text(329, QStringLiteral("                       coin haut gauche, ou centrée sur le pixel s'il n'y est pas")),
      Text(330, QStringLiteral("  --colour RRGGBB      la couleur de la route tracée (par défaut celle de la carte)")),
      Text(331,
           QStringLiteral("  --tolerance N        suit aussi les pixels dont chaque composante (rouge, vert, bleu)")),
      SettingHelp({"trace.tolerance"}),
      Text(333, QStringLiteral("                       carte JPEG, dont la route n'a pas une couleur uniforme, par")),
      Text(334,
           QStringLiteral("                       défaut celle du fichier paramètres, 0 (la couleur exacte) sans lui")),
      Text(815, QStringLiteral("                       JPEG, WebP avec pertes : moins de 20 points à 0, elle est")),
      Text(816, QStringLiteral("                       mesurée autour de X,Y, toujours avec --tolerance auto")),
      Text(335, QStringLiteral("  --save               enregistre le fichier paramètres de la carte, après le film")),
      QString(),
      Text(336, QStringLiteral("Film (--duration et --follow remplacent le fichier paramètres) :")),
      Text(337, QStringLiteral("  --duration ss:ii     durée (secondes:images, à la cadence du fichier paramètres),")),
      Text(338, QStringLiteral("                       ou en secondes (40, 40s), %1 images au plus"),
           {QString::number(kMaxTotalFrames)}),
      Text(853,
           QStringLiteral("  --length DURÉE       la durée du film : hh:mm:ss, mm:ss ou des secondes, de 1 seconde")),
      Text(854, QStringLiteral("                       à %1, la ligne de temps (images clés, légende) s'y étale d'un"),
           {FormatFilmLength(kMaxFilmLength)}),
      Text(855, QStringLiteral("                       bout à l'autre, par défaut (0) la durée de la ligne de temps")),
      Text(852, QStringLiteral("  (--duration fait la ligne de temps, %1 images au plus, --length le film)"),
           {QString::number(kMaxTotalFrames)}),
      Text(339, QStringLiteral("  --fps N              de %1 à %2 images par seconde : le film du fichier paramètres"),
           {QString::number(kMinFilmRate), QString::number(kMaxFilmRate)}),
      Text(340, QStringLiteral("                       à cette cadence, même durée et mêmes images clés, le fichier")),
      Text(341, QStringLiteral("                       garde sa propre cadence ([IPS]), même avec --save, 50 au plus")),
      Text(342, QStringLiteral("                       pour un .gif")),
      Text(343, QStringLiteral("  --follow             une caméra qui suit la tête de la route")),
      Text(344, QStringLiteral("  --size LxH           la taille du film : 720x576 (par défaut), 720p, 1080p, 1440p,")),
      Text(345,
           QStringLiteral("                       2160p (ou 4k), ou LxH en pixels (côtés pairs) : le film montre")),
      Text(346,
           QStringLiteral("                       la partie de la carte que montre la vue, autour du même centre")),
      Text(497, QStringLiteral("                       (H.264 : 139264 macroblocs de 16 x 16 au plus, VP9 et AV1 :")),
      Text(498,
           QStringLiteral("                       35651584 pixels au plus, soit 8192 x 4352, ProRes 8192 x 8192)")),
      Text(347,
           QStringLiteral("  --scale S            pixels du film par pixel de la carte (par défaut la hauteur du")),
      Text(348, QStringLiteral("                       film sur 576 : 1.875 en 1080p), 1 montre la carte pixel pour")),
      Text(349,
           QStringLiteral("                       pixel, et plus d'elle, jamais moins que ce qui remplit le film")),
      QString(),
      Text(408, QStringLiteral("Surimpressions (comme la page « Options », à la place du fichier paramètres) :")),
      Text(409, QStringLiteral("  --legend MODE        la légende : count (un compteur), km, miles, label=TEXTE,")),
      Text(410,
           QStringLiteral("                       stopwatch=ss.cc, mm.ss.cc, hh.mm ou hh.mm.ss (un chronomètre),")),
      Text(411, QStringLiteral("                       none (sans légende)")),
      Text(412, QStringLiteral("  --legend-max N       sa valeur à la fin du film (des centièmes de seconde pour un")),
      Text(413, QStringLiteral("                       chronomètre : 6000 pour une minute)")),
      SettingHelp({"legend.x", "legend.y"}),
      Text(415, QStringLiteral("  --legend-font NOM,TAILLE[,bold][,italic][,RRGGBB]  sa police, TAILLE en pixels")),
      SettingHelp({"shadow.dx"}),
      SettingHelp({"endcap.length"}),
      Text(418, QStringLiteral("  --lens FICHIER,ZOOM,ADOUCISSEMENT  la loupe : son image, son zoom (0 à la largeur")),
      SettingHelp({"lens.smoothing"}),
      Text(420, QStringLiteral("  --display FICHIER    l'image de visu (de la taille de la carte) à la place de la")),
      Text(421, QStringLiteral("                       carte, ou none")),
      Text(422, QStringLiteral("Avec --save, le fichier paramètres les garde.")),
      QString(),
      Text(423,
           QStringLiteral("Un GIF à partager : --size 480x384 et --fps 10 le font bien plus léger, et sa palette")),
      Text(424, QStringLiteral("garde exactes les couleurs de la route, de l'embout, de la légende et de la loupe.")),
      QString(),
      Text(350, QStringLiteral("Sur un terminal, une ligne montre les images faites, les images par seconde et le")),
      Text(351, QStringLiteral("temps restant, sinon une ligne tous les 10 %.")),
      QString(),
      Text(352, QStringLiteral("Codes de sortie : 0 fait, 2 ligne de commande, 3 carte, fichier paramètres ou")),
      Text(353,
           QStringLiteral("tracé, 4 sortie (existe déjà, écriture impossible, pas d'encodeur, fichier paramètres")),
      Text(354, QStringLiteral("non enregistré), 130 arrêté par Ctrl-C (SIGINT), 143 par SIGTERM, 1 autre erreur.")),
      Text(355, QStringLiteral("Un rendu qui échoue ou qu'on arrête ne laisse aucun fichier à moitié écrit sous le")),
      Text(356, QStringLiteral("nom de la sortie.")),
      QString(),
      Text(357, QStringLiteral("Exemples :")),
      Text(358, QStringLiteral("  vialu-render samples/demo_map.bmp -o demo.mp4")),
      Text(359, QStringLiteral("  vialu-render carte.bmp --trace 70,60 --colour 0000FF --follow --save -o film.mp4")),
      Text(360, QStringLiteral("  vialu-render carte.bmp --duration 20:00 -o film.webm")),
      Text(361, QStringLiteral("  vialu-render carte.bmp --fps 60 -o fluide.mp4")),
      Text(856, QStringLiteral("  vialu-render carte.bmp --length 10:00 -o long.mp4")),
      Text(362, QStringLiteral("  vialu-render carte.bmp --codec ffv1 -o film.avi")),
      Text(363, QStringLiteral("  vialu-render carte.bmp --size 1080p -o film_hd.mp4")),
      Text(364, QStringLiteral("  vialu-render carte.bmp --transparent -o surimpression.mov")),
      Text(365, QStringLiteral("  vialu-render carte.bmp -o images/film_%04d.png")),
      Text(366, QStringLiteral("  vialu-render carte.bmp --frame 150 -o fin.png")),
      Text(425, QStringLiteral("  vialu-render carte.bmp --size 480x384 --fps 10 -o partage.gif")),
      Text(426,
           QStringLiteral("  vialu-render carte.bmp --legend km --legend-max 120 --end-cap FF0000,30 -o film.mp4"))};
  // An entry is not always a single line: the one made by FormatLines holds line breaks of its
  // own.
  return HelpText(lines);
}
