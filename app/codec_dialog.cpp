/*
 * Builds a form from the encoders on offer and turns its controls back into a TCodecOptions
 * record. A change of encoder runs down a chain: ShowEncoderSettings adapts the quality, key-frame
 * and data-rate rows, ShowSizes refills the size list, and ShowFileSize words the estimate; a
 * change of size enters at that last step. The options given at construction stay in `initial`,
 * which seeds the controls and supplies whatever the dialog does not offer. RunCodecDialog runs it
 * modally and touches the caller's record only on OK.
 */
#include "app/codec_dialog.h"

#include "export/avi_services.h"
#include "export/encoders.h"
#include "model/errors.h"
#include "model/film_shape.h"
#include "model/notation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

namespace {

// A check box with a number and its unit after it, as one form row.
QWidget* NumberRow(QCheckBox* check, QSpinBox* value, const QString& unit) {
  // Has no parent until a form takes it. The layout makes `check` and `value` children of this
  // row, which is how ShowEncoderSettings reaches the whole row through parentWidget().
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(check);
  layout->addWidget(value);
  layout->addWidget(new QLabel(unit));
  layout->addStretch();
  // Raised only when the tick changes, so the constructor sets the number's first enabled state
  // itself.
  QObject::connect(check, &QCheckBox::toggled, value, &QWidget::setEnabled);
  return row;
}

// "720 x 576", then "1080p (1920 x 1080)" and the other presets by name.
QString SizeText(const TFilmSizePreset& preset) {
  const QString size = QStringLiteral("%1 x %2").arg(preset.width).arg(preset.height);
  if (preset.width == kViewWidth && preset.height == kViewHeight) return size;
  return QStringLiteral("%1 (%2)").arg(preset.name, size);
}

// Calling an empty std::function throws, hence the test before the call.
QString Worded(const TWording& words, int n, const QString& french) { return words ? words(n, french) : french; }

}  // namespace

TCodecOptions FirstCodecChoice() {
  TCodecOptions choice;
  if (FindOfferedEncoder(QStringLiteral("libx264"))) choice.encoder = QStringLiteral("libx264");
  return choice;
}

QString DiskSizeText(double bytes, const TWording& words) {
  QLocale locale;
  // Otherwise 1023 could be written with a thousands separator, depending on the locale.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Two figures at least, one decimal below ten; a film's file is never shown as nothing.
  const auto figure = [&locale](double value) { return locale.toString(value, 'f', value < 9.95 ? 1 : 0); };
  // The floor keeps an empty or tiny file at 0.1; 5,000,000 bytes give 4.77, written as 4.8.
  const double megabytes = std::max(bytes / (1024.0 * 1024.0), 0.1);
  // From 1023.5 on, rounding to a whole number would read 1024 Mo. That value goes to the next
  // unit instead: 1023.5 / 1024 is 0.9995, written as 1.0.
  if (megabytes < 1023.5) return WithArguments(Worded(words, 651, QStringLiteral("%1 Mo")), {figure(megabytes)});
  return WithArguments(Worded(words, 652, QStringLiteral("%1 Go")), {figure(megabytes / 1024)});
}

