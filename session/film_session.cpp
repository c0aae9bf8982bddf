/*
 * Keeps one film project together with its drawing surfaces, and turns clicks, settings, files and
 * frame numbers into changes to both. Editing methods change `project` first, then rebuild what is
 * derived from it: the frame table after key frame or rate changes, the smoothed path after a
 * trace or a file read. Frames take one path: a frame number becomes a TFrameState (scroll and
 * progress), and ComposeOn draws it into the viewport or into the composer's frame. Two caches sit
 * beside the project and do not notice its changes by themselves: `overlay`, which holds its own
 * copy of the project, and `followed`, the camera path of a film finer than the timeline. Tracing
 * runs in two steps, since Trace stores the state at the click so that AcceptProposal can go back
 * to it and walk again.
 */
#include "session/film_session.h"

#include "model/language_table.h"

#include "model/errors.h"
#include "model/notation.h"
#include "model/replacement.h"
#include "render/composer.h"
#include "render/legend.h"
#include "render/magnifier.h"
#include "render/overlay_matte.h"
#include "render/picture_file.h"
#include "session/paramfile.h"
#include "timeline/duration.h"
#include "timeline/film_rate.h"
#include "timeline/follow.h"
#include "timeline/keyframes.h"
#include "trace/line_sample.h"
#include "trace/segments.h"
#include "trace/smooth.h"

#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace {

TNotice ErrorNotice(const EVialuError& e) { return TNotice{true, e.Text(), e.French(), {}, {}, e.Arguments(), {}}; }
// The message is already composed here, so -1 stands where the other overload passes a text
// number.
TNotice ErrorNotice(const QString& message) { return TNotice{true, -1, message, {}, {}, {}, {}}; }

// Why a picture did not read: the reason its refusal gives after the path, or its whole
// message for any other fault.
QString PictureFault(const EVialuError& e, const QString& path) {
  const QStringList& args = e.Arguments();
  // Only the two-argument form with the path first is taken apart; with other arguments the whole
  // message is used, so no unrelated argument is shown as the reason.
  return args.size() == 2 && args[0] == path ? args[1] : e.Message();
}

// A frame's state on any project and surfaces: the scroll at its camera within the map,
// then composed at the film's shape: into the viewport itself, or the composer's frame.
const QImage& ComposeOn(TProject& p, TSurfaces& s, const TFrameState& state, const TFilmShape& shape,
                        TFilmComposer& composer) {
  // The clamped scroll is written into the project itself, so composing a frame also moves the
  // scroll of whichever project is passed in.
  const QPoint at = ClampedScroll(p, state.scrollX, state.scrollY);
  p.ScrollX = at.x();
  p.ScrollY = at.y();
  if (shape.IsViewport()) {
    RenderFrame(p, s, state.progress);
    return s.fond.Image();
  }
  // The surface returned belongs to the composer and is drawn over by its next Render; a caller
  // needing two frames at once needs two composers.
  composer.Render(p, s, shape, state.progress);
  return composer.frame.Image();
}

}  // namespace

// --- The session -----------------------------------------------------------------------

struct TFilmSession::TOverlay {
  // The film's settings without the lens, drawn over a black and over a white map: how far
  // the two differ is how much of the map shows through (TOverlayMatte).
  TOverlay(const TProject& film, const TFilmShape& shape) : project(std::make_unique<TProject>(film)), shape(shape) {
    // Switched off in the copy only; the session's own project keeps its lens.
    project->MagnifierActive = false;
    for (int i = 0; i < 2; ++i) {
      mattes[i].Image1.SetSize(film.MapWidth, film.MapHeight);
      mattes[i].Image1.Fill(i == 0 ? clBlack : TColor(0x00FFFFFF));
    }
  }
  // The rate is left out because it only decides which state belongs to a frame number, and
  // Compose receives that state ready made. One overlay thus serves two shapes differing in rate
  // alone.
  bool Fits(const TFilmShape& other) const {
    return other.width == shape.width && other.height == shape.height && other.scale == shape.scale;
  }
  // Both passes draw the same state on the same project, so the map behind is the only thing that
  // differs. Each has its own surfaces and composer, which keeps the black result intact while the
  // white one is drawn.
  const QImage& Compose(const TFrameState& state) {
    const QImage& black = ComposeOn(*project, mattes[0], state, shape, composers[0]);
    const QImage& white = ComposeOn(*project, mattes[1], state, shape, composers[1]);
    return matte.Matte(black, white);
  }

