// One run of vialu-render: the options turned into the steps of a film session (the map,
// its parameter file or a trace, the camera), then the film written to the output.
#pragma once
#include "cli/render_options.h"
#include "session/film_session.h"

#include <QStringList>

// What a run tells while it renders.
class IRenderProgress {
public:
  virtual ~IRenderProgress() = default;
  virtual void Started(int frames) = 0;
  virtual void FrameDone(int done) = 0;
  virtual void Finished() = 0;
};

// Everything before the first frame: the map, its parameter file or the trace, the
// film's options and the camera, and the options checked against that film (--frame).
// The film's shape (size, scale, rate) the options ask for. Throws ERenderError.
TFilmShape PrepareSession(const TRenderOptions& options, TFilmSession& session, QStringList& warnings);

// Renders as the options say, then saves the parameter file when asked. Throws ERenderError
// with its exit code; warnings (a full route, ...) are added to warnings and do not stop the run.
void RunRender(const TRenderOptions& options, IRenderProgress& progress, QStringList& warnings);