TCodecDialog::TCodecDialog(QWidget* parent, const TCodecOptions& options, int flags, const TWording& words,
                           TFilmToCome film)
    : QDialog(parent), initial(options), flags(flags), words(words), film(std::move(film)) {
  setWindowTitle(Words(110, QStringLiteral("Compression vidéo")));
  form = new QFormLayout(this);

  encoders = new QComboBox;
  // The encoder's name travels as the item's data; the other methods look it up from there, never
  // from the translated label.
  for (const TEncoderInfo& e : OfferedEncoders()) encoders->addItem(Words(e.labelText, e.label), e.name);
  // findData gives -1 for an encoder that is not offered; the first entry is then chosen.
  encoders->setCurrentIndex(std::max(0, encoders->findData(options.encoder)));
  form->addRow(Words(111, QStringLiteral("Compresseur :")), encoders);

  quality = new QSpinBox;
  qualityHint = new QLabel;
  auto* qualityLine = new QWidget;
  auto* qualityLayout = new QHBoxLayout(qualityLine);
  qualityLayout->setContentsMargins(0, 0, 0, 0);
  qualityLayout->addWidget(quality);
  qualityLayout->addWidget(qualityHint);
  qualityLayout->addStretch();
  // Read before addRow, the row count is the index the new row will get: 1 here, after the
  // encoder's row 0. Later rows must be appended below, or this index would point at another row.
  qualityRow = form->rowCount();
  form->addRow(Words(112, QStringLiteral("Qualité :")), qualityLine);

  keyFrames = new QCheckBox(Words(113, QStringLiteral("Image clé toutes les")));
  keyFrameInterval = new QSpinBox;
  keyFrameInterval->setRange(1, 9999);
  // An interval of 0 means the setting is off: the box stays unticked and 25 is only the number
  // waiting beside it.
  keyFrameInterval->setValue(options.keyFrameInterval > 0 ? options.keyFrameInterval : 25);
  keyFrames->setChecked(options.keyFrameInterval > 0);
  keyFrameInterval->setEnabled(keyFrames->isChecked());
  dataRate = new QCheckBox(Words(114, QStringLiteral("Débit de données")));
  dataRateValue = new QSpinBox;
  dataRateValue->setRange(1, 999999);
  dataRateValue->setValue(options.dataRate > 0 ? options.dataRate : 8000);
  dataRate->setChecked(options.dataRate > 0);
  dataRateValue->setEnabled(dataRate->isChecked());
  form->addRow(NumberRow(keyFrames, keyFrameInterval, Words(115, QStringLiteral("images"))));
  // A row not offered is hidden rather than left out, so its controls exist for the methods that
  // use them.
  form->setRowVisible(form->rowCount() - 1, flags & kOfferKeyFrames);
  form->addRow(NumberRow(dataRate, dataRateValue, QStringLiteral("kbit/s")));
  form->setRowVisible(form->rowCount() - 1, flags & kOfferDataRate);

  // Below the settings that were there before it, so that they keep their places.
  sizes = new QComboBox;
  form->addRow(Words(71, QStringLiteral("Taille :")), sizes);
  // In this body `film` is the parameter, already moved from. Its plain numbers survive a move,
  // but bytesPerFrame must be reached through the member, as ShowFileSize does.
  if (film.seconds > 0) {
    // The film's own length, when it has one: every export takes it.
    auto* length = new QLabel(WithArguments(Words(862, QStringLiteral("%1 (%2 images)")),
                                            {FormatFilmLength(int(film.seconds)), QString::number(film.frames)}));
    length->setObjectName(QStringLiteral("filmLength"));
    form->addRow(Words(861, QStringLiteral("Durée du film :")), length);
  }
  fileSize = new QLabel;
  // Taken at run time because the length row above is optional: the index is 6 with it and 5
  // without.
  fileSizeRow = form->rowCount();
  form->addRow(Words(650, QStringLiteral("Taille du fichier :")), fileSize);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(Words(116, QStringLiteral("OK")));
  buttons->button(QDialogButtonBox::Cancel)->setText(Words(117, QStringLiteral("Annuler")));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);

  // Connected once the form is complete, since the slots touch nearly all its rows; the direct
  // call below then does the first fill.
  connect(encoders, &QComboBox::currentIndexChanged, this, &TCodecDialog::ShowEncoderSettings);
  connect(sizes, &QComboBox::currentIndexChanged, this, &TCodecDialog::ShowFileSize);
  ShowEncoderSettings();
}

QString TCodecDialog::Words(int n, const QString& french) const { return Worded(words, n, french); }

void TCodecDialog::ShowEncoderSettings() {
  const TEncoderInfo* e = FindOfferedEncoder(encoders->currentData().toString());
  const bool hasQuality = e && e->quality;
  form->setRowVisible(qualityRow, hasQuality);
  if (hasQuality) {
    const TQualityScale& scale = *e->quality;
    quality->setRange(scale.minimum, scale.maximum);
    // A quality means something only on its own encoder's scale, so the initial one returns just
    // for the encoder it came with. A value typed here is lost on switching to another encoder and
    // back.
    const bool keep = e->name == initial.encoder && initial.quality >= scale.minimum &&
                      initial.quality <= scale.maximum;
    quality->setValue(keep ? initial.quality : scale.usual);
    qualityHint->setText(QStringLiteral("(%1)").arg(Words(scale.hintText, scale.hint)));
  }
  // Disabling the row leaves the tick and the number unchanged, and a number that was disabled by
  // its own box stays so when the row is enabled again.
  keyFrames->parentWidget()->setEnabled(e && e->keyFrames);
  dataRate->parentWidget()->setEnabled(e && e->dataRate);
  ShowSizes();
}

