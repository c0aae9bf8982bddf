#include "session/recovery.h"

#include "model/descriptor.h"
#include "model/environment_texts.h"
#include "model/errors.h"
#include "model/native_path.h"
#include "model/replacement.h"
#include "session/paramfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A map line is a path (4 KiB at most) and its line break: anything longer is not ours.
constexpr qint64 kMapLineLimit = 8 * 1024;
constexpr size_t kKeyLength = 16;
constexpr char kCopySuffix[] = ".vrd", kMapSuffix[] = ".map";
constexpr size_t kSuffixLength = sizeof kCopySuffix - 1;

QByteArray KeyOf(const QByteArray& nativeMap) {
  return QCryptographicHash::hash(nativeMap, QCryptographicHash::Sha1).toHex().left(qsizetype(kKeyLength));
}

// One of our names, KEY.vrd or KEY.map with KEY 16 lowercase hexadecimal digits: its key,
// and whether it is the map line. Any other name in the folder is not ours to touch.
bool IsOurName(const char* name, QByteArray& key, bool& mapLine) {
  if (std::strlen(name) != kKeyLength + kSuffixLength) return false;
  for (size_t i = 0; i < kKeyLength; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  const char* suffix = name + kKeyLength;
  mapLine = std::strcmp(suffix, kMapSuffix) == 0;
  if (!mapLine && std::strcmp(suffix, kCopySuffix) != 0) return false;
  key = QByteArray(name, kKeyLength);
  return true;
}

// The bytes of a regular file of at most `limit` bytes, by its name in the folder, never
// through a link (nor waiting on a FIFO); none otherwise.
std::optional<QByteArray> ReadOurs(int folder, const QByteArray& name, qint64 limit) {
  const TDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) return {};
  QByteArray bytes(qsizetype(info.st_size) + 1, '\0');
  qsizetype size = 0;
  while (size < bytes.size()) {
    const ssize_t got = ::read(file.fd, bytes.data() + size, size_t(bytes.size() - size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {};
    if (got == 0) break;
    size += got;
  }
  if (size > limit) return {};  // grown meanwhile
  bytes.truncate(size);
  return bytes;
}

// Files and links are removed; a FIFO or a folder that has one of our names was not made by
// us and stays.
void RemoveOurs(int folder, const QByteArray& name) {
  struct stat info {};
  if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
    ::unlinkat(folder, name.constData(), 0);
}

// stem: the key, in the folder, or the copy's path without its suffix.
void RemoveCopy(int folder, const QByteArray& stem) {
  RemoveOurs(folder, stem + kCopySuffix);  // the work first: a map line always has its copy
  RemoveOurs(folder, stem + kMapSuffix);
}

QString PathInFolder(const QByteArray& key, const QByteArray& suffix) {
  return TRecovery::Folder() + '/' + QString::fromLatin1(key + suffix);
}

}  // namespace

QString TRecovery::Folder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/vialu");
}

// The folder, made when missing; -1 when it cannot hold copies. Only the folder itself is
// checked: the state folder above it is the user's to place, through links or not.
int TRecovery::OpenFolder() {
  const QString path = Folder();
  const QByteArray native = NativePath(path);
  QDir().mkpath(QFileInfo(path).path());
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return -1;
  const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  QString refusal;
  if (fd < 0) {
    if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
    refusal = Text(510, QStringLiteral("Pas de copie de secours du travail : le dossier %1 est un lien symbolique"),
                   {path});
  } else if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
    ::close(fd);
    refusal = Text(511,
                   QStringLiteral(
                       "Pas de copie de secours du travail : le dossier %1 appartient à un autre utilisateur"),
                   {path});
  }
  if (!refusal.isEmpty()) {
    if (!std::exchange(refusalTold, true)) std::fprintf(stderr, "%s\n", refusal.toLocal8Bit().constData());
    return -1;
  }
  // The work of the user's maps is no one else's to read.
  if (info.st_mode & 077) (void)::fchmod(fd, info.st_mode & 07700);
  return fd;
}

