#include "model/replacement.h"

#include "model/errors.h"
#include "model/native_path.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Named temporaries: ".~vialu-" and 16 lowercase hexadecimal digits, nothing else, so that
// removing dead ones can never take a file of the user's.
constexpr char kPrefix[] = ".~vialu-";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr size_t kDigits = 16;
constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

std::atomic<bool> forceNamed{false};

QByteArray Native(const QString& path) { return NativePath(path); }

QByteArray TemporaryName() {
  char name[kPrefixLength + kDigits + 1];
  std::snprintf(name, sizeof name, "%s%016llx", kPrefix,
                static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
  return QByteArray(name);
}

bool IsTemporaryName(const char* name) {
  if (std::strncmp(name, kPrefix, kPrefixLength) != 0) return false;
  const char* digits = name + kPrefixLength;
  for (size_t i = 0; i < kDigits; ++i)
    if (!((digits[i] >= '0' && digits[i] <= '9') || (digits[i] >= 'a' && digits[i] <= 'f'))) return false;
  return digits[kDigits] == '\0';
}

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.left(slash);
}

QByteArray Join(const QByteArray& folder, const QByteArray& leaf) {
  return folder.endsWith('/') ? folder + leaf : folder + '/' + leaf;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Follows a chain of symbolic links to its end: the first name that is not a link, a file
// there or not (what a dangling link names is the file to create). A relative link is
// read from the link's folder, left for the kernel to walk (".." included).
int FollowLinks(QByteArray& path) {
  for (int level = 0;; ++level) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    if (level == kMaxLinks) return ELOOP;
    QByteArray link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
    if (length < 0) return errno;
    if (length >= link.size()) return ENAMETOOLONG;
    link.truncate(length);
    const qsizetype slash = path.lastIndexOf('/');
    path = link.startsWith('/') || slash < 0 ? link : path.left(slash + 1) + link;
  }
}

// The named temporaries this process holds, so that cleaning a folder need not try their locks.
std::mutex oursMutex;
std::set<QByteArray>& Ours() {
  static std::set<QByteArray> ours;
  return ours;
}
void Remember(const QByteArray& path) {
  const std::lock_guard lock(oursMutex);
  Ours().insert(path);
}
void Forget(const QByteArray& path) {
  const std::lock_guard lock(oursMutex);
  Ours().erase(path);
}
bool IsOurs(const QByteArray& path) {
  const std::lock_guard lock(oursMutex);
  return Ours().count(path) > 0;
}

// Removes the named temporaries in folder that no process holds locked: those of a run
// that died while writing. One being written (by another render, or by this process) is
// locked and stays.
void RemoveDeadTemporaries(const QByteArray& folder) {
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = ::fdopendir(dir);
  if (!listing) {
    ::close(dir);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryName(entry->d_name) || IsOurs(Join(folder, entry->d_name))) continue;
    // Opened for writing: on network disks an exclusive lock needs it.
    const int file = ::openat(dir, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) continue;
    struct stat opened {
    }, named{};
    // Still the file locked under that name: not one another cleaner removed meanwhile.
    if (::fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(file, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
      ::unlinkat(dir, entry->d_name, 0);
    ::close(file);
  }
  ::closedir(listing);
}

// What O_TMPFILE answers on a file system that cannot make unnamed files (or a kernel
// that does not know the flag).
bool UnnamedRefused(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The folder's new entry on the disk too. File systems that cannot flush a folder say so
// with EINVAL; there is nothing more to do for them.
int SyncFolder(const QByteArray& folder) {
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  int result = 0;
  if (::fsync(dir) != 0 && errno != EINVAL && errno != EOPNOTSUPP) result = errno;
  ::close(dir);
  return result;
}

}  // namespace

void TFileReplacement::ForceNamedTemporaries(bool force) { forceNamed = force; }

TFileReplacement::TFileReplacement(const QString& t, TReplace m, TLinks l) : name(t), target(t), mode(m), links(l) {
  const QByteArray asked = Native(t);
  nativeTarget = asked;
  folder = FolderOf(nativeTarget);
  if (links == TLinks::replaceName) return;
  resolveError = FollowLinks(nativeTarget);
  // The links of /proc (/dev/stdout included) lead to what has no path, such as a pipe
  // ("pipe:[1234]"): where the kernel still reaches something, its way is taken.
  struct stat info {};
  if (resolveError == 0 && nativeTarget != asked && ::lstat(nativeTarget.constData(), &info) != 0 &&
      ::stat(asked.constData(), &info) == 0)
    nativeTarget = asked;
  target = PathFromNative(nativeTarget);
  folder = FolderOf(nativeTarget);
}

TFileReplacement::~TFileReplacement() { Discard(); }

int TFileReplacement::Create() {
  Discard();
  if (resolveError) return resolveError;
  struct stat existing {};
  const bool ownName = links == TLinks::replaceName;
  const bool exists = (ownName ? ::lstat(nativeTarget.constData(), &existing)
                               : ::stat(nativeTarget.constData(), &existing)) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && S_ISDIR(existing.st_mode)) return EISDIR;
  if (exists && mode == TReplace::never) return EEXIST;
  if (exists && !S_ISREG(existing.st_mode) && !ownName) {
    // Without O_NONBLOCK a FIFO no one reads would hold the open for ever.
    fd = ::open(nativeTarget.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int error = errno;
      ::close(std::exchange(fd, -1));
      return error;
    }
    path = target;
    kind = TKind::inPlace;
    return 0;
  }
  keepMode = exists && S_ISREG(existing.st_mode);
  keptMode = existing.st_mode & 07777;
  if (!forceNamed) {
    const int error = CreateUnnamed();
    if (!UnnamedRefused(error)) return error;
  }
  return CreateNamed();
}

