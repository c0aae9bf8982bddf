// The codec dialog "Compression vidéo": the encoders an AVI export offers, with the
// key-frame, data-rate and quality settings each one takes, the film's size and what its
// file will take on the disk, in the window's language.
#pragma once
#include "app/dialogs.h"
#include "export/codec_options.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QSpinBox;

class TCodecDialog : public QDialog {
  Q_OBJECT
public:
  // flags: 1 offers the key-frame interval, 2 the data rate. words: the window's texts;
  // none, the French. film: the film the choice is for; none, no file size is told.
  TCodecDialog(QWidget* parent, const TCodecOptions& options, int flags, const TWording& words = {},
               TFilmToCome film = {});
  // The settings as the controls show them.
  TCodecOptions Options() const;

  QComboBox* encoders;
  QSpinBox* quality;
  QLabel* qualityHint;
  QCheckBox* keyFrames;
  QSpinBox* keyFrameInterval;
  QCheckBox* dataRate;
  QSpinBox* dataRateValue;
  QComboBox* sizes;  // FilmSizePresets() the encoder takes, 720 x 576 first
  QLabel* fileSize;  // what the film's file will take; empty, and its row hidden, when not known

private:
  void ShowEncoderSettings();
  void ShowSizes();
  void ShowFileSize();

  QString Words(int n, const QString& french) const;

  TCodecOptions initial;
  int flags;
  TWording words;
  TFilmToCome film;
  QFormLayout* form;
  int qualityRow = 0;
  int fileSizeRow = 0;
};

// Shows the dialog; on OK writes the choice into options and returns true. Cancelled:
// options stay as they were.
bool RunCodecDialog(QWidget* parent, TCodecOptions& options, int flags, const TWording& words = {},
                    const TFilmToCome& film = {});

// What the dialog offers before any choice was kept: H.264 where this FFmpeg has it (an
// uncompressed film of a few minutes takes gigabytes), else the first encoder offered.
TCodecOptions FirstCodecChoice();

// A size on the disk as the window says it: "4,7 Mo", "1,2 Go" in French.
QString DiskSizeText(double bytes, const TWording& words = {});
