// A window opened on language files written for a test in a temporary folder.
#pragma once
#include "app/form1.h"
#include "scripted_dialogs.h"
#include "tests/session_access.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

inline QByteArray ShippedTable() { return ReadBytes(QStringLiteral(VIALU_LANGUAGE_TABLE)); }

// The text a control shows: a caption, a memo's whole text, a page's tab caption. A memo's
// text is taken raw, its lines apart: toPlainText() gives a no-break space as a blank.
inline QString ShownText(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
    return m->document()->toRawText().replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* pages = qobject_cast<QTabWidget*>(p)) return pages->tabText(pages->indexOf(const_cast<QWidget*>(w)));
  return QStringLiteral("<no text>");
}

struct LanguageWindowTest : ::testing::Test {
  QTemporaryDir dir;
  TScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;

  QString ExeDir() const { return dir.path() + QStringLiteral("/program/"); }
  QString ConfigDir() const { return dir.path() + QStringLiteral("/config/vialu/"); }
  QString DataDir() const { return dir.path() + QStringLiteral("/share/vialu/"); }
  void SetUp() override {
    for (const QString& d : {ExeDir(), DataDir()}) ASSERT_TRUE(QDir().mkpath(d));
  }
  void Open(TLanguageFolders folders) {
    form.reset();
    form = std::make_unique<TForm1>(dialogs, folders);
  }
  void Open() { Open({ExeDir(), DataDir(), ConfigDir()}); }
  // Opens the window on the shipped table with `column` remembered.
  void OpenShipped(int column) {
    WriteBytes(ExeDir() + "langue.csv", ShippedTable());
    WriteBytes(ExeDir() + "langue.ini", QByteArray::number(column) + "\r\n");
    Open();
  }
  QWidget* Control(const char* name) const { return form->findChild<QWidget*>(QString::fromLatin1(name)); }
};