int TFileReplacement::CreateUnnamed() {
  // 0666 less the umask, as for any new file; a replaced file's mode is given at commit,
  // so that FFmpeg can still reopen a read-only file's successor for writing.
  const int file = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file < 0) return errno;
  // The name FFmpeg reopens the file by exists only where /proc does.
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(file);
  struct stat opened {
  }, named{};
  if (::fstat(file, &opened) != 0 || ::stat(proc.constData(), &named) != 0 || !SameFile(opened, named)) {
    ::close(file);
    return EOPNOTSUPP;
  }
  // Locked as named temporaries are, for the moment at commit when it has a name.
  (void)::flock(file, LOCK_EX | LOCK_NB);
  fd = file;
  path = PathFromNative(proc);
  kind = TKind::unnamed;
  return 0;
}

int TFileReplacement::CreateNamed() {
  RemoveDeadTemporaries(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray candidate = Join(folder, TemporaryName());
    const int file = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0 && errno == EEXIST) continue;
    if (file < 0) return errno;
    // Until it is locked a cleaning run may take it for a dead one and remove it: then it
    // is no longer under its name, and another name is tried. Where there are no locks
    // (ENOLCK) cleaners cannot lock it either, and leave it.
    struct stat opened {
    }, named{};
    if ((::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || ::fstat(file, &opened) != 0 ||
        ::stat(candidate.constData(), &named) != 0 || !SameFile(opened, named)) {
      ::close(file);
      continue;
    }
    Remember(candidate);
    fd = file;
    path = PathFromNative(candidate);
    kind = TKind::named;
    return 0;
  }
  return EEXIST;
}

int TFileReplacement::NameUnnamed(QByteArray& temporaryName) {
  const QByteArray proc = Native(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray candidate = Join(folder, TemporaryName());
    if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0) {
      temporaryName = candidate;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int TFileReplacement::PutInPlace(const QByteArray& temporaryName) {
  const char* from = temporaryName.constData();
  const char* to = nativeTarget.constData();
  // One step: whoever reads the target sees the earlier file or the new one, whole.
  if (mode == TReplace::always) return ::rename(from, to) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // Without renameat2 (network disks): a second name is only made where none is.
  if (::link(from, to) == 0) {
    ::unlink(from);
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  // Nor hard links: checking and renaming are two steps there, the best such a disk allows.
  struct stat info {};
  if (::lstat(to, &info) == 0) return EEXIST;
  return ::rename(from, to) == 0 ? 0 : errno;
}

int TFileReplacement::Commit() {
  if (kind == TKind::none) return ENOENT;
  int result = 0;
  if (kind == TKind::inPlace) {
    if (::close(std::exchange(fd, -1)) != 0) result = errno;
    Discard();
    return result;
  }
  if (keepMode) (void)::fchmod(fd, keptMode);
  // The content on the disk before any name leads to it: a power cut after the commit
  // cannot leave an empty file under the target's name.
  if (::fsync(fd) != 0 && errno != EINVAL) result = errno;
  QByteArray temporaryName = kind == TKind::named ? Native(path) : QByteArray();
  if (result == 0 && kind == TKind::unnamed) result = NameUnnamed(temporaryName);
  // The lock is held (the descriptor stays open) until the file has its final name.
  if (result == 0) result = PutInPlace(temporaryName);
  if (result == 0) {
    if (kind == TKind::named) Forget(temporaryName);
    kind = TKind::none;  // nothing left to remove
    result = SyncFolder(folder);
  } else if (kind == TKind::unnamed && !temporaryName.isEmpty()) {
    ::unlink(temporaryName.constData());
  }
  if (fd >= 0 && ::close(std::exchange(fd, -1)) != 0 && result == 0) result = errno;
  Discard();
  return result;
}

int TFileReplacement::Flush() {
  if (kind == TKind::none || kind == TKind::inPlace || fd < 0) return 0;
  return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

void TFileReplacement::Discard() {
  if (kind == TKind::named) {
    const QByteArray temporaryName = Native(path);
    ::unlink(temporaryName.constData());
    Forget(temporaryName);
  }
  if (fd >= 0) ::close(std::exchange(fd, -1));
  kind = TKind::none;
}

namespace {

[[noreturn]] void ThrowWriteError(const QString& path, int error) {
  throw CannotWriteFile(path, SystemErrorText(error));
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

void WriteFileReplacing(const QString& target, const void* data, size_t size, TReplace mode, TLinks links) {
  TFileReplacement file(target, mode, links);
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
