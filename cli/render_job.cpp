#include "cli/render_job.h"

#include "export/avi_export.h"
#include "export/bmp_export.h"
#include "export/encoders.h"
#include "export/film_writer.h"
#include "export/replacement.h"
#include "model/notation.h"
#include "model/paramfile.h"
#include "render/composer.h"
#include "render/magnifier.h"
#include "timeline/duration.h"
#include "timeline/follow.h"
#include "timeline/keyframes.h"
#include "trace/smooth.h"
#include "trace/tracer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <set>

namespace {

// Runs a step; a core error becomes a failure with the step's exit code.
template <class Step>
decltype(auto) Stage(TExitCode code, Step&& step) {
  try {
    return step();
  } catch (const ERenderError&) {
    throw;
  } catch (const EVialuError& e) {
    throw ERenderError(code, e.Message());
  } catch (const std::bad_alloc&) {
    throw ERenderError(code, QStringLiteral("mémoire insuffisante"));
  }
}

[[noreturn]] void InputError(const QString& message) { throw ERenderError(kExitInput, message); }
[[noreturn]] void OutputError(const QString& message) { throw ERenderError(kExitOutput, message); }

void LoadMap(const QString& path, TProject& project, TSurfaces& surfaces) {
  if (!QFileInfo(path).isFile()) InputError(QStringLiteral("%1 : carte introuvable").arg(path));
  Stage(kExitInput, [&] { surfaces.Image1.LoadFromFile(path); });
  project.MapWidth = surfaces.Image1.Width();
  project.MapHeight = surfaces.Image1.Height();
  if (project.MapWidth < kViewWidth || project.MapHeight < kViewHeight)
    InputError(QStringLiteral("%1 : %2 x %3 pixels, la carte doit en avoir 720 x 576 au moins")
                   .arg(path).arg(project.MapWidth).arg(project.MapHeight));
  const QFileInfo file(path);
  project.MapDir = file.absolutePath() + '/';
  project.MapName = file.fileName();
  project.ParamName = SplitField(project.MapName, 1, '.') + QStringLiteral(".vrd");
  project.EndCapLength = QStringLiteral("30");  // as loading a map in the window sets it
}

// As the window reads it after a map load; the pictures it names come after the trace,
// which works on the map itself.
void ReadParameters(const QString& path, TProject& project, QStringList& warnings) {
  const TParamReadReport report = Stage(kExitInput, [&] { return ReadParamFile(path, project); });
  for (const QString& picture : report.missingPictures) warnings << QStringLiteral("Impossible de charger %1").arg(picture);
  if (report.beyondCapacity) warnings << BeyondCapacityMessage(path);
  SmoothPath(project);
}

// The display picture in place of the map, and the magnifier's picture, as the window
// loads them; one that cannot be read is said and left out.
void LoadPictures(TProject& project, TSurfaces& surfaces, QStringList& warnings) {
  const QString& display = project.DisplayImagePath;
  if (!display.isEmpty() && QFileInfo::exists(display)) {
    try {
      TSurface picture;
      picture.LoadFromFile(display);
      if (picture.Width() == project.MapWidth && picture.Height() == project.MapHeight) surfaces.Image1.Image() = picture.Image();
      else warnings << QStringLiteral("%1 : l'image de visu n'a pas la taille de la carte").arg(display);
    } catch (const EVialuError& e) {
      warnings << e.Message();
    }
  }
  if (!project.MagnifierImagePath.isEmpty()) {
    try {
      LoadMagnifierPicture(surfaces, project.MagnifierImagePath);
    } catch (const EVialuError& e) {
      warnings << e.Message();
      project.MagnifierImagePath.clear();
      project.MagnifierActive = false;
    }
  }
}

// A trace as a click on the viewport makes it: the viewport shows the current frame, the
// followed colour is the pixel under the click, the route starts afresh.
void Trace(const TRenderOptions& o, TProject& project, TSurfaces& surfaces, QStringList& warnings) {
  const TPixelPoint at = *o.trace;
  if (at.x >= project.MapWidth || at.y >= project.MapHeight)
    InputError(QStringLiteral("--trace %1,%2 : hors de la carte (%3 x %4)")
                   .arg(at.x).arg(at.y).arg(project.MapWidth).arg(project.MapHeight));
  TQuietTraceHost host(project);
  const TPixelPoint view = o.scroll.value_or(
      at.x < kViewWidth && at.y < kViewHeight ? TPixelPoint{0, 0} : TPixelPoint{at.x - kViewWidth / 2, at.y - kViewHeight / 2});
  host.SetScroll(view.x, view.y);
  if (at.x < project.ScrollX || at.x >= project.ScrollX + kViewWidth || at.y < project.ScrollY ||
      at.y >= project.ScrollY + kViewHeight)
    InputError(QStringLiteral("--trace %1,%2 : hors de la vue %3,%4 (720 x 576)")
                   .arg(at.x).arg(at.y).arg(project.ScrollX).arg(project.ScrollY));
  project.MagnifierActive = false;  // the window switches it off too: its lens would hide the route
  Stage(kExitInput, [&] { RenderFrame(project, surfaces, project.Frames.FP[project.Position]); });
  project.FollowColour = surfaces.fond.Pixel(at.x - project.ScrollX, at.y - project.ScrollY);
  project.RouteColour = o.colour ? TColor(*o.colour) : project.FollowColour;
  project.NewRouteMode = true;
  project.TraceRequested = true;
  TTracer tracer(project, surfaces, host);
  tracer.Begin(at.x, at.y);
  const TTraceEnd end = Stage(kExitInput, [&] { return tracer.Walk(); });
  project.TraceRequested = false;
  if (end == TTraceEnd::RouteFull)
    warnings << QStringLiteral("route complète : %1 points au maximum, le reste n'est pas tracé").arg(kRouteCapacity);
  SmoothPath(project);
}

void ApplyFilmOptions(const TRenderOptions& o, TProject& project) {
  if (o.fps) {
    const QString duration = FormatFrameTime(project.TotalFrames, project.FramesPerSecond);
    ChangeFrameRate(project, *o.fps, duration);
  }
  if (!o.duration.isEmpty()) {
    static const QRegularExpression notation(QStringLiteral("^\\d{1,2}:\\d{1,2}$"));
    if (!notation.match(o.duration).hasMatch())
      throw ERenderError(kExitUsage, QStringLiteral("--duration %1 : ss:ii est attendu (secondes:images)").arg(o.duration));
    const qint64 frames = Stage(kExitUsage, [&] { return ParseFrameTime(o.duration, project.FramesPerSecond); });
    if (frames < kMinTotalFrames || frames > kMaxTotalFrames)
      throw ERenderError(kExitUsage, QStringLiteral("--duration %1 : de 1 à %2 images").arg(o.duration).arg(kMaxTotalFrames));
    project.TotalFrames = int(frames);
    RetimeLastKeyFrameTable(project);
  }
  // A parameter file's own frame table is the film, as in the window, unless changed here.
  if (o.fps || !o.duration.isEmpty()) BuildFrameTable(project);
  if (o.follow) Stage(kExitInput, [&] { FollowRoute(project); });
}

// Frame n of the film, as the window's export takes it from the viewport. Transparent:
// the frame composed over a black and over a white map; what differs is the map.
class TFilmComposer {
public:
  TFilmComposer(TProject& project, TSurfaces& surfaces, bool transparent) : project(project), surfaces(surfaces) {
    if (!transparent) return;
    overlay = std::make_unique<TProject>(project);
    overlay->MagnifierActive = false;  // only the route, the end-cap and the legend
    for (int i = 0; i < 2; ++i) {
      mattes[i] = std::make_unique<TSurfaces>();
      mattes[i]->Image1.SetSize(project.MapWidth, project.MapHeight);
      mattes[i]->Image1.Fill(i == 0 ? clBlack : TColor(0x00FFFFFF));
    }
    matted = QImage(kViewWidth, kViewHeight, QImage::Format_ARGB32);
  }

