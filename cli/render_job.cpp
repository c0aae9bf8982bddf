#include "cli/render_job.h"

#include "cli/stop.h"
#include "cli/texts.h"
#include "export/avi_export.h"
#include "export/encoders.h"
#include "model/native_path.h"
#include "model/notation.h"

#include <memory>

namespace {

// Runs a step; a core error becomes a failure with the step's exit code.
template <class Step>
decltype(auto) Stage(TExitCode code, Step&& step) {
  try {
    return step();
  } catch (const ERenderError&) {
    throw;
  } catch (const EVialuError& e) {
    throw ERenderError(code, Translated(e));
  } catch (const std::bad_alloc&) {
    throw ERenderError(code, Text(168, QStringLiteral("Mémoire insuffisante")));
  }
}

[[noreturn]] void InputError(const QString& message) { throw ERenderError(kExitInput, message); }
[[noreturn]] void OutputError(const QString& message) { throw ERenderError(kExitOutput, message); }

// A notice of the session as the renderer says it: in the user's language, naming its file.
QString Line(const TNotice& notice, const TFilmSession& session) { return notice.Line(session.Project().Texts); }

void OpenMap(const QString& path, TFilmSession& session) {
  if (!IsRegularFile(path)) InputError(Text(276, QStringLiteral("%1 : carte introuvable"), {path}));
  if (!Stage(kExitInput, [&] { return session.OpenMap(path); })) InputError(Line(MapTooSmallNotice(path), session));
}

// A trace as a click on the viewport makes it: the viewport shows the map itself with no
// route on it (a route read from the file would lie under the click), the followed colour is
// the pixel under the click, and the route starts afresh; the rest of the file stays.
void Trace(const TRenderOptions& o, TFilmSession& session, QStringList& warnings) {
  const TProject& project = session.Project();
  const TPixelPoint at = *o.trace;
  if (at.x >= project.MapWidth || at.y >= project.MapHeight)
    InputError(Text(277, QStringLiteral("--trace %1,%2 : hors de la carte (%3 x %4)"),
                    {QString::number(at.x), QString::number(at.y), QString::number(project.MapWidth),
                     QString::number(project.MapHeight)}));
  const TPixelPoint view = o.scroll.value_or(at.x < kViewWidth && at.y < kViewHeight
                                                 ? TPixelPoint{0, 0}
                                                 : TPixelPoint{at.x - kViewWidth / 2, at.y - kViewHeight / 2});
  session.MoveScroll(view.x, view.y);
  if (at.x < project.ScrollX || at.x >= project.ScrollX + kViewWidth || at.y < project.ScrollY ||
      at.y >= project.ScrollY + kViewHeight)
    InputError(Text(278, QStringLiteral("--trace %1,%2 : hors de la vue %3,%4 (720 x 576)"),
                    {QString::number(at.x), QString::number(at.y), QString::number(project.ScrollX),
                     QString::number(project.ScrollY)}));
  const bool display = session.DisplayPictureShown();
  session.ForgetRoute();
  Stage(kExitInput, [&] {
    session.ShowDisplayPicture(false);
    session.Redraw();
  });
  const TColor follow = session.ViewportColour(at.x - project.ScrollX, at.y - project.ScrollY);
  if (o.tolerance) session.Change("trace.tolerance", *o.tolerance);
  session.ArmTrace(o.colour ? TColor(*o.colour) : follow, true);
  TTraceReport report = Stage(kExitInput, [&] { return session.Trace(at.x, at.y, follow, nullptr, o.autoTolerance); });
  // The window asks; here the measured tolerance is taken, and the line says it.
  if (report.proposal) report = Stage(kExitInput, [&] { return session.AcceptProposal(); });
  const TNotices told = report.Notices();
  // A route cut short makes no film, as a trace that ran away.
  if (report.end == TTraceEnd::Leaked || report.end == TTraceEnd::OutOfMemory) InputError(Line(told.front(), session));
  if (report.end == TTraceEnd::RouteFull)
    InputError(Text(279, QStringLiteral("route complète : %1 points au maximum, le reste n'est pas tracé"),
                    {QString::number(project.Route.Limit)}));
  if (report.automatic) warnings << Line(report.ToleranceNotice(), session);
  for (const TNotice& notice : told) warnings << Line(notice, session);
  Stage(kExitInput, [&] { session.ShowDisplayPicture(display); });
}

void ApplyFilmOptions(const TRenderOptions& o, TFilmSession& session, QStringList& warnings) {
  const TProject& project = session.Project();
  if (o.duration) {
    const TDurationOption& d = *o.duration;
    // "1:30" at 25 frames a second is 2 seconds and 5 frames, which is seldom what was meant.
    if (d.frames >= project.FramesPerSecond)
      warnings << Text(280, QStringLiteral("--duration %1 : %2 images font plus d'une seconde à %3 images par seconde"),
                       {d.text, QString::number(d.frames), QString::number(project.FramesPerSecond)});
    const qint64 frames = qint64(d.seconds) * project.FramesPerSecond + d.frames;
    // As long as the window's duration buttons can make it at this rate, no longer.
    if (frames < 1 || frames > session.LongestDuration())
      throw ERenderError(kExitUsage, Text(281, QStringLiteral("--duration %1 : de 1 à %2 images"),
                                          {d.text, QString::number(session.LongestDuration())}));
    // A parameter file's own frame table is the film, as in the window, unless changed here.
    session.SetDuration(frames);
  }
  if (o.length) session.Change("film.length", *o.length);
  if (o.follow) Stage(kExitInput, [&] { session.FollowRoute(); });
}

// The film's size over this map at its default scale, or the one --scale asks for, never
// so small that the film would show more than the map; at its own pace with --fps only
// (the timeline, its key frames and the file's rate stay).
TFilmShape FilmShape(const TRenderOptions& o, const TFilmSession& session) {
  const TProject& p = session.Project();
  TFilmShape shape = FilmShapeFor(o.width, o.height, p.MapWidth, p.MapHeight);
  if (o.scale) {
    const double minimum = MinimumFilmScale(o.width, o.height, p.MapWidth, p.MapHeight);
    if (*o.scale < minimum * (1 - 1e-9))
      throw ERenderError(
          kExitUsage,
          Text(282, QStringLiteral("--scale %1 : au moins %2 pour un film de %3 x %4 sur cette carte (%5 x %6)"),
               {Decimal(*o.scale), Decimal(minimum, 'g', 4), QString::number(o.width), QString::number(o.height),
                QString::number(p.MapWidth), QString::number(p.MapHeight)}));
    shape.scale = *o.scale;
  }
  shape.rate = o.fps.value_or(0);
  return shape;
}

// A symbolic link counts, dangling too: the export would write through it.
void RefuseExisting(const QString& path, bool force) {
  if (!force && PathTaken(path))
    OutputError(Text(283, QStringLiteral("Le fichier %1 existe déjà (--force pour le remplacer)"), {path}));
}

// Without --force an output is never replaced: one that appears while the film is made
// (a second render onto the same name) fails this one rather than being lost.
TReplace Replacing(const TRenderOptions& o) { return o.force ? TReplace::always : TReplace::never; }

// What each frame composed tells: the frames before it are written or waiting.
class TFramesDone : public IExportProgress {
public:
  TFramesDone(IRenderProgress& progress, int first, int landing) : progress(progress), first(first), landing(landing) {}
  bool FrameDone(int n) override {
    progress.FrameDone(n - first);
    if (n == landing) FinishDespiteSignals();
    return true;
  }

private:
  IRenderProgress& progress;
  int first, landing;
};

TExportJob Job(const TRenderOptions& o, const TFilmShape& shape, const TFrameSpan& frames) {
  TExportJob job;
  job.output = o.output;
  job.first = frames.first;
  job.last = frames.last;
  job.shape = shape;
  job.overlay = o.transparent;
  job.replace = Replacing(o);
  job.pictures = o.png ? TPictureFormat::png : TPictureFormat::bmp;
  switch (o.kind) {
    case TOutputKind::still:
      job.kind = TExportKind::still;
      job.first = *o.frame;
      break;
    case TOutputKind::sequence:
      job.kind = TExportKind::pictures;
      // Numbered as in the whole film, so that the parts of a split render make its sequence.
      job.nameOf = [&o](int n) { return o.sequence.FileName(n); };
      break;
    case TOutputKind::avi:
      job.kind = TExportKind::avi;
      job.codec.encoder = o.codec;
      // Known, with its quality on its scale: the command line was checked.
      if (o.quality) job.codec.quality = *o.quality;
      break;
    default:
      job.kind = TExportKind::film;
      job.film.format = FilmFormat(o.kind);
      job.film.quality = o.quality.value_or(-1);
      if (FilmEncoder(job.film.format, job.overlay).isEmpty())
        OutputError(Text(284, QStringLiteral("%1 : ce FFmpeg n'a pas d'encodeur pour ce format"), {o.output}));
      break;
  }
  return job;
}

void RunFilm(const TRenderOptions& o, TFilmSession& session, const TFilmShape& shape, IRenderProgress& progress) {
  const TFrameSpan frames = o.frames.value_or(TFrameSpan{0, session.FilmLastFrame(shape.rate)});
  const int count = frames.last - frames.first + 1;
  const TExportJob job = Job(o, shape, frames);
  if (o.kind == TOutputKind::sequence)
    for (int n = frames.first; n <= frames.last; ++n) RefuseExisting(job.nameOf(n), o.force);
  progress.Started(o.kind == TOutputKind::still ? 1 : count);
  // Once a sequence's last frame is composed, the files are written and renamed in turn: a
  // stop would leave part of the sequence, so it no longer stops the run.
  TFramesDone done(progress, frames.first, o.kind == TOutputKind::sequence ? frames.last : -1);
  Stage(kExitOutput, [&] {
    // Every export writes through its own temporary files.
    const TExportResult result = session.Export(job, done);
    if (!result.saved) throw EFileError(AviFailureInLanguage(result.message, o.output, EnvironmentTexts()));
  });
  progress.FrameDone(o.kind == TOutputKind::still ? 1 : count);
  progress.Finished();
}

}  // namespace

