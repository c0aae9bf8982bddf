#include "model/replacement.h"

#include "model/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

TFileReplacement::TFileReplacement(const QString& t) : name(t), target(t) {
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

void TFileReplacement::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) ThrowWriteError(name, written < 0 ? errno : ENOSPC);
    bytes += written;
    size -= size_t(written);
  }
}

void WriteFileReplacing(const QString& target, const void* data, size_t size) {
  TFileReplacement file(target);
  if (const int error = file.Create()) ThrowWriteError(target, error);
  file.Write(data, size);
  if (const int error = file.Commit()) ThrowWriteError(target, error);
}

void AllowOpenFiles(int count) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= rlim_t(count)) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(count) : std::min(limit.rlim_max, rlim_t(count));
  ::setrlimit(RLIMIT_NOFILE, &limit);
}
