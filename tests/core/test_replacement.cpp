// Replacing a file through a temporary one beside it: what ends under the target's name
// and what is left around it, for each kind of target, with an unnamed temporary file and
// with the named one of file systems that cannot make unnamed files (FAT keys, network
// disks); what a run killed while writing leaves; never replacing.
#include "file_size_limit.h"
#include "model/errors.h"
#include "model/replacement.h"
#include "tests/file_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

const QByteArray kNew(5000, 'n');
const QByteArray kEarlier(3000, 'e');
const QByteArray kOther(4000, 'o');

// Every entry of the folder, hidden ones included.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Our named temporaries among them.
QStringList Temporaries(const QString& dir) {
  return Entries(dir).filter(QRegularExpression(QStringLiteral("^\\.~vialu-[0-9a-f]{16}$")));
}

// Named temporary files for the replacements made while it lives, as where the file
// system cannot make unnamed ones.
class TNamedTemporaries {
public:
  explicit TNamedTemporaries(bool named) { TFileReplacement::ForceNamedTemporaries(named); }
  ~TNamedTemporaries() { TFileReplacement::ForceNamedTemporaries(false); }
  TNamedTemporaries(const TNamedTemporaries&) = delete;
  TNamedTemporaries& operator=(const TNamedTemporaries&) = delete;
};

std::string KindName(bool named) { return named ? "Named" : "Unnamed"; }

// A small disk of its own (tmpfs: unnamed files allowed) where one can be mounted (as
// root), else the temporary folder as it is.
class TScratchDisk {
public:
  TScratchDisk() { mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=8m") == 0; }
  ~TScratchDisk() {
    if (mounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
  }
  TScratchDisk(const TScratchDisk&) = delete;
  TScratchDisk& operator=(const TScratchDisk&) = delete;
  QString Path() const { return dir.path(); }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

private:
  QTemporaryDir dir;
  bool mounted = false;
};

struct TReplaceCase {
  const char* name;
  std::function<QString(const QString& dir)> prepare;  // makes the target's place; gives the path to write
  rlim_t limit;                                        // 0: no limit
  const char* reason;                                  // empty: written
  QString expected;        // what the file at "cible" holds afterwards: "new", "earlier", "none"
  QStringList left;        // the folder's entries afterwards, hidden ones included
  QStringList links = {};  // those of them that are still symbolic links
};
void PrintTo(const TReplaceCase& row, std::ostream* os) { *os << row.name; }

class FileReplacement : public ::testing::TestWithParam<std::tuple<TReplaceCase, bool>> {
protected:
  QTemporaryDir dir;
};

TEST_P(FileReplacement, LeavesTheNewFileOrTheEarlierOne) {
  const auto& [row, named] = GetParam();
  const TNamedTemporaries kind(named);
  const QString path = row.prepare(dir.path());
  QString error;
  const auto write = [&] {
    try {
      WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()));
    } catch (const EFileError& e) {
      error = e.Message();
    }
  };
  if (row.limit > 0) WithFileSizeLimit(row.limit, write);
  else write();

  if (QString(row.reason).isEmpty()) {
    EXPECT_EQ(error, QString());
  } else {
    EXPECT_EQ(error, QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, QString::fromUtf8(row.reason)));
  }
  const QString target = dir.filePath("cible");
  if (row.expected == "new") {
    EXPECT_TRUE(Bytes(target) == kNew);
  } else if (row.expected == "earlier") {
    EXPECT_TRUE(Bytes(target) == kEarlier);
  } else if (row.expected == "none") {
    EXPECT_FALSE(QFileInfo::exists(target));
  }
  EXPECT_EQ(Entries(dir.path()), row.left);
  for (const QString& link : row.links) EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink()) << link.toStdString();
}