  int LastFrame() const { return project.Frames.Last; }

  const QImage& Compose(int n) {
    return Stage(kExitInput, [&]() -> const QImage& {
      if (!overlay) {
        Draw(project, surfaces, n);
        return surfaces.fond.Image();
      }
      Draw(*overlay, *mattes[0], n);
      Draw(*overlay, *mattes[1], n);
      const QImage &black = mattes[0]->fond.Image(), &white = mattes[1]->fond.Image();
      for (int y = 0; y < kViewHeight; ++y) {
        const QRgb* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
        const QRgb* w = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(matted.scanLine(y));
        for (int x = 0; x < kViewWidth; ++x) out[x] = b[x] == w[x] ? (b[x] | 0xFF000000u) : 0u;
      }
      return matted;
    });
  }

  // Every colour the overlays draw, so a palette keeps them exact.
  std::vector<QRgb> DrawnColours() const {
    std::set<QRgb> colours;
    for (int i = 0; i <= project.Route.Last; ++i) colours.insert(ColorToRgb(project.Route.C[size_t(i)]) & 0xFFFFFF);
    if (project.EndCapActive) colours.insert(ColorToRgb(project.EndCapColour) & 0xFFFFFF);
    if (project.LegendActive) colours.insert(ColorToRgb(project.LegendFont.colour) & 0xFFFFFF);
    if (project.LegendActive && project.ShadowActive) colours.insert(ColorToRgb(project.ShadowColour) & 0xFFFFFF);
    return {colours.begin(), colours.end()};
  }

private:
  // As the window's timeline does it: position n, the scroll bars (clamped) at the frame
  // table's camera, then the composer.
  static void Draw(TProject& p, TSurfaces& s, int n) {
    p.Position = n;
    TQuietTraceHost(p).SetScroll(p.Frames.FX[size_t(n)], p.Frames.FY[size_t(n)]);
    RenderFrame(p, s, p.Frames.FP[size_t(n)]);
  }