  // A copy taken at construction: later changes to the session's project do not reach it until the
  // overlay is dropped and built again.
  std::unique_ptr<TProject> project;
  TFilmShape shape;
  TSurfaces mattes[2];
  TFilmComposer composers[2];
  TOverlayMatte matte;
};

TFilmSession::TFilmSession() { NewTimeline(project.FramesPerSecond, project.TotalFrames); }

void TFilmSession::NewTimeline(int framesPerSecond, qint64 totalFrames) {
  project.FramesPerSecond = framesPerSecond;
  // The rate takes part in the limit on the total, and the key frames are reset before the frame
  // table is built from them.
  project.TotalFrames = ClampTotal(totalFrames, framesPerSecond);
  ResetKeyFrames(project);
  BuildFrameTable(project);
}

TFilmSession::~TFilmSession() = default;

// The next composition with an overlay then copies the project afresh.
void TFilmSession::DropOverlay() { overlay.reset(); }

// What Trace saw and found at the click. Walk reads the position, line and earlier route from it,
// and AcceptProposal restores the rest before a second walk.
struct TFilmSession::TTraceStart {
  int x = 0, y = 0;
  TLineSample line;
  std::optional<int> proposal;
  // As the click found them.
  TRouteStore route;
  int segment = 0, scrollX = 0, scrollY = 0;
  QImage view;
};

// With `automatic`, a tolerance measured at the click replaces the project's, and the line's
// median colour replaces `follow`. When none can be measured, the tolerance becomes 0 and the walk
// uses `follow`.
TTraceReport TFilmSession::Trace(int mapX, int mapY, TColor follow, ITraceHost* host, bool automatic) {
  if (!traceStart) traceStart = std::make_unique<TTraceStart>();
  TTraceStart& start = *traceStart;
  start.x = mapX;
  start.y = mapY;
  // Measured before the walk repaints what it takes.
  start.line = SampleLine(surfaces.fond, mapX - project.ScrollX, mapY - project.ScrollY);
  start.proposal.reset();
  start.route = project.Route;
  start.segment = project.CurrentSegment;
  start.scrollX = project.ScrollX;
  start.scrollY = project.ScrollY;
  start.view = surfaces.fond.Image();

  const std::optional<int> measured = automatic ? start.line.SafeTolerance() : std::nullopt;
  if (automatic) Change("trace.tolerance", measured.value_or(0));
  TTraceReport report = Walk(measured ? start.line.median : follow, host);
  report.automatic = measured.has_value();
  // An automatic trace has already used its measurement, so it proposes nothing. Otherwise a
  // proposal is sought only for a short walk at tolerance 0 on a lossy map, where compression may
  // have altered the line's colours.
  if (automatic) {
    report.noSafeTolerance = !measured;
  } else if (report.Short() && project.ColourTolerance == 0 && mapLossy) {
    start.proposal = start.line.SafeTolerance();
    report.proposal = start.proposal;
    report.noSafeTolerance = !start.proposal;
  }
  return report;
}

// Valid once after a Trace that left a proposal. Route, segment, scroll and view return to the
// click first, so that the second walk neither extends the short route nor meets its drawing.
TTraceReport TFilmSession::AcceptProposal(ITraceHost* host) {
  if (!traceStart || !traceStart->proposal) throw std::logic_error("AcceptProposal without a proposal");
  TTraceStart& start = *traceStart;
  project.Route = start.route;
  project.CurrentSegment = start.segment;
  project.ScrollX = start.scrollX;
  project.ScrollY = start.scrollY;
  if (host) host->SetScroll(start.scrollX, start.scrollY);
  surfaces.fond.Image() = start.view;
  Change("trace.tolerance", *start.proposal);
  // Cleared once its value is in the project, so a second call throws instead of replaying.
  start.proposal.reset();
  TTraceReport report = Walk(start.line.median, host);
  report.automatic = true;
  return report;
}