std::vector<TRecoveryCopy> TRecovery::Found() {
  std::vector<TRecoveryCopy> copies;
  const TDescriptor folder(OpenFolder());
  if (folder.fd < 0) return copies;
  DIR* listing = ::fdopendir(::fcntl(folder.fd, F_DUPFD_CLOEXEC, 0));
  if (!listing) return copies;
  struct TEntries {
    bool copy = false, mapLine = false;
    QDateTime written;
  };
  std::map<QByteArray, TEntries> keys;
  while (const dirent* entry = ::readdir(listing)) {
    QByteArray key;
    bool mapLine = false;
    struct stat info {};
    if (!IsOurName(entry->d_name, key, mapLine) || ::fstatat(folder.fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    // A link is never ours, nor an empty file (a disk full at the wrong moment).
    if (S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_size == 0)) {
      ::unlinkat(folder.fd, entry->d_name, 0);
      continue;
    }
    if (!S_ISREG(info.st_mode)) continue;
    TEntries& found = keys[key];
    if (mapLine) {
      found.mapLine = true;
    } else {
      found.copy = true;
      found.written = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 +
                                                     info.st_mtim.tv_nsec / 1000000);
    }
  }
  ::closedir(listing);

  for (const auto& [key, found] : keys) {
    // A copy without its map line yet: another run is writing it.
    if (!found.mapLine) continue;
    const std::optional<QByteArray> line = found.copy ? ReadOurs(folder.fd, key + kMapSuffix, kMapLineLimit)
                                                      : std::nullopt;
    const QByteArray nativeMap = line ? line->trimmed() : QByteArray();
    const QString mapPath = PathFromNative(nativeMap);
    // One copy per map, of a map there is: any other is stale.
    if (!line || KeyOf(nativeMap) != key || !PathExists(mapPath)) {
      RemoveCopy(folder.fd, key);
      continue;
    }
    copies.push_back({mapPath, PathInFolder(key, kCopySuffix), found.written});
  }
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.written > b.written; });
  return copies;
}

void TRecovery::Remove(const TRecoveryCopy& copy) {
  const QByteArray param = NativePath(copy.paramPath);
  RemoveCopy(AT_FDCWD, param.chopped(qsizetype(kSuffixLength)));
}

bool TRecovery::Keep(const TProject& project, const QString& mapPath) {
  const QByteArray map = NativePath(QFileInfo(mapPath).absoluteFilePath());
  const QByteArray key = KeyOf(map);
  if (key != keptKey) Drop();
  const TDescriptor folder(OpenFolder());
  if (folder.fd < 0) return false;
  const QByteArray bytes = WriteParamFile(project), mapLine = map + '\n';
  try {
    // The work first: a map line always has its copy beside it. The names are replaced,
    // whatever holds them: nothing in this folder is followed elsewhere.
    WriteFileReplacing(PathInFolder(key, kCopySuffix), bytes.constData(), size_t(bytes.size()), TReplace::always,
                       TLinks::replaceName);
    if (ReadOurs(folder.fd, key + kMapSuffix, kMapLineLimit) != mapLine)
      WriteFileReplacing(PathInFolder(key, kMapSuffix), mapLine.constData(), size_t(mapLine.size()), TReplace::always,
                         TLinks::replaceName);
  } catch (const EVialuError&) {
    return false;
  }
  keptKey = key;
  kept = bytes;
  keptAt = std::chrono::steady_clock::now();
  return true;
}

int TRecovery::WaitBeforeKeeping(const TProject& project) const {
  if (project.Route.Count() <= kRouteCapacity || !keptAt) return 0;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *keptAt);
  return int(std::max<std::chrono::milliseconds::rep>(0, kLongRouteIntervalMs - since.count()));
}

void TRecovery::Drop() {
  if (keptKey.isEmpty()) return;
  const TDescriptor folder(OpenFolder());
  if (folder.fd >= 0 && ReadOurs(folder.fd, keptKey + kCopySuffix, kept.size()) == kept) RemoveCopy(folder.fd, keptKey);
  keptKey.clear();
  kept.clear();
}
