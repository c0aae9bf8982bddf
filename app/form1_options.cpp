// The "Options" pages: each control of the legend, shadow, end-cap and magnifier
// settings, and the tracer's tolerance on the "Film" page, writes its setting when it changes,
// whoever changes it, and ShowOverlaySettings sets the controls from the project.
#include "app/form1.h"

#include "model/errors.h"
#include "model/notation.h"
#include "render/legend.h"
#include "render/surface.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <cstring>
#include <string_view>

namespace {

// Settings whose control needs more than its kind says: the maximum must count, the lens
// needs its picture. A colour's swatch only shows it: its dialog sets it.
bool HasItsOwnHandler(const TFilmSetting& setting) {
  return setting.kind == TSettingKind::colour || std::strcmp(setting.name, "legend.maximum") == 0 ||
         std::strcmp(setting.name, "lens.on") == 0;
}

}  // namespace

void TForm1::WireOptions() {
  BindSettingControls();
  // A radio button's click is its checking; the buttons it unchecks raise nothing.
  auto onChecked = [this](QRadioButton* button, void (TForm1::*handler)()) {
    connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
      if (checked) Guard([this, handler] { (this->*handler)(); });
    });
  };
  onChecked(sans, &TForm1::sansClick);
  onChecked(km, &TForm1::kmClick);
  onChecked(mile, &TForm1::mileClick);
  onChecked(Autre, &TForm1::AutreClick);
  On(Lkm, &QLineEdit::textChanged, &TForm1::LkmChange);
  On(Okloupe, &QCheckBox::toggled, &TForm1::OkloupeClick);
  // After the settings table's own handler has set the length.
  connect(dureefilm, &QSpinBox::valueChanged, this, [this] { Guard([this] { ShowFilmTime(); }); });
}

void TForm1::BindSettingControls() {
  for (const TFilmSetting& setting : FilmSettings()) {
    if (!setting.control || HasItsOwnHandler(setting)) continue;
    QObject* control = findChild<QObject*>(QString::fromLatin1(setting.control));
    const char* name = setting.name;
    const bool redraw = setting.shownAtOnce;
    const auto change = [this, name, redraw](const TSettingValue& value) {
      Guard([=, this] {
        session.Change(name, value);
        if (redraw) Redraw();
      });
    };
    if (auto* box = qobject_cast<QCheckBox*>(control))
      connect(box, &QCheckBox::toggled, this, [change](bool on) { change(on); });
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
      connect(slider, &QAbstractSlider::valueChanged, this, [change](int value) { change(value); });
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
      connect(spin, &QSpinBox::valueChanged, this, [change](int value) { change(value); });
    else if (auto* list = qobject_cast<QComboBox*>(control))
      connect(list, &QComboBox::currentIndexChanged, this, [change](int entry) { change(entry); });
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
      connect(edit, &QLineEdit::textChanged, this, [change](const QString& text) { change(text); });
  }
}

void TForm1::ShowOverlaySettings() {
  // Each control's change handler writes its own setting back, so the project ends as
  // the controls keep it (a track bar clamps to its range, the maximum stays digits).
  const TProject& p = project;
  // First, so that a maximum too large to count with is refused once, here, before the
  // controls below redraw with it.
  Lkm->setText(p.LegendMaximum);
  ShowCounterFont();
  QRadioButton* const units[] = {sans, km, mile, Autre};
  if (p.LegendUnit >= 0 && p.LegendUnit < 4) units[p.LegendUnit]->setChecked(true);
  {
    const QSignalBlocker quiet(txloupe);  // the zoom is set below
    txloupe->setMaximum(p.MagnifierZoomMaximum);
  }
  ShowEndCapLength();
  for (const TFilmSetting& setting : FilmSettings()) {
    if (!setting.control || setting.name == std::string_view("legend.maximum")) continue;
    QObject* control = findChild<QObject*>(QString::fromLatin1(setting.control));
    const TSettingValue value = setting.get(p);
    if (setting.kind == TSettingKind::colour) {
      if (auto* swatch = qobject_cast<TColourSwatch*>(control)) swatch->SetColour(std::get<TColor>(value));
    } else if (setting.name == std::string_view("lens.on")) {
      // The session keeps the lens off without its picture, and says so itself.
      const QSignalBlocker quiet(Okloupe);
      Okloupe->setChecked(p.MagnifierActive);
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
      box->setChecked(std::get<bool>(value));
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
      slider->setValue(std::get<int>(value));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
      spin->setValue(std::get<int>(value));
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
      list->setCurrentIndex(std::get<int>(value));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      edit->setText(std::get<QString>(value));
    }
  }
}

void TForm1::ShowCounterFont() {
  // As the film's text takes it: what the counter font leaves unset comes from the
  // application's font, not from the window's, narrowed to fit the memos.
  QFont font = ToQFont(project.CounterFont).resolve(QApplication::font());
  font.setResolveMask(QFont::AllPropertiesResolved);
  Lkm->setFont(font);
  QPalette palette = Lkm->palette();
  palette.setColor(QPalette::Text, QColor::fromRgb(ColorToRgb(project.CounterFont.colour)));
  Lkm->setPalette(palette);
}

void TForm1::sansClick() {
  session.Change("legend.unit", 0);
  Redraw();
}

void TForm1::kmClick() {
  session.Change("legend.unit", 1);
  Redraw();
}

void TForm1::mileClick() {
  session.Change("legend.unit", 2);
  Redraw();
}

void TForm1::AutreClick() {
  session.Change("legend.unit", 3);
  Redraw();
}

void TForm1::LkmChange() {
  const QString kept = DigitsOrZero(Lkm->text());
  // Replacing the text runs this handler once more, with "0".
  if (kept != Lkm->text()) {
    Lkm->setText(kept);
    return;
  }
  try {
    LegendMaximum(kept);
  } catch (const EConvertError&) {
    // Too large to count with: the field takes back the last maximum, and the error is
    // shown once, here, rather than by every frame drawn with it.
    Lkm->setText(LegendMaximumCounts(project.LegendMaximum) ? project.LegendMaximum : QStringLiteral("0"));
    throw;
  }
  session.Change("legend.maximum", kept);
}

void TForm1::OkloupeClick() {
  if (!project.MagnifierImagePath.isEmpty()) {
    session.Change("lens.on", Okloupe->isChecked());
    Redraw();
    return;
  }
  // No picture: the box cannot stay checked. Unchecking it here runs nothing, so the
  // message shows once.
  {
    const QSignalBlocker quiet(Okloupe);
    Okloupe->setChecked(false);
  }
  session.Change("lens.on", false);
  ShowNotice(NoMagnifierPictureNotice());
}