  TProject& project;
  TSurfaces& surfaces;
  std::unique_ptr<TProject> overlay;
  std::unique_ptr<TSurfaces> mattes[2];
  QImage matted;
};

// Writes through a temporary file beside the output, renamed over it once whole; failures
// name the output, not the temporary file.
template <class Write>
void WriteOutput(const QString& path, Write&& write) {
  Stage(kExitOutput, [&] {
    TFileReplacement file(path);
    if (const int error = file.Create())
      throw EFileError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, SystemErrorText(error)));
    try {
      write(file.Path());
    } catch (const ERenderError&) {
      throw;
    } catch (const EVialuError& e) {
      throw EFileError(QString(e.Message()).replace(file.Path(), path));
    }
    if (const int error = file.Commit())
      throw EFileError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, SystemErrorText(error)));
  });
}

void RefuseExisting(const QString& path, bool force) {
  if (!force && QFileInfo::exists(path))
    OutputError(QStringLiteral("Le fichier %1 existe déjà (--force pour le remplacer)").arg(path));
}

// BMP as the window writes it; PNG made in memory, then written the same safe way.
void WriteImage(const QImage& image, bool png, const QString& path) {
  Stage(kExitOutput, [&] {
    if (!png) return WriteBmp24(image, path);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw EFileError(QStringLiteral("Impossible d'écrire le fichier %1").arg(path));
    WriteFileReplacing(path, bytes.constData(), size_t(bytes.size()));
  });
}

TFilmFormat FilmFormat(TOutputKind kind) {
  switch (kind) {
    case TOutputKind::webm: return TFilmFormat::webm;
    case TOutputKind::gif: return TFilmFormat::gif;
    case TOutputKind::mov: return TFilmFormat::mov;
    default: return TFilmFormat::mp4;
  }
}

void RenderFilm(const TRenderOptions& o, TFilmComposer& composer, int rate, IRenderProgress& progress) {
  const int last = composer.LastFrame();
  TFilmSettings settings;
  settings.format = FilmFormat(o.kind);
  settings.rate = rate;
  settings.alpha = o.transparent;
  settings.quality = o.quality.value_or(-1);
  if (FilmEncoder(settings.format, settings.alpha).isEmpty())
    OutputError(QStringLiteral("%1 : ce FFmpeg n'a pas d'encodeur pour ce format").arg(o.output));
  WriteOutput(o.output, [&](const QString& temporary) {
    TFilmWriter writer(temporary, settings);
    // GIF's colours come from the finished route, which shows them all.
    if (settings.format == TFilmFormat::gif) writer.SetPalette(composer.Compose(last), composer.DrawnColours());
    progress.Started(last + 1);
    for (int n = 0; n <= last; ++n) {
      writer.Write(composer.Compose(n));
      progress.FrameDone(n + 1);
    }
    writer.Finish();
  });
}

// The codec dialog's answer comes from the command line; the export's messages are
// the failure's.
class TCommandLineAviDialogs : public IAviDialogs {
public:
  explicit TCommandLineAviDialogs(TCodecOptions options) : options(std::move(options)) {}
  bool PickCodec(TCodecOptions& chosen, int) override {
    chosen = options;
    return true;
  }
  void ShowMessage(const QString& text) override { message = text; }
  QString message;

private:
  TCodecOptions options;
};

