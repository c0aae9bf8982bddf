// Tracing in the window: arming and stopping a trace, the colour under the mouse, the
// walk started by a click on the viewport, the smoothing setting, and the segment page.
#include "app/form1.h"

#include "trace/segments.h"
#include "trace/tracer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace {

const QString kBaseImagePlease = QStringLiteral("Avec l'image de base SVP");
const QString kStopHint = QStringLiteral("\nPour stopper cliquer sur COULEUR? ou STOP CALCUL (c'est le même bouton)");
const QString kRouteFull = QStringLiteral("Itinéraire complet : %1 points au maximum");

// The walk runs in the window exactly as for a user: scrolling through the bars and
// processing the window's messages once per queue element. The walk draws each scroll
// step's whole route itself: a redraw by the bars at the timeline's progress first would
// be presented with the route cut short, and cost a second render.
class TWindowTraceHost : public ITraceHost {
public:
  explicit TWindowTraceHost(TForm1& form) : form(form) {}
  void SetScroll(int x, int y) override { form.MoveScroll(x, y); }
  void ProcessMessages() override { form.ProcessMessages(); }

private:
  TForm1& form;
};

// A colour was chosen: the next click on the viewport starts the trace. Arming switches
// the magnifier off: its lens would hide pixels of the route.
void Arm(TForm1& form, TColor colour, bool newRoute, const QString& instruction) {
  form.Okloupe->setChecked(false);
  form.session.ArmTrace(colour, newRoute);
  // Playback would move the viewport under the user's click.
  form.Timer1.stop();
  const TProject& project = form.project;
  form.ShowText(instruction + kStopHint, project.Texts[57] + project.Texts[58] + project.Texts[59]);
  form.Button9->setEnabled(false);
  form.calculiti->setText(form.Txt(60, QStringLiteral("Couleur ?")));
}

}  // namespace

void TForm1::WireTrace() {
  On(calculiti, &QPushButton::clicked, &TForm1::calculitiClick);
  On(Button9, &QPushButton::clicked, &TForm1::Button9Click);
  connect(fond, &TViewport::mouseMoved, this,
          [this](Qt::KeyboardModifiers shift, int x, int y) { Guard([=, this] { Chechecouleur(shift, x, y); }); });
  connect(fond, &TViewport::mousePressed, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
            Guard([=, this] { fondMouseDown(button, shift, x, y); });
          });
  On(Onglet2, &QTabWidget::currentChanged, &TForm1::Onglet2Change);
  On(tronson, &QComboBox::activated, &TForm1::tronsonChange);
  On(Button8, &QPushButton::clicked, &TForm1::Button8Click);
}

void TForm1::calculitiClick() {
  if (!MapLoaded()) return;
  if (project.TraceState != tsIdle) {
    // A running trace sees the cleared flag at its next queue element and ends.
    if (dialogs.AskYesNo(Txt(55, QStringLiteral("On stoppe le calcul ?")))) {
      calculiti->setText(Txt(1, QStringLiteral("Vialume")));
      session.StopTrace();
      Button9->setEnabled(true);
    }
    return;
  }
  if (Check->isChecked()) {
    ShowText(kBaseImagePlease, project.Texts[56]);
    return;
  }
  const std::optional<TColor> colour = dialogs.PickColour(project.RouteColour);
  if (!colour) return;
  Arm(*this, *colour, true, QStringLiteral("Cliquer au début de votre itinéraire"));
}

void TForm1::Button9Click() {
  if (!MapLoaded()) return;
  if (Check->isChecked()) {
    ShowText(kBaseImagePlease, project.Texts[56]);
    return;
  }
  Okloupe->setChecked(false);  // before the colour is asked for, chosen or not
  const std::optional<TColor> colour = dialogs.PickColour(project.RouteColour);
  if (!colour) return;
  Arm(*this, *colour, false, QStringLiteral("Cliquer au début de la suite de votre itinéraire"));
}

namespace {

// While a button is held the viewport keeps the mouse, and reports positions beyond its
// edges: nothing there is a colour of the map.
bool InViewport(int x, int y) { return x >= 0 && y >= 0 && x < kViewWidth && y < kViewHeight; }

}  // namespace

void TForm1::Chechecouleur(Qt::KeyboardModifiers, int x, int y) {
  if (project.TraceState == tsArmed && project.TraceRequested && InViewport(x, y))
    coulmon->SetColour(session.ViewportColour(x, y));
}

void TForm1::fondMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  pressWasForTrace = project.TraceRequested || project.TraceState != tsIdle;
  if (!project.TraceRequested || project.TraceState != tsArmed) return;
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  if (!InViewport(x, y) || coulmon->Colour() == clNone) return;
  const TLongWork work(*this, true);
  Ascl->hide();
  Asch->hide();
  calculiti->setText(Txt(55, QStringLiteral("Stop calcul")));

  TWindowTraceHost host(*this);
  TTraceReport report = session.Trace(x + project.ScrollX, y + project.ScrollY, coulmon->Colour(), &host);
  // Presents are paced to the screen: show the finished route now.
  fond->PresentNow();
  if (report.proposal && dialogs.AskYesNo(report.ProposalQuestion().Message(project.Texts))) {
    report = session.AcceptProposal(&host);
    fond->PresentNow();
    const QSignalBlocker quiet(tolerance);  // the session has set it
    tolerance->setValue(project.ColourTolerance);
  }
  if (report.end == TTraceEnd::RouteFull) dialogs.ShowMessage(kRouteFull.arg(project.Route.Limit));
  for (const TNotice& notice : report.Notices()) ShowNotice(notice);
  ShowText(QStringLiteral("Terminé"), project.Texts[65]);
  Asch->setVisible(project.MapHeight > kViewHeight);
  Ascl->setVisible(project.MapWidth > kViewWidth);
  calculiti->setText(Txt(1, QStringLiteral("Vialume")));
  Button9->setEnabled(true);
}

void TForm1::Onglet2Change() {
  if (!MapLoaded()) {
    SelectPage(Onglet2, 0);
    return;
  }
  Timer1.stop();
  session.SetSegmentCount(0);
  if (Onglet2->currentIndex() != 1) return;
  tronson->clear();
  const QStringList items = SegmentItems(project.Route, Txt(30, QStringLiteral("tronçon")));
  tronson->addItems(items);
  session.SetSegmentCount(int(items.size()));
  if (tronson->currentIndex() < 0 && tronson->count() > 0) tronson->setCurrentIndex(0);
  ShowSegmentColour();
}

void TForm1::tronsonChange() { ShowSegmentColour(); }

void TForm1::ShowSegmentColour() {
  if (const std::optional<TColor> colour = SegmentColour(project.Route, tronson->currentIndex()))
    coultron->SetColour(*colour);
}

void TForm1::Button8Click() {
  const std::optional<TColor> colour = dialogs.PickColour(project.RouteColour);
  if (!colour) return;
  session.RecolourSegment(tronson->currentIndex(), *colour);
  coultron->SetColour(*colour);
  Redraw();
}
