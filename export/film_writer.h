// Films to share, over FFmpeg: MP4 (H.264 in 4:2:0, playable in browsers and phones),
// WebM (VP9, or AV1 where VP9 is missing), GIF, and MOV (ProRes 4444), written one
// composed frame at a time. WebM and MOV keep the frames' alpha channel when asked.
#pragma once
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

enum class TFilmFormat { mp4, webm, gif, mov };

struct TFilmSettings {
  TFilmFormat format = TFilmFormat::mp4;
  int width = 720, height = 576;
  int rate = 25;       // frames per second
  bool alpha = false;  // webm and mov: transparent where the frames' alpha is 0
  int quality = -1;    // the encoder's own scale (crf for H.264, VP9, AV1); -1: its usual value
};

// A GIF's delays are whole hundredths of a second, and players take one shorter than two
// as a tenth: a faster GIF would stutter.
constexpr int kMaxGifRate = 50;

// The encoder this FFmpeg has for the format (with alpha when asked); empty when none.
QString FilmEncoder(TFilmFormat format, bool alpha);

class TFilmWriter {
public:
  // Opens path for the format given, whatever its name says. Throws EFileError.
  TFilmWriter(const QString& path, const TFilmSettings& settings);
  ~TFilmWriter();

  // GIF: the film's 256 colours, exact first, which are kept to the pixel, then the most
  // used of the frames counted, all of them before the first is written (without any
  // counted, the first frame's). Only the counts are kept, not the frames.
  void SetPalette(const std::vector<QRgb>& exact);
  void CountColours(const QImage& frame);
  // One frame of the settings' size, RGB32 (or ARGB32 with alpha). Throws EFileError.
  void Write(const QImage& frame);
  // Write in two steps, so that a frame's colours are converted while the encoder takes
  // the one before: the frame in the encoder's pixels, then those pixels written. Convert
  // and WriteConverted may run on two threads at once, each on one thread only.
  void Convert(const QImage& frame, std::vector<uint8_t>& pixels);
  void WriteConverted(const std::vector<uint8_t>& pixels);
  // Flushes the encoder, writes the file's end and closes it, each step checked; the film
  // is complete only when this returns. Throws EFileError.
  void Finish();

  QString EncoderName() const;

private:
  struct TState;
  std::unique_ptr<TState> state;
};
