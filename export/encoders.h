// The video encoders an AVI export offers: those this FFmpeg really has and an AVI
// file can carry, with the settings each one takes and how they reach FFmpeg.
#pragma once
#include "export/codec_options.h"
#include "model/errors.h"

#include <QString>
#include <optional>
#include <vector>

struct AVCodecContext;
struct AVDictionary;

// An encoder's quality scale, in its own units.
struct TQualityScale {
  int minimum, maximum, usual;
  QString hint;       // how to read the scale, for the dialog
  int hintText = -1;  // the hint's entry in the window's text table
};

struct TEncoderInfo {
  QString name;   // FFmpeg's encoder name, stored in TCodecOptions::encoder
  QString label;  // what the codec dialog lists
  bool lossless = false;
  bool keyFrames = false;  // takes a key-frame interval
  bool dataRate = false;   // takes a data rate
  std::optional<TQualityScale> quality;
  int labelText = -1;  // the label's entry in the window's text table; -1: a name, not words
};

// Threads for an encoder's frame threads and for the colour conversion beside it: a third
// of the cores (measured faster than all of them: the two work at the same time, and
// slices wait for the slowest thread), and two wherever there are two cores, or a small
// machine encodes on one.
int HelperThreads();

// Why an encoder (FFmpeg's name) does not take frames of that size: the highest level of
// its codec (H.264, VP9, AV1) holds no bigger picture, which players are not made for and
// which the encoder's frames would need more memory than a machine has to hold. Nothing
// when it takes them.
std::optional<EVialuError> FrameSizeRefusal(const QString& encoder, int width, int height);

// Keeps what an opened encoder holds within a few GB whatever the cores: its frame
// threads and the frames it looks ahead each hold whole pictures, so fewer of both as
// the frames grow (at 1920 x 1080, as many as 18 cores ask for). Sets the threads and
// the private options of a context allocated for its codec, with its width and height,
// before it is opened.
void LimitHeldFrames(AVCodecContext* context, AVDictionary** options);

// Probed once, in the dialog's order: uncompressed first.
const std::vector<TEncoderInfo>& OfferedEncoders();
// nullptr when the name is not offered.
const TEncoderInfo* FindOfferedEncoder(const QString& name);

// What the frames of an AVI film will take on the disk, before it is made.
enum class TFilmBytesKind { exact, atMost, about };
struct TFilmBytes {
  TFilmBytesKind kind;
  double bytes;
};
// Uncompressed frames take their bytes exactly and FFV1 at most as many (it packs the same
// frames without loss); any other encoder about measuredPerFrame bytes a frame, measured on
// the last film of that encoder and size (0: none yet, and nothing is known).
std::optional<TFilmBytes> ExpectedFilmBytes(const QString& encoder, int width, int height, int frames,
                                            double measuredPerFrame);

// Sets up a freshly allocated encoder context for an AVI film from the user's
// settings: pixel format, threads, quality or data rate, key frames, and the
// encoder's private options in *options (checked by the caller once it opens).
void ConfigureEncoder(const TEncoderInfo& encoder, const TCodecOptions& settings, AVCodecContext* context,
                      AVDictionary** options);
