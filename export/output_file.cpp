/*
 * Creates a uniquely named temporary file on construction, to be filled through TemporaryPath, and
 * moves it to the real name in Commit; destruction without a successful Commit deletes it.
 */
#include "export/output_file.h"

#include "model/errors.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

QString OutputExistsMessage(const QString& path) {
  return QStringLiteral("Le fichier %1 existe déjà (--force pour le remplacer)").arg(path);
}

TOutputFile::TOutputFile(const QString& p) : path(p) {
  const QFileInfo info(p);
  // A dot first keeps the unfinished file out of the folder's usual listing.
  QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                         QStringLiteral(".vialu-XXXXXX"));
  // mkostemp replaces the six X in pattern itself, so pattern then holds the created file's name.
  // Only that name is kept, not the descriptor.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0)
    throw EFileError(QStringLiteral("Impossible de créer le fichier %1 : %2").arg(p, qt_error_string(errno)));
  ::close(fd);
  temporary = QFile::decodeName(pattern);
}

TOutputFile::~TOutputFile() {
  if (!committed) ::unlink(QFile::encodeName(temporary).constData());
}

void TOutputFile::Commit(bool replace) {
  const QByteArray from = QFile::encodeName(temporary), to = QFile::encodeName(path);
  const int rc = replace ? ::rename(from.constData(), to.constData())
                         : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  if (rc != 0) {
    if (errno == EEXIST) throw EFileError(OutputExistsMessage(path));
    throw EFileError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, qt_error_string(errno)));
  }
  // Reached only after a successful rename: a throw above leaves this false, and the destructor
  // still removes the temporary file.
  committed = true;
}