TFilmShape PrepareSession(const TRenderOptions& o, TFilmSession& session, QStringList& warnings) {
  session.SetLanguage(session.Project().LanguageColumn, EnvironmentTexts());
  OpenMap(o.map, session);

  const QString params = o.params.isEmpty() ? session.ParamFilePath() : o.params;
  // As the window offers it on opening the map; a trace then replaces only the route.
  if (PathExists(params)) {
    const TParamFileRead read = Stage(kExitInput, [&] { return session.ReadParameterFile(params); });
    // Half a file is not the film it describes: the line at fault ends the run.
    if (!read.complete) InputError(Line(read.notices.back(), session));
    for (const TNotice& notice : read.notices) warnings << Line(notice, session);
  } else if (!o.params.isEmpty()) {
    InputError(Text(286, QStringLiteral("%1 : fichier paramètres introuvable"), {params}));
  } else if (!o.trace) {
    InputError(
        Text(287,
             QStringLiteral("%1 : pas de fichier paramètres à côté de la carte (--trace X,Y pour tracer la route)"),
             {params}));
  }
  if (o.trace) Trace(o, session, warnings);
  // After the trace, which switches the lens off as the window does.
  Stage(kExitInput, [&] { ApplyOverlayOptions(o.overlays, session); });
  ApplyFilmOptions(o, session, warnings);
  const TFilmShape shape = FilmShape(o, session);
  const int last = session.FilmLastFrame(shape.rate);
  if (o.frames && o.frames->last > last)
    throw ERenderError(kExitUsage,
                       Text(292, QStringLiteral("--frames %1 : le film va de 0 à %2"),
                            {QStringLiteral("%1-%2").arg(o.frames->first).arg(o.frames->last), QString::number(last)}));
  if (o.frame && *o.frame > last)
    throw ERenderError(kExitUsage, Text(285, QStringLiteral("--frame %1 : le film va de 0 à %2"),
                                        {QString::number(*o.frame), QString::number(last)}));
  return shape;
}

void RunRender(const TRenderOptions& o, IRenderProgress& progress, QStringList& warnings) {
  auto session = std::make_unique<TFilmSession>();
  // The faults in the order a user fixes them: the command line was checked, then come the
  // map and its files, then the output, refused before the first frame when it exists.
  const TFilmShape shape = PrepareSession(o, *session, warnings);
  if (o.kind != TOutputKind::sequence) RefuseExisting(o.output, o.force);
  RunFilm(o, *session, shape, progress);
  // After the film, which a parameter file that cannot be written does not cost.
  if (o.save) Stage(kExitOutput, [&] { session->SaveParameterFile(); });
}