// Needs `traceStart` filled by Trace. Whatever way the walk ends, the trace state is idle again on
// a normal return.
TTraceReport TFilmSession::Walk(TColor follow, ITraceHost* host) {
  const TTraceStart& start = *traceStart;
  project.MagnifierActive = false;
  project.FollowColour = follow;
  project.TraceRequested = true;
  project.TraceState = tsTracing;
  // The route is about to change, and the camera path was computed from the old one.
  followed.clear();
  TQuietTraceHost quiet(project);
  TTracer tracer(project, surfaces, host ? *host : quiet);
  tracer.Begin(start.x, start.y);
  TTraceReport report;
  report.end = tracer.Walk();
  // Counts only what this walk added. If 300 points grow to 420, the report says 120 when
  // continuing a route, and 420 in new route mode, where nothing earlier is deducted.
  report.points = project.Route.Count() - (project.NewRouteMode ? 0 : start.route.Count());
  report.tolerance = project.ColourTolerance;
  report.follow = follow;
  // Without a line seen at the click, its width is all the sampling looked over.
  const int width = start.line.found ? start.line.width : 2 * kLineSampleReach + 1;
  // An exact walk is the bare one as far as "[CHEMIN]" goes, where a route once stopped full;
  // beyond it, what stops a walk over the whole map is its spread.
  const bool judged = project.ColourTolerance > 0 || project.Route.Count() > kRouteCapacity;
  // A walk that was stopped keeps its points and is not judged. A leaked one gives back the route
  // and segment of the click, so the later steps work on the earlier route.
  if (report.end != TTraceEnd::Stopped && judged && tracer.Spread().Leaks(width)) {
    report.end = TTraceEnd::Leaked;
    project.Route = start.route;
    project.CurrentSegment = start.segment;
    report.points = 0;
  }
  // Read after the possible restoration, so after a leak this is the earlier route's count while
  // `points` is 0.
  report.routePoints = project.Route.Count();
  SmoothPath(project);
  StopTrace();
  // The walk drew the new route over what the viewport showed, an earlier route included:
  // the new one whole, as the walk's own redraws show it, and nothing of the old.
  RenderFrame(project, surfaces, kWholeRoute);
  return report;
}

// A leak or a lack of memory is told alone. Otherwise the missing tolerance comes before the short
// trace, and both may appear.
TNotices TTraceReport::Notices() const {
  if (end == TTraceEnd::Leaked) return {LeakNotice()};
  if (end == TTraceEnd::OutOfMemory) return {OutOfMemoryRouteNotice(routePoints)};
  TNotices notices;
  if (noSafeTolerance) notices.push_back(NoSafeToleranceNotice());
  if (Short()) notices.push_back(ShortTraceNotice(points));
  return notices;
}

TNotice TTraceReport::ToleranceNotice() const { return MeasuredToleranceNotice(tolerance, follow); }

TNotice TTraceReport::ProposalQuestion() const { return ToleranceQuestion(points, proposal.value_or(0)); }

// Only prepares the project: Walk later moves the state from armed to tracing, and reads
// NewRouteMode to count the points.
void TFilmSession::ArmTrace(TColor routeColour, bool newRoute) {
  project.MagnifierActive = false;
  project.RouteColour = routeColour;
  project.NewRouteMode = newRoute;
  project.TraceRequested = true;
  project.TraceState = tsArmed;
}

void TFilmSession::StopTrace() {
  project.TraceRequested = false;
  project.TraceState = tsIdle;
}

void TFilmSession::RecolourSegment(int segment, TColor colour) {
  project.RouteColour = colour;
  ::RecolourSegment(project.Route, segment, colour);
}

int TFilmSession::CreateKeyFrame() {
  const int k = InsertKeyFrame(project);
  BuildFrameTable(project);
  return k;
}

// `k` must be an existing key frame; it is used as an index unchecked. The frame table is rebuilt
// because it still holds the camera's old course.
void TFilmSession::MoveKeyFrameToScroll(int k) {
  project.Keys.X[size_t(k)] = project.ScrollX;
  project.Keys.Y[size_t(k)] = project.ScrollY;
  BuildFrameTable(project);
}

