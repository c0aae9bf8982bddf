/*
 * Paints the window's own controls and turns their input into signals and values. In the viewport,
 * Present paints at once or arms a timer, both through PresentNow, and the input handlers only
 * emit signals. The track bar paints in three passes around a cached picture of its ticks, while
 * TSlowRepaints holds back other widgets' painting and lets it through at intervals. The memo
 * derives its bottom margin from its size and font, then paints over any line that is cut off. The
 * length box, swatch, arrow pair and button pictures stand alone.
 */
#include "app/widgets.h"

#include "model/notation.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>

// The surface is held by reference and read at each paint, so it must outlive the viewport.
TViewport::TViewport(QWidget* parent, const TSurface& s) : QWidget(parent), surface(s) {
  // Without tracking, Qt sends moves only while a button is held.
  setMouseTracking(true);
  // Qt no longer clears the background before a paint, so the image drawn in paintEvent has to
  // cover the widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Click or Tab gives it the keyboard, and its keys with it.
  setFocusPolicy(Qt::StrongFocus);
  sinceLastPresent.start();
  pending.setSingleShot(true);
  connect(&pending, &QTimer::timeout, this, &TViewport::PresentNow);
}

// A present 5 ms after the last paint starts the timer for 11 ms. Others arriving meanwhile do
// nothing: the delayed paint reads the surface when it runs and so shows their changes too.
void TViewport::Present() {
  const qint64 elapsed = sinceLastPresent.elapsed();
  if (elapsed >= 16) PresentNow();
  else if (!pending.isActive()) pending.start(int(16 - elapsed));
}

void TViewport::PresentNow() {
  // A direct call also cancels the delayed paint, which would only show the same picture again.
  pending.stop();
  sinceLastPresent.restart();
  // Paints before returning; update() would wait for the event loop, which a long trace may not
  // reach.
  repaint();
}

void TViewport::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, surface.Image());
  // A map has every colour: the frame is two pixels of the selection colour, seen on any.
  if (hasFocus()) {
    painter.setPen(palette().color(QPalette::Highlight));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height: without the -1 the
    // right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}

void TViewport::keyPressEvent(QKeyEvent* e) {
  // The keypad flag is dropped so that the keypad's arrows compare equal to the plain ones in
  // ownKeys.
  const QKeyCombination keys(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key()));
  if (std::find(ownKeys.begin(), ownKeys.end(), keys) != ownKeys.end()) emit keyPressed(keys);
  else QWidget::keyPressEvent(e);
}

void TViewport::contextMenuEvent(QContextMenuEvent* e) {
  emit menuAsked(e->globalPos(), e->reason() == QContextMenuEvent::Mouse);
}

void TViewport::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  emit mousePressed(e->button(), e->modifiers(), p.x(), p.y());
}

void TViewport::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  emit mouseMoved(e->modifiers(), p.x(), p.y());
}

void TViewport::wheelEvent(QWheelEvent* e) {
  emit wheelTurned(e->angleDelta(), e->modifiers());
  e->accept();
}

// Holds what the tick picture depends on. A new input to that drawing must be added here, or a
// stale picture stays; the slider's position is left out so that moving it keeps the picture.
TTrackBar::TTicksKey TTrackBar::TicksKey() const {
  return {size(),
          minimum(),
          maximum(),
          tickInterval(),
          pageStep(),
          singleStep(),
          int(tickPosition()),
          int(orientation()),
          invertedAppearance(),
          isEnabled(),
          palette().cacheKey(),
          devicePixelRatioF()};
}

void TTrackBar::paintEvent(QPaintEvent*) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  QStylePainter painter(this);
  // The style draws the groove, then the ticks, then the handle; the ticks alone do not
  // depend on the position.
  if (tickPosition() != NoTicks && (ticks.isNull() || !(ticksKey == TicksKey()))) {
    ticksKey = TicksKey();
    // The picture is sized in device pixels, then told its ratio so that drawing stays in widget
    // units: a 200 x 30 bar at ratio 1.5 gets 300 x 45 pixels.
    ticks = QPixmap(size() * devicePixelRatioF());
    ticks.setDevicePixelRatio(devicePixelRatioF());
    ticks.fill(Qt::transparent);
    QPainter ticksPainter(&ticks);
    QStyleOptionSlider ticksOption = option;
    ticksOption.subControls = QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &ticksOption, &ticksPainter, this);
  }
  QStyleOptionSlider part = option;
  part.subControls = QStyle::SC_SliderGroove;
  painter.drawComplexControl(QStyle::CC_Slider, part);
  if (tickPosition() != NoTicks) painter.drawPixmap(0, 0, ticks);
  part.subControls = QStyle::SC_SliderHandle;
  painter.drawComplexControl(QStyle::CC_Slider, part);
}

