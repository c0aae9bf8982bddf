// One film session: a map and everything made for it, with the rules both front ends
// follow. Opening the map, reading its parameter file (with the limits the window's
// controls keep), the pictures the file names, frame n of the film, and the exports'
// frame loops live here once; the window and vialu-render only show or print what the
// session reports, and drive it from their controls or options.
#pragma once
#include "export/avi_services.h"
#include "model/film_shape.h"
#include "model/language_table.h"
#include "model/project.h"
#include "model/replacement.h"
#include "render/film_composer.h"
#include "render/surfaces.h"
#include "session/export_job.h"
#include "session/film_settings.h"
#include "session/notices.h"
#include "session/project_state.h"
#include "timeline/film_rate.h"
#include "trace/tracer.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// What reading a parameter file tells.
struct TParamFileRead {
  TNotices notices;      // in file order; a line that stopped the reading comes last
  bool complete = true;  // false: a line did not convert and the rest was not read
};

// Fewer points than this is not a route: most likely the click's colour, on a compressed
// map, is that of a few pixels only.
constexpr int kShortTrace = 20;

// What a trace did, and what it has to tell.
struct TTraceReport {
  TTraceEnd end = TTraceEnd::Exhausted;
  int points = 0;          // the points it added
  int routePoints = 0;     // the route's points after it
  int tolerance = 0;       // the tolerance it followed
  TColor follow = clNone;  // the colour it followed
  bool automatic = false;  // the tolerance and colour measured around the click
  // On a compressed map an exact trace that stayed short: the tolerance that would take the
  // line (AcceptProposal), or none that would not also take what is beside it.
  std::optional<int> proposal;
  bool noSafeTolerance = false;

  // A click on another colour than the followed one takes nothing, and is no short route.
  bool Short() const { return end == TTraceEnd::Exhausted && points > 0 && points < kShortTrace; }
  // What the user is told about the trace's result: a leak, no safe tolerance, a short trace.
  TNotices Notices() const;
  // The tolerance the trace measured and followed, for the renderer's line.
  TNotice ToleranceNotice() const;
  // The question a proposal asks.
  TNotice ProposalQuestion() const;
};

class TFilmSession {
public:
  // A project that plays: key frames at its ends and the frame table built from them.
  TFilmSession();
  ~TFilmSession();
  TFilmSession(const TFilmSession&) = delete;
  TFilmSession& operator=(const TFilmSession&) = delete;

  // The project as the session keeps it: the front ends show it and change it through the
  // verbs below.
  const TProject& Project() const { return project; }
  // The map, the viewport and the lens's surfaces, as the session keeps them.
  const TSurfaces& Surfaces() const { return surfaces; }
  // The viewport, for the widget that shows it and presents it.
  TSurface& Viewport() { return surfaces.fond; }
  // The export bitmap: the viewport as the exports copy it.
  QImage exportBitmap;

  // --- The map -----------------------------------------------------------------------
  // Opening a map sets the end-cap length to this, whether or not a map is then chosen.
  static constexpr int kEndCapLengthOnOpen = 30;
  void ResetEndCapLength();
  // What a picture too small to be a map does to the map in view.
  enum class TSmallMap {
    blackOut,  // "Charger": map and viewport go black, and there is no map; MapTooSmallNotice
    keep,      // a file dropped by mistake: nothing changes at all; SmallDropNotice
  };
  // Loads the map. At least 720 x 576: the end-cap length is reset, the map's folder and
  // name are kept, the parameter file is named after it (up to its first dot, then ".vrd"),
  // the display picture goes, the map is shown; true. Smaller: false, and as `small` says
  // (blacked out, the size stays that of the refused picture and the end-cap length is
  // reset). Throws EFileError when the file does not read as a picture; nothing changes then.
  bool OpenMap(const QString& path, TSmallMap small = TSmallMap::blackOut);
  QString ParamFilePath() const { return project.MapDir + project.ParamName; }

  // --- The display picture ----------------------------------------------------------
  // A picture of the map's size becomes the display picture and is shown; any other size
  // is refused (DisplaySizeNotice), the path emptied and the map shown. Throws EFileError
  // when it does not read; nothing changes then.
  bool LoadDisplayPicture(const QString& path);
  // The display picture in the map's place, or the map.
  void ShowDisplayPicture(bool shown);
  bool DisplayPictureShown() const { return displayShown; }

  // --- The magnifier picture --------------------------------------------------------
  // "Charge": the picture of the lens; from now on the zoom goes up to its width, and a
  // zoom above it comes down to it. Throws EFileError; nothing changes then.
  void LoadMagnifier(const QString& path);
  // The zoom's range is 0 to this: 100 until a picture was loaded with LoadMagnifier.
  int ZoomMaximum() const { return project.MagnifierZoomMaximum; }