void TFilmSession::DeleteKeyFrame() {
  ::DeleteKeyFrame(project);
  BuildFrameTable(project);
}

void TFilmSession::ChangeFrameRate(int framesPerSecond, const QString& shownDuration) {
  ::ChangeFrameRate(project, framesPerSecond, shownDuration);
  // The last key frame is retimed before the rebuild, so that the table is made from its new time.
  RetimeLastKeyFrameTable(project);
  BuildFrameTable(project);
}

void TFilmSession::SetLanguage(int column, const TTextTable& texts) {
  project.LanguageColumn = column;
  project.Texts = texts;
}

// Only the project comes back; nothing is redrawn here.
void TFilmSession::Restore(const TProjectState& state) {
  state.RestoreInto(project);
  followed.clear();
}

void TFilmSession::Change(const char* name, const TSettingValue& value) {
  const TFilmSetting& setting = FilmSetting(name);
  const bool number = setting.kind == TSettingKind::number || setting.kind == TSettingKind::choice;
  // Read before the set, since `moves` is given the old value to adjust whatever depends on the
  // setting.
  const TSettingValue before = setting.get(project);
  setting.set(project, number ? TSettingValue(WithinRange(setting, std::get<int>(value))) : value);
  if (setting.moves) setting.moves(project, before);
}

void TFilmSession::FollowRoute() {
  ::FollowRoute(project);
  followed.clear();
}

int TFilmSession::SetDuration(qint64 totalFrames) {
  // Clamped while still 64 bits wide: 3,000,000,000 becomes 2,147,483,647 rather than wrapping to
  // a negative int. Change may reduce it further, hence the stored value is what is returned.
  Change("timeline.frames", int(std::clamp<qint64>(totalFrames, 0, INT_MAX)));
  return project.TotalFrames;
}

int TFilmSession::LongestDuration() const { return MaxTotalFrames(project.FramesPerSecond); }

void TFilmSession::ResetEndCapLength() { project.EndCapLength = QString::number(kEndCapLengthOnOpen); }

void TFilmSession::LoadMapSurface(const QString& path) {
  if (path == image1Source) return;
  surfaces.Image1.LoadFromFile(path);
  // Named only after the load, so a load that throws does not leave the surface credited with a
  // picture it never received.
  image1Source = path;
}

// False means the picture was too small, in one of two ways: with TSmallMap::keep nothing has
// changed, otherwise the old map is gone and the surfaces are black.
bool TFilmSession::OpenMap(const QString& path, TSmallMap small) {
  // Read whole before anything changes: a file that does not read, or a picture kept out,
  // leaves the map in view as it was.
  QImage picture = ReadPictureFile(path);
  // One short side is enough: a picture wide enough but lower than the view is too small.
  const bool tooSmall = picture.width() < kViewWidth || picture.height() < kViewHeight;
  if (tooSmall && small == TSmallMap::keep) return false;
  ResetEndCapLength();
  surfaces.Image1.Image() = std::move(picture);
  // The surface no longer holds the picture of that name; left in place, it would make
  // LoadMapSurface skip a load that is needed.
  image1Source.clear();
  followed.clear();
  if (tooSmall) {
    // The refused picture's size stays, the scroll keeps its range.
    project.MapWidth = surfaces.Image1.Width();
    project.MapHeight = surfaces.Image1.Height();
    surfaces.Image1.Fill(clBlack);
    surfaces.Image1.Flip();
    surfaces.fond.Fill(clBlack);
    surfaces.fond.Flip();
    project.MapName.clear();
    displayShown = false;
    mapLossy = false;
    return false;
  }
  SetMapSize(project, surfaces.Image1.Width(), surfaces.Image1.Height());
  mapLossy = LossyPictureFile(path);
  surfaces.Image1.Flip();
  MoveScroll(project.ScrollX, project.ScrollY);  // within the new map
  Redraw();
  const QFileInfo file(path);
  project.MapDir = file.absolutePath() + '/';
  project.MapName = file.fileName();
  project.ParamName = SplitField(project.MapName, 1, '.') + QStringLiteral(".vrd");
  project.DisplayImagePath.clear();
  displayShown = false;
  image1Source = MapPath();  // the same file by the name the session asks for it again
  return true;
}

