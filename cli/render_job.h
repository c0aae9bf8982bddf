// One run of vialu-render: the map, its parameter file or a trace, the camera, then every
// frame of the film composed as the window composes it and written to the output.
#pragma once
#include "cli/render_options.h"
#include "model/project.h"
#include "render/surfaces.h"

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
// film's options and the camera; the parameter file saved when asked. Throws ERenderError.
void PrepareProject(const TRenderOptions& options, TProject& project, TSurfaces& surfaces, QStringList& warnings);

// Renders as the options say. Throws ERenderError with its exit code; warnings (a full
// route, ...) are added to warnings and do not stop the run.
void RunRender(const TRenderOptions& options, IRenderProgress& progress, QStringList& warnings);
