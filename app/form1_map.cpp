// The map and the display picture, panning over them, and the end-cap settings.
#include "app/form1.h"

#include "model/notation.h"
#include "render/composer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

const QString kMapFilter = QStringLiteral("Carte BMP|*.bmp");

// Map pixels one notch of the wheel pans (a notch is 120 eighths of a degree).
constexpr int kWheelPanPerNotch = 48;

// Moves a bar as a drag of its thumb would, so its change handler redraws. A hidden bar
// (a map no larger than the viewport, or a trace running) does not move.
void PanBy(QScrollBar* bar, int eighths) {
  if (eighths == 0 || bar->isHidden()) return;
  bar->setValue(bar->value() - eighths * kWheelPanPerNotch / 120);
}

// A scroll bar spans what the map has beyond the viewport; none means hidden.
void SetScrollRange(QScrollBar* bar, int mapSize, int viewSize) {
  const int maximum = mapSize == viewSize ? 0 : mapSize - viewSize;
  bar->setMaximum(maximum);
  bar->setVisible(maximum != 0);
}

}  // namespace

void TForm1::WireMap() {
  On(Charger, &QPushButton::clicked, &TForm1::ChargerClick);
  On(Button12, &QPushButton::clicked, &TForm1::Button12Click);
  On(Check, &QCheckBox::toggled, &TForm1::CheckClick);
  On(Ascl, &QScrollBar::valueChanged, &TForm1::AsclChange);
  On(Asch, &QScrollBar::valueChanged, &TForm1::AschChange);
  connect(fond, &TViewport::wheelTurned, this, [this](QPoint angleDelta, Qt::KeyboardModifiers shift) {
    Guard([=, this] { fondMouseWheel(angleDelta, shift); });
  });
  On(CheckBox1, &QCheckBox::toggled, &TForm1::CheckBox1Click);
  connect(UpDown1, &TUpDown::arrowClicked, this, [this](bool up) { Guard([this, up] { UpDown1Click(up); }); });
  On(Button14, &QPushButton::clicked, &TForm1::Button14Click);
}

void TForm1::Redraw() {
  KeepCountableMaximum();
  RenderFrame(project, surfaces, project.Frames.FP[project.Position]);
  ShowFreeLabelField();
}

void TForm1::LoadMapSurface(const QString& path) {
  // Switching pictures reloads the same file more than once in a row (a map load
  // unchecks "Visu", which loads the map again); a large map is read only once.
  if (path == image1Source) return;
  surfaces.Image1.LoadFromFile(path);
  image1Source = path;
}

void TForm1::ChargerClick() {
  ResetEndCapLength();
  const std::optional<QString> path = dialogs.OpenPicture(kMapFilter);
  if (!path) return;
  LoadMap(*path);
}

void TForm1::OpenMapFile(const QString& path) {
  Guard([&] {
    ResetEndCapLength();
    LoadMap(path);
  });
}

void TForm1::ResetEndCapLength() {
  UpDown1->SetPosition(30);
  bordnb->setText(QStringLiteral("30"));
  project.EndCapLength = bordnb->text();
}

void TForm1::LoadMap(const QString& path) {
  image1Source.clear();  // the user asked for this file: read it afresh
  LoadMapSurface(path);
  project.MapWidth = surfaces.Image1.Width();
  project.MapHeight = surfaces.Image1.Height();
  if (project.MapWidth > kViewWidth - 1 && project.MapHeight > kViewHeight - 1) {
    SetScrollRange(Ascl, project.MapWidth, kViewWidth);
    SetScrollRange(Asch, project.MapHeight, kViewHeight);
    surfaces.Image1.Flip();
    Redraw();
    const QFileInfo file(path);
    project.MapDir = file.absolutePath() + '/';
    project.MapName = file.fileName();
    project.ParamName = SplitField(project.MapName, 1, '.') + QStringLiteral(".vrd");
    project.DisplayImagePath.clear();
    Check->setChecked(false);
    Check->hide();
    OfferParamFile();
  } else {
    ShowText(QStringLiteral("Image 720*576 minimum"), project.Texts[25]);
    surfaces.Image1.Fill(clBlack);
    image1Source.clear();
    surfaces.Image1.Flip();
    surfaces.fond.Fill(clBlack);
    surfaces.fond.Flip();
    project.MapName.clear();
  }
}

void TForm1::Button12Click() {
  if (!project.HasMap()) {
    ShowText(QStringLiteral("Une image pour le calcul avant"), project.Texts[62]);
    return;
  }
  const std::optional<QString> path = dialogs.OpenPicture(kMapFilter);
  if (!path) return;
  image1Source.clear();
  LoadMapSurface(*path);
  if (surfaces.Image1.Width() == project.MapWidth && surfaces.Image1.Height() == project.MapHeight) {
    project.DisplayImagePath = *path;
    Check->show();
    Check->setChecked(true);
    Redraw();
  } else {
    ShowText(QStringLiteral("L'image de visu doit avoir la même \ndimension que l'image de calcul"),
             project.Texts[63]);
    project.DisplayImagePath.clear();
    Check->hide();
    Check->setChecked(false);
    LoadMapSurface(project.MapDir + project.MapName);
    Redraw();
  }
}

void TForm1::CheckClick() {
  LoadMapSurface(Check->isChecked() ? project.DisplayImagePath : project.MapDir + project.MapName);
  Redraw();
}

void TForm1::AsclChange() {
  project.ScrollX = Ascl->value();
  Redraw();
}

void TForm1::AschChange() {
  project.ScrollY = Asch->value();
  Redraw();
}

void TForm1::fondMouseWheel(QPoint angleDelta, Qt::KeyboardModifiers shift) {
  // The wheel pans down and up, and with Shift across, as in map programs; a wheel that
  // tilts (or a touchpad) turns across by itself.
  if (shift & Qt::ShiftModifier) {
    PanBy(Ascl, angleDelta.x() + angleDelta.y());
    return;
  }
  PanBy(Ascl, angleDelta.x());
  PanBy(Asch, angleDelta.y());
}

void TForm1::CheckBox1Click() {
  project.EndCapActive = CheckBox1->isChecked();
  Redraw();
}

void TForm1::UpDown1Click(bool) {
  bordnb->setText(QString::number(UpDown1->Position()));
  project.EndCapLength = bordnb->text();
  Redraw();
}

void TForm1::Button14Click() {
  const std::optional<TColor> colour = dialogs.PickColour(project.EndCapColour);
  if (!colour) return;
  coulbord->SetColour(*colour);
  project.EndCapColour = *colour;
  Redraw();
}
