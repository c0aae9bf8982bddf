#include "model/replacement.h"

#include "model/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

TFileReplacement::TFileReplacement(const QString& t) : target(t) {
  const QFileInfo info(t);
  if (info.isSymLink()) target = info.symLinkTarget();
}

TFileReplacement::~TFileReplacement() { Discard(); }

int TFileReplacement::Create() {
  Discard();
  struct stat existing {};
  const bool exists = ::stat(Native(target).constData(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return EISDIR;
  if (exists && !S_ISREG(existing.st_mode)) {
    fd = ::open(Native(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    path = target;
    return 0;
  }
  const QFileInfo info(target);
  const QString stem = info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString candidate = stem + QString::number(QRandomGenerator::global()->generate(), 36);
    // 0666 less the umask, as for any new file; a replaced file keeps its own mode.
    fd = ::open(Native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    if (exists) (void)::fchmod(fd, existing.st_mode & 07777);
    path = candidate;
    temporary = true;
    return 0;
  }
  return EEXIST;
}

int TFileReplacement::Commit() {
  if (path.isEmpty()) return ENOENT;
  int result = 0;
  if (fd >= 0 && ::close(std::exchange(fd, -1)) != 0) result = errno;
  if (result == 0 && temporary) {
    if (::rename(Native(path).constData(), Native(target).constData()) != 0) result = errno;
    else temporary = false;
  }
  Discard();
  return result;
}

void TFileReplacement::Discard() {
  if (fd >= 0) ::close(std::exchange(fd, -1));
  if (temporary) ::unlink(Native(path).constData());
  temporary = false;
}

namespace {

[[noreturn]] void ThrowWriteError(const QString& path, int error) {
  throw EFileError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, SystemErrorText(error)));
}

}  // namespace

void WriteFileReplacing(const QString& target, const void* data, size_t size) {
  TFileReplacement file(target);
  if (const int error = file.Create()) ThrowWriteError(target, error);
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(file.Descriptor(), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) ThrowWriteError(target, written < 0 ? errno : ENOSPC);
    bytes += written;
    size -= size_t(written);
  }
  if (const int error = file.Commit()) ThrowWriteError(target, error);
}
