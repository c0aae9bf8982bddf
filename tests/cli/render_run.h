// Runs the real vialu-render as a script would: its exit code and what it says.
#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

struct TRun {
  int exitCode = -1;
  QStringList errorLines;  // stderr, line by line
  QString output;          // stdout
};

// The environment of a user whose language is that of `locale` ("fr_FR.UTF-8", "C"...).
inline QProcessEnvironment InLocale(const QString& locale) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"}) environment.remove(name);
  environment.insert(QStringLiteral("LANG"), locale);
  return environment;
}

// In French unless told: the language most runs are checked in.
inline TRun RunRender(const QStringList& arguments, const std::function<void()>& childSetup = {},
                      const QProcessEnvironment& environment = InLocale(QStringLiteral("fr_FR.UTF-8"))) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (childSetup) process.setChildProcessModifier(childSetup);
  process.start(QStringLiteral(VIALU_RENDER_EXE), arguments);
  process.waitForFinished(600000);
  TRun run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.errorLines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  return run;
}

// The files of a folder, hidden ones too.
inline QStringList FilesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
