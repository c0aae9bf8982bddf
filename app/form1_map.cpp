// The map and the display picture, panning over them, and the end-cap settings.
#include "app/form1.h"

#include "render/picture_file.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

QString MapFilter() { return PictureFilter(QStringLiteral("Carte")); }

// Map pixels one notch of the wheel pans (a notch is 120 eighths of a degree).
constexpr int kWheelPanPerNotch = 48;

// Moves a bar as a drag of its thumb would, so its change handler redraws. A hidden bar
// (a map no larger than the viewport, or a trace running) does not move.
void PanBy(QScrollBar* bar, int pixels) {
  if (pixels == 0 || bar->isHidden()) return;
  bar->setValue(bar->value() + pixels);
}

// The wheel turned away from the user pans up (or left).
int WheelPan(int eighths) { return -eighths * kWheelPanPerNotch / 120; }

// A scroll bar spans what the map has beyond the viewport; none means hidden. The session
// has kept the scroll within the map already: the bar only shows it.
void SetScrollRange(QScrollBar* bar, int maximum) {
  const QSignalBlocker quiet(bar);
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
  connect(UpDown1, &TUpDown::arrowClicked, this, [this](bool up) { Guard([this, up] { UpDown1Click(up); }); });
  On(Button14, &QPushButton::clicked, &TForm1::Button14Click);
}

void TForm1::Redraw() {
  session.Redraw();
  ShowFreeLabelField();
}

void TForm1::ChargerClick() {
  ResetEndCapLength();
  const std::optional<QString> path = dialogs.OpenPicture(MapFilter(), MapDialogFolder());
  if (!path) return;
  RememberDialogFolder(QString::fromLatin1(kMapDialog), *path);
  LoadMap(*path, TFilmSession::TSmallMap::blackOut);
}

void TForm1::OpenMapFile(const QString& path) {
  // A picture dropped by mistake (a lens picture) is refused, and the map stays in view.
  Guard([&] { LoadMap(path, TFilmSession::TSmallMap::keep); });
}

void TForm1::ResetEndCapLength() {
  session.ResetEndCapLength();
  ShowEndCapLength();
}

void TForm1::ShowEndCapLength() {
  UpDown1->SetPosition(project.EndCapLength.toInt());
  bordnb->setText(project.EndCapLength);
}

void TForm1::ShowScroll() {
  const QSignalBlocker quietX(Ascl), quietY(Asch);
  Ascl->setValue(project.ScrollX);
  Asch->setValue(project.ScrollY);
}

void TForm1::LoadMap(const QString& path, TFilmSession::TSmallMap small) {
  if (!ShowMap(path, small)) return;
  // Work not saved before stays unsaved; otherwise the map as opened is where it starts.
  if (history->WasSaved()) history->MarkSaved(project);
  OfferParamFile();
}

bool TForm1::ShowMap(const QString& path, TFilmSession::TSmallMap small) {
  const bool opened = session.OpenMap(path, small);
  // What opening a map changes (the end-cap's length, a file's film) is one step of its own.
  actionName = &step_name::kMapOpened;
  if (!opened && small == TFilmSession::TSmallMap::keep) {
    ShowNotice(SmallDropNotice(path));
    return false;
  }
  ShowEndCapLength();
  if (!opened) {
    ShowNotice(MapTooSmallNotice(path));
    return false;
  }
  SetScrollRange(Ascl, project.ScrollLimitX);
  SetScrollRange(Asch, project.ScrollLimitY);
  ShowScroll();
  ShowFreeLabelField();
  {
    const QSignalBlocker quiet(Check);  // the session shows the map already
    Check->setChecked(false);
  }
  Check->hide();
  return true;
}

void TForm1::Button12Click() {
  if (!project.HasMap()) {
    ShowText(QStringLiteral("Une image pour le calcul avant"), project.Texts[62]);
    return;
  }
  const std::optional<QString> path = dialogs.OpenPicture(MapFilter());
  if (!path) return;
  const bool shown = session.LoadDisplayPicture(*path);
  if (!shown) ShowNotice(DisplaySizeNotice(*path));
  {
    const QSignalBlocker quiet(Check);  // the session shows what the box says
    Check->setChecked(shown);
  }
  Check->setVisible(shown);
  Redraw();
}

void TForm1::CheckClick() {
  session.ShowDisplayPicture(Check->isChecked());
  Redraw();
}

void TForm1::AsclChange() {
  session.MoveScroll(Ascl->value(), project.ScrollY);
  Redraw();
}

void TForm1::AschChange() {
  session.MoveScroll(project.ScrollX, Asch->value());
  Redraw();
}

void TForm1::fondMouseWheel(QPoint angleDelta, Qt::KeyboardModifiers shift) {
  // The wheel pans down and up, and with Shift across, as in map programs; a wheel that
  // tilts (or a touchpad) turns across by itself.
  if (shift & Qt::ShiftModifier) {
    PanMap(WheelPan(angleDelta.x() + angleDelta.y()), 0);
    return;
  }
  PanMap(WheelPan(angleDelta.x()), WheelPan(angleDelta.y()));
}

void TForm1::PanMap(int dx, int dy) {
  PanBy(Ascl, dx);
  PanBy(Asch, dy);
}

void TForm1::UpDown1Click(bool) {
  bordnb->setText(QString::number(UpDown1->Position()));
  session.Change("endcap.length", bordnb->text());
  Redraw();
}

void TForm1::Button14Click() {
  const std::optional<TColor> colour = dialogs.PickColour(project.EndCapColour);
  if (!colour) return;
  coulbord->SetColour(*colour);
  session.Change("endcap.colour", *colour);
  Redraw();
}
