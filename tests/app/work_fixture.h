// A window with a map on which a user works: a long red road, a patch of green grass,
// the keys of the window, and the project's work as undo compares it.
#pragma once
#include "map_files.h"
#include "window_fixture.h"

#include "session/project_state.h"

#include <QTest>

struct WorkTest : WindowTest {
  static constexpr TColor kPaper = 0x00FFFFFF, kRed = 0x000000FF, kGrass = 0x0000A000, kBlue = 0x00FF0000;
  static constexpr QPoint kRoad{100, 101}, kPatch{201, 301};
  QString map;

  void SetUp() override {
    WindowTest::SetUp();
    QImage picture(1000, 700, QImage::Format_RGB32);
    picture.fill(ColorToRgb(kPaper));
    for (int y = 100; y <= 102; ++y)
      for (int x = 50; x <= 900; ++x) picture.setPixel(x, y, ColorToRgb(kRed));
    for (int y = 300; y <= 302; ++y)
      for (int x = 200; x <= 202; ++x) picture.setPixel(x, y, ColorToRgb(kGrass));
    map = WriteBmp(exeDir.path(), QStringLiteral("route.bmp"), picture);
  }
  QString ParamPath() const { return exeDir.filePath(QStringLiteral("route.vrd")); }
  // "Charger" with the map; `readParams` answers the offer of its parameter file.
  void Load(bool readParams = false) {
    dialogs.openAnswers.push_back(map);
    dialogs.yesNoAnswers.push_back(readParams);
    form->Charger->click();
    dialogs.yesNoAnswers.clear();
  }
  // "Vialume" (or "Suite"), a colour, then a click on the viewport at `at`.
  void Trace(QPoint at, bool continuation = false) {
    dialogs.colourAnswers.push_back(kBlue);
    (continuation ? form->Button9 : form->calculiti)->click();
    Mouse(QEvent::MouseMove, at, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }
  // The window active, as the keyboard needs it.
  void Activate() {
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // Keys as the user types them, to whichever control has the focus.
  void Press(const QKeySequence& keys) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus && form->isAncestorOf(focus) ? focus : form.get(), keys);
  }
  void Undo() { Press(QKeySequence(QStringLiteral("Ctrl+Z"))); }
  void Redo() { Press(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))); }
  TProjectState Work() { return TProjectState::Of(project()); }
  const QImage& Viewport() { return form->session.Surfaces().fond.Image(); }
};
