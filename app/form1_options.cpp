// The "Options" pages: each control of the legend, shadow, end-cap and magnifier
// settings, and the tracer's tolerance above them, writes its setting when it changes,
// whoever changes it, and ShowOverlaySettings sets the controls from the project.
#include "app/form1.h"

#include "model/errors.h"
#include "model/notation.h"
#include "render/legend.h"
#include "render/surface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

void TForm1::WireOptions() {
  On(montre, &QCheckBox::toggled, &TForm1::montreClick);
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
  On(typeaffiche, &QComboBox::currentIndexChanged, &TForm1::typeafficheChange);
  On(txtautre, &QLineEdit::textChanged, &TForm1::txtautreChange);
  On(Lkm, &QLineEdit::textChanged, &TForm1::LkmChange);
  On(Xt, &QSlider::valueChanged, &TForm1::XtChange);
  On(Yt, &QSlider::valueChanged, &TForm1::YtChange);
  On(okombre, &QCheckBox::toggled, &TForm1::okombreClick);
  On(Xombre, &QSlider::valueChanged, &TForm1::XombreChange);
  On(Yombre, &QSlider::valueChanged, &TForm1::YombreChange);
  On(Okloupe, &QCheckBox::toggled, &TForm1::OkloupeClick);
  On(txloupe, &QSlider::valueChanged, &TForm1::txloupeChange);
  On(tolerance, &QSpinBox::valueChanged, &TForm1::toleranceChange);
}

void TForm1::ShowOverlaySettings() {
  // Each control's change handler writes its own setting back, so the project ends as
  // the controls keep it (a track bar clamps to its range, the maximum stays digits).
  const TProject& p = project;
  const QString label = p.LegendLabel, maximum = p.LegendMaximum, capLength = p.EndCapLength;
  // First, so that a maximum too large to count with is refused once, here, before the
  // controls below redraw with it.
  Lkm->setText(maximum);
  ShowCounterFont();
  montre->setChecked(p.LegendActive);
  typeaffiche->setCurrentIndex(p.LegendMode);
  QRadioButton* const units[] = {sans, km, mile, Autre};
  if (p.LegendUnit >= 0 && p.LegendUnit < 4) units[p.LegendUnit]->setChecked(true);
  txtautre->setText(label);
  Xt->setValue(p.LegendX);
  Yt->setValue(p.LegendY);
  okombre->setChecked(p.ShadowActive);
  coulombre->SetColour(p.ShadowColour);
  Xombre->setValue(p.ShadowDX);
  Yombre->setValue(p.ShadowDY);
  CheckBox1->setChecked(p.EndCapActive);
  coulbord->SetColour(p.EndCapColour);
  bordnb->setText(capLength);
  UpDown1->SetPosition(capLength.toInt());
  {
    const QSignalBlocker quiet(txloupe);  // the zoom is set just below
    txloupe->setMaximum(p.MagnifierZoomMaximum);
  }
  txloupe->setValue(p.MagnifierZoom);
  estompe->setValue(p.Smoothing);
  tolerance->setValue(p.ColourTolerance);
  // The session keeps the lens off without its picture, and says so itself.
  const QSignalBlocker quiet(Okloupe);
  Okloupe->setChecked(p.MagnifierActive);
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

void TForm1::montreClick() {
  session.Change("legend.on", montre->isChecked());
  Redraw();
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

// The new mode shows at the next redraw.
void TForm1::typeafficheChange() { session.Change("legend.mode", typeaffiche->currentIndex()); }

void TForm1::txtautreChange() {
  session.Change("legend.label", txtautre->text());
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

void TForm1::XtChange() {
  session.Change("legend.x", Xt->value());
  Redraw();
}

void TForm1::YtChange() {
  session.Change("legend.y", Yt->value());
  Redraw();
}

void TForm1::okombreClick() {
  session.Change("shadow.on", okombre->isChecked());
  Redraw();
}

void TForm1::XombreChange() {
  session.Change("shadow.dx", Xombre->value());
  Redraw();
}

void TForm1::YombreChange() {
  session.Change("shadow.dy", Yombre->value());
  Redraw();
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

void TForm1::txloupeChange() {
  session.Change("lens.zoom", txloupe->value());
  Redraw();
}

// The next trace takes it; a route traced already stays as it is.
void TForm1::toleranceChange() { session.Change("trace.tolerance", tolerance->value()); }
