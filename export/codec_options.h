// The compression settings of one AVI export, as the codec dialog leaves them.
// A default record (the export resets it before the dialog) stores frames uncompressed.
#pragma once
#include <QString>

struct TCodecOptions {
  QString encoder = QStringLiteral("rawvideo");  // FFmpeg's encoder name, one of OfferedEncoders()
  int keyFrameInterval = 0;                      // frames from one key frame to the next; 0: the encoder's own choice
  int dataRate = 0;                              // kbit/s; 0: the encoder works to its quality setting
  int quality = -1;                              // on the encoder's own scale (qscale, crf); -1: its usual value
  int width = 0, height = 0;                     // the film's size, one of FilmSizePresets(); 0: the viewport's

  bool operator==(const TCodecOptions&) const = default;
};
