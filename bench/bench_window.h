// The real window for the benchmarks: shown (on the display, or on the offscreen platform
// when there is none), its dialogs answered from queues, its language files in a folder
// of its own.
#pragma once
#include "app/form1.h"
#include "bench_run.h"
#include "tests/app/scripted_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

struct TBenchWindow {
  QTemporaryDir exeDir;
  TScriptedDialogs dialogs;
  TForm1 form{dialogs, exeDir.path() + '/'};

  // Shown as a user has it; VIALU_BENCH_HIDDEN=1 measures the same work without a shown window.
  TBenchWindow() {
    if (!qEnvironmentVariableIsSet("VIALU_BENCH_HIDDEN")) form.show();
  }
  // "Charger" with the map answered in the open dialog.
  void LoadMap(const QString& path) {
    dialogs.openAnswers.push_back(path);
    form.Charger->click();
    QCoreApplication::processEvents();
  }
  void LoadMap(const QImage& map) {
    const QString path = QDir(exeDir.path()).filePath(QStringLiteral("carte.bmp"));
    map.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
    LoadMap(path);
  }
};
