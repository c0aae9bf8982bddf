// The codec dialog "Compression vidéo": the encoders an AVI export offers, by their
// French names, with the key-frame, data-rate and quality settings each one takes, and
// the film's size.
#pragma once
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
  // flags: 1 offers the key-frame interval, 2 the data rate. sizeCaption: the size list's
  // label in the window's language.
  TCodecDialog(QWidget* parent, const TCodecOptions& options, int flags,
               const QString& sizeCaption = QStringLiteral("Taille :"));
  // The settings as the controls show them.
  TCodecOptions Options() const;

  QComboBox* encoders;
  QSpinBox* quality;
  QLabel* qualityHint;
  QCheckBox* keyFrames;
  QSpinBox* keyFrameInterval;
  QCheckBox* dataRate;
  QSpinBox* dataRateValue;
  QComboBox* sizes;  // FilmSizePresets(), 720 x 576 first

private:
  void ShowEncoderSettings();

  TCodecOptions initial;
  int flags;
  QFormLayout* form;
  int qualityRow = 0;
};

// Shows the dialog; on OK writes the choice into options and returns true. Cancelled:
// options stay as they were.
bool RunCodecDialog(QWidget* parent, TCodecOptions& options, int flags,
                    const QString& sizeCaption = QStringLiteral("Taille :"));