  // --- The parameter file -----------------------------------------------------------
  // Reads the file into the project, keeps what is read within what the film can show
  // (the zoom's range, a lens only with its picture, a legend maximum that counts, the
  // position within the film), loads the pictures it names, smooths the path and shows the
  // current frame. A line that does not convert stops the reading: what was read before it
  // stays, and the film still plays. A file that cannot be read at all throws EFileError
  // and changes nothing.
  TParamFileRead ReadParameterFile(const QString& path);
  // Writes the project beside the map. Throws EFileError; the earlier file then stays.
  void SaveParameterFile() const;

  // --- Frames ------------------------------------------------------------------------
  // The film's last frame: frames 0 to it make the film.
  int LastFrame() const { return project.TotalFrames; }
  // Moves the viewport within the map, draws nothing; true when it moved.
  bool MoveScroll(int x, int y);
  // Frame n: the timeline at n, the viewport at the frame table's camera, composed.
  void ShowFrame(int n);
  // The current frame at the current scroll.
  void Redraw();
  // Frame n as a film takes it: the viewport (ShowFrame), or with `overlay` only the
  // route, end-cap and legend over a transparent background.
  const QImage& ComposeFrame(int n, bool overlay = false);

  // --- The trace ---------------------------------------------------------------------
  // The viewport's colour at (x, y) within it: what a click there would follow.
  TColor ViewportColour(int x, int y) const { return surfaces.fond.Pixel(x, y); }
  // A trace as a click on the viewport at map pixel (mapX, mapY) makes it: the lens goes off
  // (it would hide pixels of the route), the tracer follows `follow` (the colour the click
  // was on) with the front end's host, which scrolls, repaints and pumps as it sees fit (a
  // quiet one when none is given), and the route is smoothed. How the walk ended.
  // The trace starts as armed (TraceRequested) and is idle again once it ends, the viewport
  // showing the new route whole at the current scroll.
  // The tolerance is the project's; `automatic` measures it around the click instead
  // (SampleLine), on any map, and follows the line's median colour within it (exactly, when
  // no tolerance is safe). A walk at a tolerance, or an exact one whose route outgrows
  // "[CHEMIN]", that spreads over the background (TLeakMeasure) ends Leaked, the route as
  // it was before it.
  TTraceReport Trace(int mapX, int mapY, TColor follow, ITraceHost* host = nullptr, bool automatic = false);
  // The last trace's proposal taken: that trace undone (route, scroll and viewport as the
  // click found them) and made again from the same click, following the line's median
  // colour within the proposed tolerance, which the project keeps.
  TTraceReport AcceptProposal(ITraceHost* host = nullptr);
  // Whether the map was stored with a lossy compression (JPEG, lossy WebP).
  bool MapIsLossy() const { return mapLossy; }
  // A colour was chosen: the next click traces in routeColour, a new route or the route's
  // next segment. The lens goes off, as for the trace itself.
  void ArmTrace(TColor routeColour, bool newRoute);
  // An armed trace is called off, a running one ends at its next queue element.
  void StopTrace();
  // The route starts afresh: nothing is drawn until the next trace.
  void ForgetRoute() { project.Route.Last = -1; }
  // Segment `segment` of the route drawn in `colour`, the colour the next trace proposes.
  void RecolourSegment(int segment, TColor colour);

  // The font chosen for the legend: the counter font, the one the parameter file keeps, and
  // the legend's own.
  void SetLegendFont(const TFont& font) { project.CounterFont = project.LegendFont = font; }
  // A setting of the settings table (FilmSetting) changed as its control or option would:
  // a number within its range, and what it moves moved (a new smoothing smooths the path
  // again). Throws std::out_of_range for a name the table lacks.
  void Change(const char* setting, const TSettingValue& value);
  // The magnifier's path follows the route this much more smoothly, smoothed again now.
  void SetSmoothing(int smoothing) { Change("lens.smoothing", smoothing); }
  // The camera that follows the route in place of the key frames, and the frame table
  // built from it. Throws EVialuError without a map or without a route.
  void FollowRoute();

  // --- Key frames --------------------------------------------------------------------
  // A key frame at the timeline's position and the current scroll; the frame table built
  // again. Its index. Throws EVialuError when the table is full.
  int CreateKeyFrame();
  // Key frame k moved to the current scroll; the frame table built again.
  void MoveKeyFrameToScroll(int k);
  // The first key frame at or after the timeline's position goes; the table built again.
  void DeleteKeyFrame();
  // What the key frames' button does next: create one, or modify the one selected.
  void SetKeyCreateMode(bool create) { project.KeyCreateMode = create; }