// Loaded into a surface of its own, so a picture of the wrong size leaves the map surface
// untouched. On success `image1Source` carries its path, and a following ShowDisplayPicture(true)
// for that path does not read the file again.
bool TFilmSession::PutDisplayPictureInMapSurface(const QString& path) {
  TSurface picture;
  picture.LoadFromFile(path);
  if (picture.Width() != project.MapWidth || picture.Height() != project.MapHeight) return false;
  surfaces.Image1.Image() = picture.Image();
  image1Source = path;
  return true;
}

bool TFilmSession::LoadDisplayPicture(const QString& path) {
  if (!PutDisplayPictureInMapSurface(path)) {
    // The path is forgotten before the map is put back, so a refused picture cannot be shown
    // later.
    project.DisplayImagePath.clear();
    ShowDisplayPicture(false);
    return false;
  }
  project.DisplayImagePath = path;
  displayShown = true;
  return true;
}

void TFilmSession::ShowDisplayPicture(bool shown) {
  // Asking for a display picture when there is none shows the map.
  shown = shown && !project.DisplayImagePath.isEmpty();
  LoadMapSurface(shown ? project.DisplayImagePath : MapPath());
  displayShown = shown;
}

void TFilmSession::LoadMagnifier(const QString& path) {
  // A file that does not read stops here: picture, sizes and zoom range stay.
  LoadMagnifierPicture(surfaces, path);
  // The zoom may not exceed the lens picture's width: with a picture 250 wide, a zoom of 400 drops
  // to 250 and one of 100 stays.
  project.MagnifierZoomMaximum = surfaces.loupe.Width();
  project.MagnifierZoom = std::min(project.MagnifierZoom, project.MagnifierZoomMaximum);
  project.MagnifierImagePath = path;
}

// Pictures that are missing, unreadable or of the wrong size become notices, and reading goes on.
// The flag returned is false only when the report itself carries an error, so notices can
// accompany a success.
TParamFileRead TFilmSession::ReadParameterFile(const QString& path) {
  TParamReadReport report = ReadParamFile(path, project);
  followed.clear();
  TNotices notices;
  for (const QString& picture : report.missingPictures) notices.push_back(CannotLoadNotice(picture));
  if (report.beyondCapacity)
    notices.push_back(TNotice{false, -1, BeyondCapacityMessage(path, project.Route.Limit), {}, path, {}, {}});

  if (report.Has(TParamSection::Visu)) {
    // A display picture of another size is never shown in the map's place; its path
    // stays, so a save writes again what the user's file names.
    const QString display = project.DisplayImagePath;
    bool shown = false;
    if (!display.isEmpty() && !report.missingPictures.contains(display)) {
      try {
        shown = PutDisplayPictureInMapSurface(display);
        if (!shown) notices.push_back(DisplaySizeNotice(display));
      } catch (const EVialuError& e) {
        // There but unreadable: told and kept as a missing one is.
        notices.push_back(CannotLoadNotice(display, PictureFault(e, display)));
      }
    }
    // Called in both cases: when the picture was refused, this loads the map back into the surface
    // and clears `displayShown`.
    ShowDisplayPicture(shown);
  }
  const QString lens = project.MagnifierImagePath;
  if (report.Has(TParamSection::Loupe) && !lens.isEmpty()) {
    try {
      LoadMagnifierPicture(surfaces, lens);
    } catch (const EVialuError& e) {
      notices.push_back(CannotLoadNotice(lens, PictureFault(e, lens)));
      DropMagnifierPicture(project, report);
    }
  }
  if (report.magnifierWithoutPicture) notices.push_back(NoMagnifierPictureNotice());
  if (!LegendMaximumCounts(project.LegendMaximum)) {
    try {
      // Called for the error it throws, whose text becomes the notice; its result is not used.
      LegendMaximum(project.LegendMaximum);
    } catch (const EVialuError& e) {
      notices.push_back(ErrorNotice(e));
    }
    project.LegendMaximum = QStringLiteral("0");
  }

  if (!report.error.isEmpty()) notices.push_back(ErrorNotice(report.error));

  SmoothPath(project);
  // Position came from the file and may lie beyond the film's end, so it is brought into range
  // before drawing.
  ShowFrame(std::clamp(project.Position, 0, LastFrame()));
  return {std::move(notices), report.error.isEmpty()};
}

