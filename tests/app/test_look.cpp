// How the window reads: its captions as a window manager shows them, memos whose lines
// fit, tabs that look like tabs, readable scroll bars and track bars.
#include "window_fixture.h"

#include "app/qt_dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <functional>

namespace {

// Once an application display name is set, Qt shows every window's title followed by
// " — " and that name under a window manager; unset, the display name is the
// application's name, whatever that is.
bool DisplayNameIsSet() {
  const QString name = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QStringLiteral("probe of the display name"));
  const bool set = QGuiApplication::applicationDisplayName() != QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(name);
  return set;
}

struct CaptionRow {
  const char* name;
  std::function<void(TQtDialogs&)> open;  // shows a modal box; empty: the window itself
  const char* caption;
};

struct Captions : WindowTest, ::testing::WithParamInterface<CaptionRow> {};

TEST_P(Captions, AreTheWindowsOwnUnderAWindowManager) {
  const CaptionRow& r = GetParam();
  EXPECT_FALSE(DisplayNameIsSet());
  if (!r.open) {
    EXPECT_EQ(form->windowTitle(), r.caption);
    return;
  }
  TQtDialogs boxes;
  boxes.SetParent(form.get());
  form->show();
  QString caption;
  // The box is modal: read its caption from inside its own event loop, then close it.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    box->close();
  });
  r.open(boxes);
  EXPECT_EQ(caption, r.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Captions,
    ::testing::Values(CaptionRow{"Window", {}, "Vialume V1.60"},
                      CaptionRow{"Message", [](TQtDialogs& d) { d.ShowMessage(QStringLiteral("Terminé")); }, "Vialu"},
                      CaptionRow{"Question", [](TQtDialogs& d) { d.AskYesNo(QStringLiteral("On stoppe le calcul ?")); },
                                 "Confirmation"},
                      CaptionRow{"Error", [](TQtDialogs& d) { d.ShowError(QStringLiteral("Erreur.")); }, "Vialu"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
