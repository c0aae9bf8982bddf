// Long work (a trace, an export) and the controls that must wait for it: those whose
// handlers would change what the work reads (the map, the scroll, the timeline, the
// duration and rate, the key frames, the segments, the overlays) or start playback or
// other long work. They sit in work layers, transparent widgets that are disabled while
// the work runs: each control keeps its own enabled state, whatever handlers set during
// the work, and shows it again when the work ends, however it ends.
#include "app/form1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

namespace {

// Labels, memos and read-only fields raise nothing and keep their looks; the page
// controls stay so that every page, and the trace's stop button on it, can be reached.
bool TakesInput(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QGroupBox*>(w) || qobject_cast<const TUpDown*>(w) || qobject_cast<const TViewport*>(w);
}

}  // namespace

void TForm1::BuildWorkLayers() {
  // "Fermer" and the two information boxes change nothing the work reads; the player's
  // stop button ends an export; the trace's stop button is handled by TLongWork.
  const std::vector<const QWidget*> free = {Button1, Button10, Button13, stop, calculiti};
  for (QWidget* owner : {client, Tab10, TabSheet4, tab11, TabSheet1, TabSheet2, TabSheet3}) {
    std::vector<QWidget*> moving;
    for (QObject* child : owner->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && TakesInput(w) && std::find(free.begin(), free.end(), w) == free.end()) moving.push_back(w);
    }
    auto* layer = new QWidget(owner);
    layer->setObjectName(owner->objectName() + QStringLiteral("Work"));
    // Larger than any page or window: the controls keep their places, and the layer
    // lies under the labels so that their tooltips still show.
    layer->setGeometry(0, 0, 10000, 10000);
    layer->lower();
    for (QWidget* w : moving) {
      const bool shown = !w->isHidden();
      const QRect place = w->geometry();
      w->setParent(layer);
      w->setGeometry(place);
      w->setVisible(shown);
    }
    workLayers.push_back(layer);
  }
}

TForm1::TLongWork::TLongWork(TForm1& f, bool stoppable)
    : form(f), calculitiWasEnabled(!f.calculiti->testAttribute(Qt::WA_ForceDisabled)) {
  form.Timer1.stop();
  if (form.workDepth++ == 0)
    for (QWidget* layer : form.workLayers) layer->setEnabled(false);
  if (!stoppable) form.calculiti->setEnabled(false);
}

TForm1::TLongWork::~TLongWork() {
  form.calculiti->setEnabled(calculitiWasEnabled);
  if (--form.workDepth == 0)
    for (QWidget* layer : form.workLayers) layer->setEnabled(true);
}