// The list must hold no null pointer. Widgets destroyed later are fine: each QPointer turns null
// and is skipped.
TSlowRepaints::TSlowRepaints(std::vector<QWidget*> widgets) {
  for (QWidget* w : widgets) {
    controls.emplace_back(w);
    w->setUpdatesEnabled(false);
  }
  sinceRepaint.start();
}

TSlowRepaints::~TSlowRepaints() { End(); }

void TSlowRepaints::End() {
  if (ended) return;
  ended = true;
  for (QWidget* w : controls)
    if (w) w->setUpdatesEnabled(true);  // which schedules their repaint
}

// The clock starts in the constructor, so the first repaint comes 250 ms in at the earliest; with
// a frame every 10 ms, about one in 25 repaints.
void TSlowRepaints::Frame() {
  if (ended || sinceRepaint.elapsed() < kIntervalMs) return;
  sinceRepaint.restart();
  Repaint();
}

void TSlowRepaints::Repaint() {
  for (QWidget* w : controls) {
    if (!w || !w->isVisible()) continue;
    // repaint() does nothing while updates are disabled, so they are enabled just around it.
    w->setUpdatesEnabled(true);
    w->repaint();
    w->setUpdatesEnabled(false);
  }
}

TLengthBox::TLengthBox(QWidget* parent) : QSpinBox(parent) { setAccelerated(true); }

QString TLengthBox::textFromValue(int value) const { return FormatFilmLength(value); }

// Text that is no length counts as the minimum.
int TLengthBox::valueFromText(const QString& text) const { return ParseFilmLength(text).value_or(minimum()); }

// With a maximum of 100 seconds, "3:20" is 200: out of range but made of allowed characters, so
// Intermediate, and typing can go on. A letter such as "x" is Invalid and refused.
QValidator::State TLengthBox::validate(QString& text, int&) const {
  if (text == specialValueText()) return QValidator::Acceptable;
  const std::optional<int> seconds = ParseFilmLength(text);
  if (seconds && *seconds >= minimum() && *seconds <= maximum()) return QValidator::Acceptable;
  // Part of a length on its way: digits and colons only.
  static const QRegularExpression typing(QStringLiteral("^[0-9:s ]*$"));
  return typing.match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

TColourSwatch::TColourSwatch(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
  SetColour(clWindow);
}

void TColourSwatch::SetColour(TColor c) {
  // The colour is kept as given, so Colour() returns that same value; only the palette gets its
  // RGB form.
  colour = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor::fromRgb(ColorToRgb(c)));
  setPalette(pal);
}

namespace {

// The text's inset from the memo's frame, as narrow as the original's.
constexpr int kMemoMargin = 1;

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab goes on to the next control: a memo holds sentences, not tables.
  setTabChangesFocus(true);
  document()->setDocumentMargin(kMemoMargin);
  // The blank below the last whole line is the memo's own background, not the window's.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  FitWholeLines();
}

int TMemo::TextWidth() const { return contentsRect().width() - 2 * kMemoMargin; }

int TMemo::LineHeight() const { return qCeil(QFontMetricsF(font()).lineSpacing()); }

// Counted from contentsRect, which the viewport margins do not alter, so FitWholeLines gives the
// same answer when run again. A height of 60 with 15-pixel lines leaves 57, so 3 lines, and 12
// pixels become the bottom margin.
int TMemo::VisibleLines() const { return std::max(0, (contentsRect().height() - 2 * kMemoMargin - 1) / LineHeight()); }

void TMemo::resizeEvent(QResizeEvent* e) {
  FitWholeLines();
  QPlainTextEdit::resizeEvent(e);
}

void TMemo::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) FitWholeLines();
  QPlainTextEdit::changeEvent(e);
}

