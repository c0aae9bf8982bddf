// A window that fits the screen: the fixed layout scrolls within the window when the
// window is smaller than it (a small screen, a large scale, the user's hand), and the
// window starts within the screen's available area.
#include "app/form1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The scrolled window shows the control that takes the keyboard, however it got there:
// Tab, an access key, the program. A click leaves the view where it is, or the map would
// jump under the mouse.
class TFocusInView : public QObject {
public:
  TFocusInView(QScrollArea* scroller, QWidget* client) : QObject(scroller), scroller(scroller), client(client) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && client->isAncestorOf(widget)) scroller->ensureWidgetVisible(widget);
    return false;
  }

private:
  QScrollArea* scroller;
  QWidget* client;
};

}  // namespace

void TForm1::BuildScrollArea() {
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("Form1Scroll"));
  // No frame and no focus of its own: at the layout's size the window looks as it did
  // before it could scroll, and Tab goes straight to the controls (bringing each in view).
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidgetResizable(true);
  client = new QWidget;
  client->setObjectName(QStringLiteral("Form1Client"));
  // The layout's size, which the window is made with.
  client->setMinimumSize(size());
  scroller->setWidget(client);
  new TFocusInView(scroller, client);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroller);
}

void TForm1::FitToScreen() {
  const QRect area = screen()->availableGeometry();
  const QMargins frame = FrameMargins();
  const QSize inside = client->minimumSize().boundedTo(area.size().shrunkBy(frame));
  resize(inside);
  const QSize outside = QRect(QPoint(), inside).marginsAdded(frame).size();
  QPoint corner = area.center() - QRect(QPoint(), outside).center();
  corner.setX(std::max(corner.x(), area.left()));
  corner.setY(std::max(corner.y(), area.top()));
  // move() places the frame's corner.
  move(corner);
}

QMargins TForm1::FrameMargins() const {
  // Once shown, the window manager's frame is known; before, the style's title bar and
  // frame stand in for it.
  const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  if (!frame.isNull()) return frame;
  const int side = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  return {side, style()->pixelMetric(QStyle::PM_TitleBarHeight) + side, side, side};
}