void TFilmSession::SaveParameterFile() const { SaveParamFile(project, ParamFilePath()); }

// Compared after clamping, so a push against the map's edge returns false and the caller can skip
// a redraw.
bool TFilmSession::MoveScroll(int x, int y) {
  const QPoint at = ClampedScroll(project, x, y);
  if (at.x() == project.ScrollX && at.y() == project.ScrollY) return false;
  project.ScrollX = at.x();
  project.ScrollY = at.y();
  return true;
}

void TFilmSession::ShowFrame(int n) {
  // The inner max keeps the upper bound from falling below 0 when the table has no frame, as
  // std::clamp requires ordered bounds.
  n = std::clamp(n, 0, std::max(0, project.Frames.Last));
  project.Position = n;
  ComposeOn(project, surfaces, TimelineFrameState(project, n), TFilmShape{}, *filmComposer);
}

// Takes only the progress from the current frame and keeps the scroll where it is, whereas
// ShowFrame moves it to the camera.
void TFilmSession::Redraw() { RenderFrame(project, surfaces, project.Frames.FP[size_t(project.Position)]); }

// Without the overlay this moves the session to frame `n` and draws in the viewport; with it, the
// project and viewport stay as they are.
const QImage& TFilmSession::ComposeFrame(int n, bool withOverlay) {
  if (!withOverlay) {
    ShowFrame(n);
    return surfaces.fond.Image();
  }
  if (!overlay || !overlay->Fits(TFilmShape{})) overlay = std::make_unique<TOverlay>(project, TFilmShape{});
  return overlay->Compose(TimelineFrameState(project, n));
}

int TFilmSession::FilmLastFrame(int rate) const { return ::FilmLastFrame(project, rate); }

TFrameState TFilmSession::FilmFrame(int rate, int k) {
  TFrameState state = FilmFrameState(project, rate, k);
  const int last = ::FilmLastFrame(project, rate);
  const int routeLast = project.Route.Count() - 1;
  // Key frames suffice unless the film has more frames than the timeline. With a total of 100 and
  // a last film frame of 240, the camera is followed anew; with a last frame of 100 or less, the
  // state stands as computed.
  if (!project.FollowsRoute || last <= project.TotalFrames || routeLast < 0) return state;
  // The path is recognised by its length and rate alone, so code that changes the route must clear
  // `followed` itself.
  if (followed.size() != size_t(last) + 1 || followedRate != rate) {
    // The head of every film frame, as the film draws it: followed frame by frame rather
    // than through key frames a timeline's frame apart.
    std::vector<int> drawn(size_t(last) + 1);
    for (int n = 0; n <= last; ++n)
      drawn[size_t(n)] = int(std::min<qint64>(FilmFrameState(project, rate, n).progress.Of(routeLast), routeLast));
    // A rate of 0 means the shape sets none, and the project's is used.
    followed = FollowCamera(project, drawn, rate > 0 ? rate : project.FramesPerSecond);
    followedRate = rate;
  }
  const QPoint at = followed[size_t(std::clamp(k, 0, last))];
  state.scrollX = at.x();
  state.scrollY = at.y();
  return state;
}

// The picture returned is reused by later compositions, so it has to be consumed before the next
// frame is composed.
const QImage& TFilmSession::ComposeFilmFrame(int k, bool withOverlay, const TFilmShape& shape) {
  const TFrameState state = FilmFrame(shape.rate, k);
  if (withOverlay) {
    if (!overlay || !overlay->Fits(shape)) overlay = std::make_unique<TOverlay>(project, shape);
    return overlay->Compose(state);
  }
  // Position counts timeline frames, so the film frame is converted and kept within the table,
  // which Redraw later indexes with it.
  project.Position = std::clamp(TimelineFrame(project, shape.rate, k), 0, std::max(0, project.Frames.Last));
  return ComposeOn(project, surfaces, state, shape, *filmComposer);
}
