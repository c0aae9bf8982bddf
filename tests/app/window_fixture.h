// A fresh window per test, with scripted dialogs and its language files in a temporary folder.
#pragma once
#include "app/form1.h"
#include "scripted_dialogs.h"
#include "tests/session_access.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct WindowTest : ::testing::Test {
  QTemporaryDir exeDir;
  TScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;

  void SetUp() override { Open(); }
  void Open() {
    form.reset();
    form = std::make_unique<TForm1>(dialogs, exeDir.path() + '/');
  }
  TProject& project() { return TSessionTestAccess::Project(form->session); }
  // A mouse event on the viewport at `at`, as the user's hand makes it.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, at, form->fond->mapToGlobal(at), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(form->fond, &event);
  }
};
