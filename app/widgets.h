// Small controls the window needs beyond Qt's own: the viewport that shows the
// `fond` surface, colour swatches, the up-down pair, and our button pictures.
#pragma once
#include "model/colour.h"
#include "render/surface.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <vector>

class QToolButton;

// The property that marks a label sized to its text, as the original toolkit's labels are.
inline constexpr char kAutoSize[] = "vialuAutoSize";

// Shows a surface pixel for pixel. Presenting is paced to the screen: a present
// within 16 ms of the last one only marks the picture dirty, and the last
// picture is always shown when the event loop next runs.
class TViewport : public QWidget {
  Q_OBJECT
public:
  TViewport(QWidget* parent, const TSurface& surface);
  void Present();
  // Repaints now, whatever the pace (end of a trace, tests).
  void PresentNow();
  // The keys it takes while it has the keyboard; the others go on to the window.
  void SetKeys(std::vector<QKeyCombination> keys) { ownKeys = std::move(keys); }

signals:
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
  void mouseMoved(Qt::KeyboardModifiers modifiers, int x, int y);
  // The wheel turned over the viewport: eighths of a degree, as QWheelEvent::angleDelta.
  void wheelTurned(QPoint angleDelta, Qt::KeyboardModifiers modifiers);
  // A key of the viewport's own (SetKeys) while it has the keyboard; the keypad's arrows
  // come as the others.
  void keyPressed(QKeyCombination keys);
  // The context menu asked for: by the mouse's right button, or from the keyboard.
  void menuAsked(QPoint globalPos, bool byMouse);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;

private:
  const TSurface& surface;
  std::vector<QKeyCombination> ownKeys;
  QElapsedTimer sinceLastPresent;
  QTimer pending;  // shows the latest picture when presents come faster than the screen
};

// A track bar whose tick marks come from a picture kept until the bar's size, range,
// ticks or look change: a film's timeline has a tick per frame, up to 1001, and drawing
// them all again cost more than the rest of the bar at each step of a film.
class TTrackBar : public QSlider {
  Q_OBJECT
public:
  using QSlider::QSlider;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  struct TTicksKey {
    QSize size;
    int minimum, maximum, tickInterval, pageStep, singleStep;
    int tickPosition, orientation;
    bool inverted, enabled;
    qint64 palette;
    qreal pixelRatio;
    bool operator==(const TTicksKey&) const = default;
  };
  TTicksKey TicksKey() const;

  QPixmap ticks;
  TTicksKey ticksKey{};
};

// For its lifetime, the controls a film's frames change are repainted a few times a second
// rather than at each frame: during an export each of their repaints cost more than
// composing the frame, and nobody reads a time field at a thousand frames a second. At its
// end they are repainted with their last state.
class TSlowRepaints {
public:
  explicit TSlowRepaints(std::vector<QWidget*> controls);
  ~TSlowRepaints();
  TSlowRepaints(const TSlowRepaints&) = delete;
  TSlowRepaints& operator=(const TSlowRepaints&) = delete;
  // At each frame: repaints the controls when their pace is due.
  void Frame();
  // Gives the controls their own pace back (they repaint with their last state); the
  // frames after it change nothing. The destructor does it too.
  void End();

private:
  void Repaint();

  static constexpr int kIntervalMs = 250;
  std::vector<QPointer<QWidget>> controls;
  QElapsedTimer sinceRepaint;
  bool ended = false;
};

// A read-only edit with no text whose background is the colour it carries.
class TColourSwatch : public QLineEdit {
  Q_OBJECT
public:
  explicit TColourSwatch(QWidget* parent);
  TColor Colour() const { return colour; }
  void SetColour(TColor c);

private:
  TColor colour = clWindow;
};

// A length in seconds shown and typed as "hh:mm:ss" (or "mm:ss", or seconds), as the
// renderer's --length reads it; its minimum shows the special value text.
class TLengthBox : public QSpinBox {
  Q_OBJECT
public:
  explicit TLengthBox(QWidget* parent);

protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;
};

// A memo: multi-line text without scroll bars that shows whole lines only, whatever its
// font and text; the height left over below the last whole line stays blank.
class TMemo : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TMemo(QWidget* parent);
  // The width one line of text has before it wraps.
  int TextWidth() const;
  // The height of one line in the memo's font.
  int LineHeight() const;
  // The lines shown whole.
  int VisibleLines() const;

protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  void FitWholeLines();
};

// A pair of arrow buttons with a position in a range; setting the position raises nothing.
class TUpDown : public QWidget {
  Q_OBJECT
public:
  TUpDown(QWidget* parent, int minimum, int maximum, int position);
  int Position() const { return position; }
  void SetPosition(int p);

signals:
  // After the position moved by the user's click; up is true for the upper arrow.
  void arrowClicked(bool up);

private:
  int minimum, maximum, position;
};

enum class TButtonPicture { Play, Stop, First, Previous, Last, ArrowUp, ArrowDown };
// The 25 x 24 picture-button tiles, and the small arrows of the duration buttons.
QIcon ButtonPicture(TButtonPicture picture);