void TCodecDialog::ShowSizes() {
  // The size chosen stays while the encoder takes it; at first, the options' size.
  const QSize chosen = sizes->count() > 0 ? sizes->currentData().toSize() : QSize(initial.width, initial.height);
  const QString encoder = encoders->currentData().toString();
  // The size chosen has to be read before this. Emptying and refilling the list can raise
  // currentIndexChanged, so ShowFileSize may run midway and has to cope with having no size.
  sizes->clear();
  for (const TFilmSizePreset& preset : FilmSizePresets()) {
    if (FrameSizeRefusal(encoder, preset.width, preset.height)) continue;
    sizes->addItem(SizeText(preset), QSize(preset.width, preset.height));
    // Without a match the list stays on its first entry, as happens for a default record's 0 x 0
    // or when the new encoder refuses the size chosen before.
    if (QSize(preset.width, preset.height) == chosen) sizes->setCurrentIndex(sizes->count() - 1);
  }
  ShowFileSize();
}

void TCodecDialog::ShowFileSize() {
  const QString encoder = encoders->currentData().toString();
  const QSize size = sizes->currentData().toSize();
  // 0 stands for no measurement, either because no function was given or because no size is
  // selected.
  const double measured = film.bytesPerFrame && size.isValid() ? film.bytesPerFrame(encoder, size) : 0;
  const std::optional<TFilmBytes> expected = size.isValid() ? ExpectedFilmBytes(encoder, size.width(), size.height(),
                                                                                film.frames, measured)
                                                            : std::nullopt;
  QString text;
  if (expected) {
    text = DiskSizeText(expected->bytes, words);
    if (expected->kind == TFilmBytesKind::atMost)
      text = WithArguments(Words(653, QStringLiteral("au plus %1")), {text});
    else if (expected->kind == TFilmBytesKind::about)
      text = WithArguments(Words(654, QStringLiteral("environ %1")), {text});
  }
  fileSize->setText(text);
  form->setRowVisible(fileSizeRow, expected.has_value());
  // Rows that show or hide as the choice changes: the dialog keeps no gap where they were.
  if (!isVisible()) return;
  form->activate();  // the smallest height allowed follows the rows now, not at the next event
  // Only the height follows the rows; a width the user has set is kept.
  resize(width(), sizeHint().height());
}

TCodecOptions TCodecDialog::Options() const {
  // Starting from the initial record carries through the settings whose flags are not set.
  TCodecOptions options = initial;
  options.encoder = encoders->currentData().toString();
  const TEncoderInfo* e = FindOfferedEncoder(options.encoder);
  // -1 marks an encoder without a quality scale; the hidden spin box may still hold a number from
  // the previous encoder.
  options.quality = e && e->quality ? quality->value() : -1;
  if (flags & kOfferKeyFrames) options.keyFrameInterval = keyFrames->isChecked() ? keyFrameInterval->value() : 0;
  if (flags & kOfferDataRate) options.dataRate = dataRate->isChecked() ? dataRateValue->value() : 0;
  // The viewport's size (the first) is what a default record stands for.
  QSize size = sizes->currentData().toSize();
  // So 720 x 576 is stored as 0 x 0, while 1920 x 1080 is stored as it is.
  if (size == QSize(kViewWidth, kViewHeight)) size = QSize(0, 0);
  options.width = size.width();
  options.height = size.height();
  return options;
}

bool RunCodecDialog(QWidget* parent, TCodecOptions& options, int flags, const TWording& words,
                    const TFilmToCome& film) {
  TCodecDialog dialog(parent, options, flags, words, film);
  if (dialog.exec() != QDialog::Accepted) return false;
  options = dialog.Options();
  return true;
}
