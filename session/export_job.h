// One export as a value: what to make, where, of which frames and at which shape. A front
// end fills one from its controls or options and hands it to TFilmSession::Export.
#pragma once
#include "export/codec_options.h"
#include "export/film_writer.h"
#include "model/film_shape.h"
#include "model/replacement.h"

#include <QString>
#include <functional>

enum class TPictureFormat { bmp, png };

enum class TExportKind {
  viewport,  // the viewport as it is, one 24-bit BMP (no frame is composed)
  still,     // frame `first` as one picture
  pictures,  // frames `first` to `last`, one picture each, named by `nameOf`
  avi,       // an AVI film through the codec of `codec`
  film,      // a film to share (MP4, WebM, GIF, MOV) as `film` says
};

struct TExportJob {
  TExportKind kind = TExportKind::still;
  QString output;                      // the file made (every kind but pictures)
  std::function<QString(int)> nameOf;  // pictures: the file of film frame n
  TPictureFormat pictures = TPictureFormat::bmp;
  TFilmSettings film;                   // film: its format and quality; size, rate and alpha come from the job
  TCodecOptions codec;                  // avi: the codec and its settings, chosen beforehand
  int aviRate = 0;                      // avi: frames a second when the shape has no rate; 0: the project's
  int first = 0, last = -1;             // film frames; -1: the film's last
  TFilmShape shape;                     // the film's size, scale and rate for this export only
  bool overlay = false;                 // only the overlays, over a transparent background (not avi)
  TReplace replace = TReplace::always;  // over files of those names, or only where there is none yet
};

// What an export tells its front end while it runs.
class IExportProgress {
public:
  virtual ~IExportProgress() = default;
  // Film frame n is composed: the ones before it are written or on their way. false stops
  // the export (it may throw as well), and what it wrote under temporary names goes.
  virtual bool FrameDone(int n) = 0;
  // An AVI film that could not be made: its message (AviFailureText), while the export
  // still holds what it made.
  virtual void AviFailed(const QString& /*message*/) {}
};

struct TExportResult {
  bool saved = false;    // the output is in place, whole
  bool stopped = false;  // FrameDone asked to stop: nothing changed on the disk
  QString message;       // an AVI film's failure, as AviFailed was told it
};