QString Fresh(const QString& dir) { return dir + "/cible"; }
QString OverEarlier(const QString& dir) {
  Put(dir + "/cible", kEarlier);
  return dir + "/cible";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FileReplacement,
    ::testing::Combine(
        ::testing::Values(
            TReplaceCase{"NewFile", Fresh, 0, "", "new", {"cible"}},
            TReplaceCase{"OverAnEarlierFile", OverEarlier, 0, "", "new", {"cible"}},
            // The link stays a link; the file it names gets the new content.
            TReplaceCase{"ThroughALink",
                         [](const QString& dir) {
                           Put(dir + "/cible", kEarlier);
                           Link(dir + "/cible", dir + "/lien");
                           return dir + "/lien";
                         },
                         0, "", "new", {"cible", "lien"}, {"lien"}},
            // a -> sous/b -> ../cible: only the file at the end of the chain is replaced, each
            // relative link read from its own folder.
            TReplaceCase{"ThroughAChainOfLinks",
                         [](const QString& dir) {
                           Put(dir + "/cible", kEarlier);
                           QDir(dir).mkdir("sous");
                           Link("../cible", dir + "/sous/b");
                           Link("sous/b", dir + "/a");
                           return dir + "/a";
                         },
                         0, "", "new", {"a", "cible", "sous"}, {"a", "sous/b"}},
            // What a dangling link names is the file to create.
            TReplaceCase{"ThroughADanglingLink",
                         [](const QString& dir) {
                           Link("cible", dir + "/lien");
                           return dir + "/lien";
                         },
                         0, "", "new", {"cible", "lien"}, {"lien"}},
            TReplaceCase{"LinksInALoop",
                         [](const QString& dir) {
                           Link("b", dir + "/a");
                           Link("a", dir + "/b");
                           return dir + "/a";
                         },
                         0, "trop de liens symboliques", "none", {"a", "b"}, {"a", "b"}},
            TReplaceCase{"DiskFullOverAnEarlierFile", OverEarlier, 4096, "fichier trop grand pour ce disque",
                         "earlier", {"cible"}},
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
            TReplaceCase{"DeviceThatTakesAll", [](const QString&) { return QStringLiteral("/dev/null"); }, 0, "",
                         "none", {}},
            // Refused at once rather than waited for.
            TReplaceCase{"FifoNoOneReads",
                         [](const QString& dir) {
                           EXPECT_EQ(::mkfifo(QFile::encodeName(dir + "/cible").constData(), 0600), 0);
                           return dir + "/cible";
                         },
                         0, "périphérique absent", "", {"cible"}}),
        ::testing::Bool()),
    [](const auto& info) { return std::get<0>(info.param).name + KindName(std::get<1>(info.param)); });

// vialu-render's film piped on through /dev/stdout: /dev/stdout -> /proc/self/fd/1 ->
// "pipe:[…]", which names no file; the pipe is written in place.
TEST(FileReplacement, ThroughProcLinksToAPipe) {
  QTemporaryDir dir;
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const QString output = dir.filePath("sortie");
  Link(QStringLiteral("/proc/self/fd/%1").arg(pipe[1]), output);
  WriteFileReplacing(output, kNew.constData(), size_t(kNew.size()));  // less than a pipe holds
  ::close(pipe[1]);
  QByteArray read(kNew.size() + 1, '\0');
  qsizetype length = 0;
  for (;;) {
    const ssize_t got = ::read(pipe[0], read.data() + length, size_t(read.size() - length));
    if (got <= 0) break;
    length += got;
  }
  ::close(pipe[0]);
  EXPECT_TRUE(read.left(length) == kNew);
  EXPECT_EQ(Entries(dir.path()), QStringList{"sortie"});
}

class EitherTemporary : public ::testing::TestWithParam<bool> {
protected:
  TNamedTemporaries kind{GetParam()};
  TScratchDisk disk;
};

TEST_P(EitherTemporary, KeepsTheReplacedFilesMode) {
  const QString path = disk.Path("cible");
  Put(path, kEarlier);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(Bytes(path) == kNew);
}

// FFmpeg writes a film by the replacement's path, and reopens it by that name to move the
// MP4 index to the front: both work, and the unnamed file has no name until committed.
TEST_P(EitherTemporary, CanBeReopenedByItsPath) {
  const QString target = disk.Path("cible");
  Put(target, kEarlier);
  TFileReplacement file(target);
  ASSERT_EQ(file.Create(), 0);
  QFile writer(file.Path());
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(writer.write(kNew), kNew.size());
  writer.close();
  EXPECT_TRUE(Bytes(file.Path()) == kNew);
  EXPECT_EQ(Temporaries(disk.Path()).size(), GetParam() ? 1 : 0);
  EXPECT_TRUE(Bytes(target) == kEarlier);
  ASSERT_EQ(file.Commit(), 0);
  EXPECT_TRUE(Bytes(target) == kNew);
  EXPECT_EQ(Entries(disk.Path()), QStringList{"cible"});
}

