// Replacing a file through a temporary one beside it: what ends under the target's name
// and what is left around it, for each kind of target.
#include "model/replacement.h"
#include "file_size_limit.h"
#include "model/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

const QByteArray kNew(5000, 'n');
const QByteArray kEarlier(3000, 'e');

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

struct TReplaceCase {
  const char* name;
  std::function<QString(const QString& dir)> prepare;  // makes the target's place; gives the path to write
  rlim_t limit;         // 0: no limit
  const char* reason;   // empty: written
  QString expected;     // what the file at "cible" holds afterwards: "new", "earlier", "none"
  QStringList left;     // the folder's entries afterwards, hidden ones included
};
void PrintTo(const TReplaceCase& row, std::ostream* os) { *os << row.name; }

class FileReplacement : public ::testing::TestWithParam<TReplaceCase> {
protected:
  QTemporaryDir dir;
};

TEST_P(FileReplacement, LeavesTheNewFileOrTheEarlierOne) {
  const TReplaceCase& row = GetParam();
  const QString path = row.prepare(dir.path());
  QString error;
  const auto write = [&] {
    try {
      WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()));
    } catch (const EFileError& e) {
      error = e.Message();
    }
  };
  if (row.limit > 0)
    WithFileSizeLimit(row.limit, write);
  else
    write();

  if (QString(row.reason).isEmpty()) {
    EXPECT_EQ(error, QString());
  } else {
    EXPECT_EQ(error, QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, QString::fromUtf8(row.reason)));
  }
  const QString target = dir.filePath("cible");
  if (row.expected == "new") EXPECT_TRUE(Bytes(target) == kNew);
  if (row.expected == "earlier") EXPECT_TRUE(Bytes(target) == kEarlier);
  if (row.expected == "none") EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), row.left);
}

QString Fresh(const QString& dir) { return dir + "/cible"; }
QString OverEarlier(const QString& dir) {
  Put(dir + "/cible", kEarlier);
  return dir + "/cible";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FileReplacement,
    ::testing::Values(
        TReplaceCase{"NewFile", Fresh, 0, "", "new", {"cible"}},
        TReplaceCase{"OverAnEarlierFile", OverEarlier, 0, "", "new", {"cible"}},
        // The link stays a link; the file it names gets the new content.
        TReplaceCase{"ThroughALink",
                     [](const QString& dir) {
                       Put(dir + "/cible", kEarlier);
                       QFile::link(dir + "/cible", dir + "/lien");
                       return dir + "/lien";
                     },
                     0, "", "new", {"cible", "lien"}},
        TReplaceCase{"DiskFullOverAnEarlierFile", OverEarlier, 4096, "fichier trop grand pour ce disque", "earlier",
                     {"cible"}},
        TReplaceCase{"DiskFullForANewFile", Fresh, 4096, "fichier trop grand pour ce disque", "none", {}},
        TReplaceCase{"FolderInTheFilesPlace",
                     [](const QString& dir) {
                       QDir(dir).mkdir("cible");
                       return dir + "/cible";
                     },
                     0, "un dossier porte ce nom", "", {"cible"}},
        TReplaceCase{"MissingFolder", [](const QString& dir) { return dir + "/absent/cible"; }, 0,
                     "fichier ou dossier introuvable", "none", {}},
        TReplaceCase{"DeviceWrittenInPlace", [](const QString&) { return QStringLiteral("/dev/full"); }, 0,
                     "disque plein", "none", {}},
        TReplaceCase{"DeviceThatTakesAll", [](const QString&) { return QStringLiteral("/dev/null"); }, 0, "", "none",
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileReplacement, KeepsTheReplacedFilesMode) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cible");
  Put(path, kEarlier);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(Bytes(path) == kNew);
}

}  // namespace

namespace {

// Needs a mount (CI runs as root); elsewhere there is no read-only disk to write to.
TEST(FileReplacement, ReadOnlyDiskSaysSoInFrench) {
  QTemporaryDir dir;
  const QByteArray mountPoint = QFile::encodeName(dir.path());
  if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_RDONLY, "size=1m") != 0)
    GTEST_SKIP() << "no read-only disk can be mounted here";
  const QString path = dir.filePath("cible");
  try {
    WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()));
    ADD_FAILURE() << "written";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message(), "Impossible d'écrire le fichier " + path + " : système de fichiers en lecture seule");
  }
  ::umount2(mountPoint.constData(), MNT_DETACH);
}

}  // namespace
