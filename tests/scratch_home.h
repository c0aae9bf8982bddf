// A test program's own home: its configuration (QSettings, langue.ini), its recovery copies
// and its temporary files go to a folder of the run, removed at its end. ctest runs each
// test case in a process of its own, many at once: none reaches the user's folders or
// another test's files, and what a test forgets does not outlive the run.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

struct TScratchHome {
  QTemporaryDir root;  // made where TMPDIR said before it points inside
  TScratchHome() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
      const QString dir = root.filePath(QString::fromLatin1(name));
      QDir().mkpath(dir);
      // The runtime folder must be the user's alone, or Qt warns at each start.
      QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      qputenv(name, QFile::encodeName(dir));
    }
  }
  // Removed by its bytes: QTemporaryDir leaves a file whose name is not UTF-8.
  ~TScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(root.path()).toStdString(), ignored);
  }
  TScratchHome(const TScratchHome&) = delete;
  TScratchHome& operator=(const TScratchHome&) = delete;
};
