/*
 * Stores one pair of files per map, the work and the map's path, under a key hashed from that
 * path. Keep writes the pair and remembers its path and bytes; Drop uses both to decide whether
 * the copy is still this run's own. Found lists the pairs left in the folder.
 */
#include "session/recovery.h"

#include "model/errors.h"
#include "model/replacement.h"
#include "session/paramfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expects a path ending in a four-character extension: KEY.vrd gives KEY.map.
QString MapFileOf(const QString& paramPath) { return paramPath.chopped(4) + QStringLiteral(".map"); }

}  // namespace

QString TRecovery::Folder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/vialu");
}

std::vector<TRecoveryCopy> TRecovery::Found() {
  std::vector<TRecoveryCopy> copies;
  const QDir folder(Folder());
  for (const QFileInfo& map : folder.entryInfoList({QStringLiteral("*.map")}, QDir::Files)) {
    const QFileInfo param(folder.filePath(map.completeBaseName() + QStringLiteral(".vrd")));
    const QString mapPath = QString::fromUtf8(ReadAll(map.filePath())).trimmed();
    // Half a pair is passed over: without the work there is nothing to recover, and without a map
    // path nothing to apply it to.
    if (param.isFile() && !mapPath.isEmpty()) copies.push_back({mapPath, param.filePath(), param.lastModified()});
  }
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.written > b.written; });
  return copies;
}

void TRecovery::Remove(const TRecoveryCopy& copy) {
  QFile::remove(copy.paramPath);
  QFile::remove(MapFileOf(copy.paramPath));
}

bool TRecovery::Keep(const TProject& project, const QString& mapPath) {
  const QString map = QFileInfo(mapPath).absoluteFilePath();
  // The absolute path is hashed, so a relative and an absolute name of one map share a copy; 16
  // hex digits make the file name.
  const QByteArray key = QCryptographicHash::hash(map.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  const QString path = Folder() + '/' + QString::fromLatin1(key) + QStringLiteral(".vrd");
  if (path != paramPath) Drop();
  const QByteArray bytes = WriteParamFile(project), mapLine = map.toUtf8() + '\n';
  try {
    QDir().mkpath(Folder());
    // The work first: a map line always has its copy beside it.
    WriteFileReplacing(path, bytes.constData(), size_t(bytes.size()));
    // The map line is the same at each save, so it is written again only when absent or different.
    if (ReadAll(MapFileOf(path)) != mapLine)
      WriteFileReplacing(MapFileOf(path), mapLine.constData(), size_t(mapLine.size()));
  } catch (const EVialuError&) {
    return false;
  }
  paramPath = path;
  kept = bytes;
  return true;
}

void TRecovery::Drop() {
  if (paramPath.isEmpty()) return;
  // Other bytes in the file mean that another run has saved since, and its copy stays.
  if (ReadAll(paramPath) == kept) Remove({QString(), paramPath, {}});
  paramPath.clear();
  kept.clear();
}
