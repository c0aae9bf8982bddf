// The codec dialog "Compression vidéo": the encoders an AVI export offers, with the
// key-frame, data-rate and quality settings each one takes, and the film's size, in the
// window's language.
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
  // none, the French.
  TCodecDialog(QWidget* parent, const TCodecOptions& options, int flags, const TWording& words = {});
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

private:
  void ShowEncoderSettings();
  void ShowSizes();

  QString Words(int n, const QString& french) const { return words ? words(n, french) : french; }

  TCodecOptions initial;
  int flags;
  TWording words;
  QFormLayout* form;
  int qualityRow = 0;
};

// Shows the dialog; on OK writes the choice into options and returns true. Cancelled:
// options stay as they were.
bool RunCodecDialog(QWidget* parent, TCodecOptions& options, int flags, const TWording& words = {});
