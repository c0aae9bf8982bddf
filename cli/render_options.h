// The command line of vialu-render: what to render, from what, and how; and the exit
// codes that tell a script what went wrong.
#pragma once
#include "cli/overlay_options.h"
#include "export/bmp_export.h"
#include "export/film_writer.h"
#include "model/errors.h"

#include <QString>
#include <QStringList>
#include <optional>

enum TExitCode {
  kExitOk = 0,
  kExitFailure = 1,   // anything unforeseen
  kExitUsage = 2,     // the command line itself
  kExitInput = 3,     // the map, the parameter file, the trace
  kExitOutput = 4,    // the output: exists, cannot be written, no encoder
  kExitSignal = 128,  // + the signal's number when stopped by one (cli/stop.h)
};

// A failure that ends the run with its exit code; the message is the one stderr line.
class ERenderError : public EVialuError {
public:
  ERenderError(TExitCode code, const QString& message) : EVialuError(message), code(code) {}
  TExitCode Code() const { return code; }

private:
  TExitCode code;
};

// What the output's name asks for.
enum class TOutputKind { mp4, webm, gif, mov, avi, sequence, still };

struct TPixelPoint {
  int x = 0, y = 0;
};

// --duration as written: seconds and frames, counted at the film's rate once it is known.
struct TDurationOption {
  QString text;
  int seconds = 0, frames = 0;
};

// --frames A-B: part of the film, to be joined with the others.
struct TFrameSpan {
  int first = 0, last = 0;
};

struct TRenderOptions {
  bool help = false, version = false;
  QString map;
  QString params;  // empty: the map's own parameter file
  QString output;
  TOutputKind kind = TOutputKind::mp4;
  TSequencePattern sequence;  // a sequence's files, from output
  bool png = false;           // sequence or still: PNG (otherwise BMP)
  std::optional<TPixelPoint> trace, scroll;
  std::optional<quint32> colour;  // 0x00BBGGRR
  std::optional<int> tolerance;   // the trace's colour tolerance, 0 to 255
  bool autoTolerance = false;     // --tolerance auto: measured around the click
  bool save = false;
  std::optional<TDurationOption> duration;
  std::optional<int> length;  // the film's own length in seconds; 0: the timeline's
  std::optional<int> fps, quality, frame;
  std::optional<TFrameSpan> frames;
  int width = 720, height = 576;  // --size
  std::optional<double> scale;    // film pixels a map pixel; none: the size's default
  QString codec;                  // AVI encoder (Motion JPEG unless told)
  bool follow = false, transparent = false, force = false, quiet = false;
  TOverlayOptions overlays;
};

// The film format of a film output (MP4 for any other kind).
TFilmFormat FilmFormat(TOutputKind kind);

// Parses the arguments after the program's name. Throws ERenderError(kExitUsage) naming
// the argument at fault.
TRenderOptions ParseRenderArguments(const QStringList& arguments);

// "vialu-render" and the project's version, one line.
QString RenderVersionText();
// Everything --help says, with examples.
QString RenderHelpText();