void RenderAvi(const TRenderOptions& o, TProject& project, TSurfaces& surfaces, TFilmComposer& composer,
               IRenderProgress& progress) {
  TCodecOptions codec;
  codec.encoder = o.codec.isEmpty() ? QStringLiteral("mjpeg") : o.codec;
  const TEncoderInfo* encoder = FindOfferedEncoder(codec.encoder);
  if (!encoder) {
    QStringList names;
    for (const TEncoderInfo& e : OfferedEncoders()) names << e.name;
    throw ERenderError(kExitUsage, QStringLiteral("--codec %1 : encodeur inconnu (%2)").arg(codec.encoder, names.join(", ")));
  }
  if (o.quality) {
    if (!encoder->quality || *o.quality < encoder->quality->minimum || *o.quality > encoder->quality->maximum)
      throw ERenderError(kExitUsage, encoder->quality ? QStringLiteral("--quality %1 : %2 pour %3")
                                                            .arg(*o.quality).arg(encoder->quality->hint, codec.encoder)
                                                      : QStringLiteral("--quality : sans effet sur %1").arg(codec.encoder));
    codec.quality = *o.quality;
  }
  Stage(kExitOutput, [&] {
    TAviExportJob job;
    job.outputName = o.output;  // the export writes through its own temporary file
    job.rate = project.FramesPerSecond;
    job.lastFrame = composer.LastFrame();
    job.viewport = &surfaces.fond;
    job.composeFrame = [&](int n) {
      composer.Compose(n);
      if (n > 0) progress.FrameDone(n);
    };
    TFfmpegAviServices services;
    TCommandLineAviDialogs dialogs(codec);
    progress.Started(job.lastFrame + 1);
    if (!ExportAvi(job, services, dialogs).saved) throw EFileError(dialogs.message);
    progress.FrameDone(job.lastFrame + 1);
  });
}

void RunFilm(const TRenderOptions& o, TProject& project, TSurfaces& surfaces, IRenderProgress& progress) {
  TFilmComposer composer(project, surfaces, o.transparent);
  const int last = composer.LastFrame();
  switch (o.kind) {
    case TOutputKind::still: {
      if (*o.frame > last) throw ERenderError(kExitUsage, QStringLiteral("--frame %1 : le film va de 0 à %2").arg(*o.frame).arg(last));
      progress.Started(1);
      WriteImage(composer.Compose(*o.frame), o.png, o.output);
      progress.FrameDone(1);
      break;
    }
    case TOutputKind::sequence: {
      for (int n = 0; n <= last; ++n) RefuseExisting(SequenceFileName(o.output, n), o.force);
      progress.Started(last + 1);
      QStringList written;
      try {
        for (int n = 0; n <= last; ++n) {
          const QString name = SequenceFileName(o.output, n);
          WriteImage(composer.Compose(n), o.png, name);
          written << name;
          progress.FrameDone(n + 1);
        }
      } catch (...) {
        // A sequence cut short is no film: what this run wrote goes.
        for (const QString& name : written) QFile::remove(name);
        throw;
      }
      break;
    }
    case TOutputKind::avi:
      RenderAvi(o, project, surfaces, composer, progress);
      break;
    default:
      RenderFilm(o, composer, project.FramesPerSecond, progress);
      break;
  }
  progress.Finished();
}

}  // namespace

void PrepareProject(const TRenderOptions& o, TProject& project, TSurfaces& surfaces, QStringList& warnings) {
  ResetKeyFrames(project);
  BuildFrameTable(project);
  LoadMap(o.map, project, surfaces);

  const QString params = o.params.isEmpty() ? project.MapDir + project.ParamName : o.params;
  // As the window offers it on loading the map; a trace then replaces only the route.
  if (QFileInfo::exists(params)) {
    ReadParameters(params, project, warnings);
  } else if (!o.params.isEmpty()) {
    InputError(QStringLiteral("%1 : fichier paramètres introuvable").arg(params));
  } else if (!o.trace) {
    InputError(QStringLiteral("%1 : pas de fichier paramètres à côté de la carte (--trace X,Y pour tracer la route)")
                   .arg(params));
  }
  if (o.trace) Trace(o, project, surfaces, warnings);
  ApplyFilmOptions(o, project);
  if (o.save) Stage(kExitOutput, [&] { SaveParamFile(project, project.MapDir + project.ParamName); });
  LoadPictures(project, surfaces, warnings);
}

void RunRender(const TRenderOptions& o, IRenderProgress& progress, QStringList& warnings) {
  // A single output that exists is refused before any work.
  if (o.kind != TOutputKind::sequence) RefuseExisting(o.output, o.force);
  auto project = std::make_unique<TProject>();
  TSurfaces surfaces;
  PrepareProject(o, *project, surfaces, warnings);
  RunFilm(o, *project, surfaces, progress);
}