// A run killed while it writes (SIGKILL, a power cut) leaves the earlier file and nothing
// else: an unnamed file goes with the process; a named one stays, locked, while its
// writer lives, and the next replacement made in the folder once it is dead removes it.
TEST_P(EitherTemporary, KilledWriterLeavesOnlyTheEarlierFile) {
  const bool named = GetParam();
  const QString target = disk.Path("cible");
  Put(target, kEarlier);
  // Names like ours but not ours: a user's files stay whatever happens.
  const QStringList users{".~vialu-0123456789ABCDEF", ".~vialu-0123456789abcdef.txt", ".~vialu-notes"};
  for (const QString& user : users) Put(disk.Path() + '/' + user, "x");

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // The child writes a large part of a film, says so, and waits to be killed.
    ::close(ready[0]);
    TFileReplacement film(target);
    if (film.Create() != 0) ::_exit(1);
    const QByteArray part(1 << 20, 'f');
    if (::write(film.Descriptor(), part.constData(), size_t(part.size())) != part.size()) ::_exit(1);
    if (::write(ready[1], "w", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char said = 0;
  const bool writing = ::read(ready[0], &said, 1) == 1;
  ::close(ready[0]);
  EXPECT_TRUE(writing);

  const QStringList whileWriting = Temporaries(disk.Path());
  EXPECT_EQ(whileWriting.size(), named ? 1 : 0);
  // Another run writing into the folder meanwhile leaves the living writer's file alone.
  WriteFileReplacing(disk.Path("autre"), kOther.constData(), size_t(kOther.size()));
  EXPECT_EQ(Temporaries(disk.Path()), whileWriting);

  ::kill(writer, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Temporaries(disk.Path()), whileWriting);  // nothing removes it before the next replacement

  TFileReplacement next(disk.Path("autre"));
  ASSERT_EQ(next.Create(), 0);
  next.Write(kNew.constData(), size_t(kNew.size()));
  ASSERT_EQ(next.Commit(), 0);
  QStringList expected = users + QStringList{"autre", "cible"};
  expected.sort();
  EXPECT_EQ(Entries(disk.Path()), expected);
  EXPECT_TRUE(Bytes(target) == kEarlier);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EitherTemporary, ::testing::Bool(),
                         [](const auto& info) { return KindName(info.param); });

// Never replacing: the new file takes the name only where no file is, checked when it is
// put in place, whoever made the other file meanwhile.
struct TNeverCase {
  const char* name;
  bool earlier;      // a file is under the name before Create
  bool appears;      // another file takes the name between Create and Commit
  int created;       // what Create answers
  int committed;     // what Commit answers (after a successful Create)
  const char* kept;  // what ends under the name: "new", "earlier", "other"
};
void PrintTo(const TNeverCase& row, std::ostream* os) { *os << row.name; }

class NeverReplace : public ::testing::TestWithParam<std::tuple<TNeverCase, bool>> {};

TEST_P(NeverReplace, KeepsTheFileAlreadyThere) {
  const auto& [row, named] = GetParam();
  const TNamedTemporaries kind(named);
  const TScratchDisk disk;
  const QString target = disk.Path("cible");
  if (row.earlier) Put(target, kEarlier);
  TFileReplacement file(target, TReplace::never);
  ASSERT_EQ(file.Create(), row.created);
  if (row.created == 0) {
    file.Write(kNew.constData(), size_t(kNew.size()));
    if (row.appears) WriteFileReplacing(target, kOther.constData(), size_t(kOther.size()), TReplace::never);
    EXPECT_EQ(file.Commit(), row.committed);
  }
  const QByteArray kept = QByteArray(row.kept) == "new" ? kNew : QByteArray(row.kept) == "earlier" ? kEarlier : kOther;
  EXPECT_TRUE(Bytes(target) == kept);
  EXPECT_EQ(Entries(disk.Path()), QStringList{"cible"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeverReplace,
    ::testing::Combine(::testing::Values(TNeverCase{"FreeName", false, false, 0, 0, "new"},
                                         TNeverCase{"FileThereFromTheStart", true, false, EEXIST, 0, "earlier"},
                                         // Two runs writing one new name: the first to finish keeps it.
                                         TNeverCase{"FileAppearsWhileWriting", false, true, 0, EEXIST, "other"}),
                       ::testing::Bool()),
    [](const auto& info) { return std::get<0>(info.param).name + KindName(std::get<1>(info.param)); });

// The name alone replaced: whatever holds it goes, and nothing it leads to is reached.
struct TOwnNameCase {
  const char* name;
  std::function<void(const QString& dir)> prepare;  // makes what holds "nom"
  const char* reason;                               // empty: written
  QStringList left;                                 // the folder's entries afterwards
};
void PrintTo(const TOwnNameCase& row, std::ostream* os) { *os << row.name; }

class OwnNameReplacement : public ::testing::TestWithParam<std::tuple<TOwnNameCase, bool>> {};

TEST_P(OwnNameReplacement, ReachesNothingElse) {
  const auto& [row, named] = GetParam();
  const TNamedTemporaries kind(named);
  const QTemporaryDir dir;
  Put(dir.filePath("cible"), kEarlier);
  row.prepare(dir.path());
  const QString path = dir.filePath("nom");
  QString error;
  try {
    WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()), TReplace::always, TLinks::replaceName);
  } catch (const EFileError& e) {
    error = e.Message();
  }
  if (QString(row.reason).isEmpty()) {
    EXPECT_EQ(error, QString());
    ASSERT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    EXPECT_TRUE(Bytes(path) == kNew);
  } else {
    EXPECT_EQ(error, QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, QString::fromUtf8(row.reason)));
  }
  EXPECT_TRUE(Bytes(dir.filePath("cible")) == kEarlier);
  EXPECT_EQ(Entries(dir.path()), row.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnNameReplacement,
    ::testing::Combine(::testing::Values(TOwnNameCase{"LinkToAFile",
                                                      [](const QString& dir) { Link(dir + "/cible", dir + "/nom"); },
                                                      "",
                                                      {"cible", "nom"}},
                                         // What the link names is not created.
                                         TOwnNameCase{"DanglingLink",
                                                      [](const QString& dir) { Link(dir + "/absent", dir + "/nom"); },
                                                      "",
                                                      {"cible", "nom"}},
                                         // Neither written into nor waited for.
                                         TOwnNameCase{"Fifo",
                                                      [](const QString& dir) {
                                                        EXPECT_EQ(::mkfifo(QFile::encodeName(dir + "/nom").constData(),
                                                                           0600),
                                                                  0);
                                                      },
                                                      "",
                                                      {"cible", "nom"}},
                                         TOwnNameCase{"Folder",
                                                      [](const QString& dir) { QDir(dir).mkdir("nom"); },
                                                      "un dossier porte ce nom",
                                                      {"cible", "nom"}}),
                       ::testing::Bool()),
    [](const auto& info) { return std::get<0>(info.param).name + KindName(std::get<1>(info.param)); });

TEST(NeverReplace, RefusalSaysSoInFrench) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cible");
  Put(path, kEarlier);
  try {
    WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()), TReplace::never);
    ADD_FAILURE() << "written";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message(), "Impossible d'écrire le fichier " + path + " : le fichier existe déjà");
  }
  EXPECT_TRUE(Bytes(path) == kEarlier);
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
  for (const bool named : {false, true}) {
    SCOPED_TRACE(KindName(named));
    const TNamedTemporaries kind(named);
    try {
      WriteFileReplacing(path, kNew.constData(), size_t(kNew.size()));
      ADD_FAILURE() << "written";
    } catch (const EFileError& e) {
      EXPECT_EQ(e.Message(), "Impossible d'écrire le fichier " + path + " : système de fichiers en lecture seule");
    }
  }
  ::umount2(mountPoint.constData(), MNT_DETACH);
}

}  // namespace