void TMemo::paintEvent(QPaintEvent* e) {
  QPlainTextEdit::paintEvent(e);
  // Qt draws the top of the line below the last whole one: blank it from its top down.
  const int bottom = viewport()->height();
  // Finds the first line that does not fit whole. In a viewport 48 high, 15-pixel lines starting
  // at 1, 16 and 31 end by 46; the next would end at 61, so rows 46 to 47 are filled over it. This
  // must follow the base paint, which would draw the text back.
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    const qreal blockTop = blockBoundingGeometry(block).translated(contentOffset()).top();
    if (blockTop >= bottom) return;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const int top = qFloor(blockTop + layout->position().y() + line.y());
      if (top + LineHeight() <= bottom) continue;
      QPainter(viewport()).fillRect(0, top, viewport()->width(), bottom - top, palette().brush(QPalette::Base));
      return;
    }
  }
}

void TMemo::FitWholeLines() {
  // The viewport holds the whole lines, the document's margins and the pixel Qt wants
  // beyond them before it counts the last line as shown; the height left over lies below.
  setViewportMargins(0, 0, 0,
                     std::max(0, contentsRect().height() - 2 * kMemoMargin - 1 - VisibleLines() * LineHeight()));
}

// pos must already lie within min and max: only SetPosition clamps.
TUpDown::TUpDown(QWidget* parent, int min, int max, int pos)
    : QWidget(parent), minimum(min), maximum(max), position(pos) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto makeArrow = [&](Qt::ArrowType arrow, bool up) {
    auto* b = new QToolButton(this);
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(b, &QToolButton::clicked, this, [this, up] {
      // Moved before the signal, so a listener reads the new Position(). At either limit the
      // position stays put and the signal still goes out.
      SetPosition(position + (up ? 1 : -1));
      emit arrowClicked(up);
    });
    layout->addWidget(b);
  };
  makeArrow(Qt::UpArrow, true);
  makeArrow(Qt::DownArrow, false);
}

// std::clamp requires minimum <= maximum.
void TUpDown::SetPosition(int p) { position = std::clamp(p, minimum, maximum); }

namespace {

// A blue tile with a light top-left edge and a dark bottom-right edge.
QPixmap Tile(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(QColor(40, 80, 170));
  QPainter p(&pm);
  p.setPen(QColor(150, 185, 240));
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, 0, 0, h - 1);
  // Drawn after the light edges, so the two corners they share end up dark.
  p.setPen(QColor(15, 30, 80));
  p.drawLine(w - 1, 0, w - 1, h - 1);
  p.drawLine(0, h - 1, w - 1, h - 1);
  return pm;
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c) {
  QPainterPath path;
  path.moveTo(a);
  path.lineTo(b);
  path.lineTo(c);
  path.closeSubpath();
  p.drawPath(path);
}

}  // namespace

QIcon ButtonPicture(TButtonPicture picture) {
  // The arrows return here, before the tile is made, so the switch below has no case for them.
  if (picture == TButtonPicture::ArrowUp || picture == TButtonPicture::ArrowDown) {
    QPixmap pm(6, 4);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (picture == TButtonPicture::ArrowUp) Triangle(p, {0, 4}, {6, 4}, {3, 0});
    else Triangle(p, {0, 0}, {6, 0}, {3, 4});
    return QIcon(pm);
  }
  QPixmap pm = Tile(25, 24);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(170, 170, 170), 1));
  p.setBrush(Qt::white);
  switch (picture) {
    case TButtonPicture::Play: Triangle(p, {8, 6}, {8, 18}, {18, 12}); break;
    // Half-pixel coordinates centre the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing: from 7.5 to 17.5 it covers columns 7 to 17.
    case TButtonPicture::Stop: p.drawRect(QRectF(7.5, 6.5, 10, 10)); break;
    case TButtonPicture::First:
      p.drawRect(QRectF(6.5, 6.5, 2, 11));
      Triangle(p, {18, 6}, {18, 18}, {10, 12});
      break;
    case TButtonPicture::Previous: Triangle(p, {17, 6}, {17, 18}, {7, 12}); break;
    case TButtonPicture::Last:
      Triangle(p, {7, 6}, {7, 18}, {15, 12});
      p.drawRect(QRectF(16.5, 6.5, 2, 11));
      break;
    default: break;
  }
  return QIcon(pm);
}