  // --- The film's length -----------------------------------------------------------
  // A new frame rate with the duration the window shows read at it: the key frames start
  // again, the last one at the new end, and the frame table is built again.
  void ChangeFrameRate(int framesPerSecond, const QString& shownDuration);
  // A new timeline: the frame rate, the total frame count (ClampTotal), key frames at its
  // ends and the frame table built from them, as a new window and a new session start.
  void NewTimeline(int framesPerSecond, qint64 totalFrames);
  // The total frame count, kept within what the frame rate allows (ClampTotal, so that the
  // duration shown reads back as the count); the last key frame moves to the new end and
  // the frame table is built again. The count set.
  int SetDuration(qint64 totalFrames);
  // The longest film at the project's frame rate, in frames.
  int LongestDuration() const;

  // --- What the front end keeps in the project -----------------------------------------
  // The texts of the user's language (the notices, the legend's words) and their column.
  void SetLanguage(int column, const TTextTable& texts);
  void SetLanguageColumn(int column) { project.LanguageColumn = column; }
  // The folder the program runs from.
  void SetProgramFolder(const QString& folder) { project.ExeDir = folder; }
  // How many segments the segment page lists.
  void SetSegmentCount(int count) { project.SegmentCount = count; }
  // An undo or redo: the project as the step had it (its map, surfaces and pictures stay).
  void Restore(const TProjectState& state);

  // --- The film ----------------------------------------------------------------------
  // What the exports make: a film of some shape (the viewport's by default) at its own
  // rate (0: the project's). Its frames are numbered from 0 at that rate.
  int FilmLastFrame(int rate = 0) const;
  // How far into the film, in seconds, frame n of the timeline lies.
  double FilmSecondsAt(int n) const { return ::FilmSecondsAt(project, n); }
  // Film frame k at that shape (ComposeFrame at the viewport's), the timeline at the
  // project's frame nearest it.
  const QImage& ComposeFilmFrame(int k, bool overlay = false, const TFilmShape& shape = {});

  // --- Exports -----------------------------------------------------------------------
  // The services the AVI films are written through (FFmpeg's until a front end sets others).
  void SetAviServices(std::unique_ptr<IAviServices> services);
  // Makes what the job says, at the job's shape. Each export writes its files under
  // temporary names and puts them in place once whole: over files of those names
  // (`replace` always), or only where there is none yet (never; a file that appears
  // meanwhile fails the export with EEXIST). A sequence's files take their names only once
  // all are written. A picture, a sequence or a film that cannot be written throws
  // EFileError naming its file (a sequence's viewport is then at the frame at fault): no
  // file has changed. An AVI film that cannot be made is told through AviFailed and comes
  // back unsaved. Stopped through progress, it leaves nothing.
  TExportResult Export(const TExportJob& job, IExportProgress& progress);
  // The same, watched by nobody.
  TExportResult Export(const TExportJob& job);
  void CopyViewportToExportBitmap();

private:
  // Tests set up states that no verb makes in one step (tests/session_access.h).
  friend struct TSessionTestAccess;
  TProject project;
  TSurfaces surfaces;
  // Loads a picture into the map surface unless it holds that file already: switching
  // pictures reloads the same file more than once in a row, and a large map is read once.
  void LoadMapSurface(const QString& path);
  // A picture of the map's size goes into the map surface; false for any other size, and
  // the map surface stays as it was. Throws EFileError when it does not read.
  bool PutDisplayPictureInMapSurface(const QString& path);
  void CopyToExportBitmap(const QImage& frame);
  // Film frame k at `rate`: as the frame table has it, or with the camera that follows the
  // head frame by frame over a film longer than the timeline.
  TFrameState FilmFrame(int rate, int k);
  // The surface ComposeFilmFrame draws into at that shape.
  const TSurface& FilmSurface(const TFilmShape& shape);
  void ExportStill(const TExportJob& job);
  void ExportPictures(const TExportJob& job, IExportProgress& progress);
  TExportResult ExportAvi(const TExportJob& job, IExportProgress& progress);
  void ExportFilm(const TExportJob& job, IExportProgress& progress);
  QString MapPath() const { return project.MapDir + project.MapName; }
  // Every colour the overlays draw, so that a palette keeps them exact.
  std::vector<QRgb> DrawnColours() const;

  // The overlay's mattes are a copy of the project: an export makes them afresh.
  void DropOverlay();

  // The walk from the last click, following `follow` within the project's tolerance.
  TTraceReport Walk(TColor follow, ITraceHost* host);
  struct TTraceStart;
  std::unique_ptr<TTraceStart> traceStart;  // what the last click found, to trace it again
  bool mapLossy = false;

  QString image1Source;  // the file the map surface holds
  // The camera that follows the head, one scroll a film frame, at followedRate.
  std::vector<QPoint> followed;
  int followedRate = 0;
  bool displayShown = false;
  struct TOverlay;
  std::unique_ptr<TOverlay> overlay;
  std::unique_ptr<TFilmComposer> filmComposer = std::make_unique<TFilmComposer>();
  std::unique_ptr<IAviServices> aviServices;
};
