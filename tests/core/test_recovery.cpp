// The recovery folder as something else may have left it: links planted under a copy's
// names, FIFOs, folders, a huge map line, copies of other maps or of maps that are gone.
// Nothing outside the folder changes, nothing waits, and at most the one sound copy is
// offered. A folder that is a link or another user's holds nothing, and says so once.
#include "session/paramfile.h"
#include "session/recovery.h"
#include "tests/file_helpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Plants awkward entries in a temporary state folder, then calls Found, Keep and Drop on a
// TRecovery and compares what is left on disk. TPlace names the paths, RecoveryTest points
// XDG_STATE_HOME at its state folder and fills a neighbouring folder with the user's files, and
// two tables of cases drive the tests. RecoveryFolder runs each planted row twice, once through a
// listing and once through a keep, drop and fresh listing. RefusedFolder covers a folder that must
// not be used at all, and a last test checks the folder's permissions.
const QByteArray kMine = "the user's own work\r\n";

// Hidden and System are asked for so that leftovers such as dot files, FIFOs and dangling links
// show up too. Sorting by name lets the result be compared directly with a written list.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// lstat looks at the name itself, so a link to a regular file gives false, as does a missing
// entry. Nothing is opened, so a FIFO cannot block the check.
bool IsRegular(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// The user's state folder and a folder of the user's beside it: a map, a file of their
// own, and one that holds the map's line, as a sound KEY.map would.
struct TPlace {
  // The two temporary folders must stay declared first: the paths below are built from them by
  // initialisers that run in declaration order.
  QTemporaryDir state, home;
  // Only a path at this point. RecoveryFolder makes the folder before planting, the refused cases
  // make their own, and FolderIsTheUsersAlone leaves that to Keep.
  QString folder = state.filePath(QStringLiteral("vialu"));
  QString map = home.filePath(QStringLiteral("carte.bmp"));
  QString mine = home.filePath(QStringLiteral("mien.vrd"));
  QString line = home.filePath(QStringLiteral("ligne"));
  // A copy's name in the folder: the map's path as the folder keys it, then the suffix.
  QString Name(const QString& ofMap, const char* suffix) const {
    // The first 16 of the 40 hex digits of the path's SHA-1. It has to match the naming used by
    // the code under test, or the planted files would count as strangers and the rows would test
    // nothing.
    const QByteArray key = QCryptographicHash::hash(ofMap.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + '/' + QString::fromLatin1(key) + QString::fromLatin1(suffix);
  }
  QString Name(const char* suffix) const { return Name(map, suffix); }
  // The path in UTF-8, then a single line feed. Keep must write exactly these bytes, as
  // KeepingReplacesOnlyItsOwnNames compares them whole.
  QByteArray MapLine(const QString& ofMap) const { return ofMap.toUtf8() + '\n'; }
};

class RecoveryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Must come before any call on recovery, so that the copies go to the temporary folder and not
    // to the real state folder of whoever runs the tests.
    qputenv("XDG_STATE_HOME", QFile::encodeName(place.state.path()));
    Put(place.map, "BM");
    Put(place.mine, kMine);
    Put(place.line, place.MapLine(place.map));
    project = std::make_unique<TProject>();
  }
  void TearDown() override { qputenv("XDG_STATE_HOME", runState); }
  // The user's folder as it was made.
  void ExpectUsersFilesIntact() {
    // The list is exact, so a file created here by following a planted link fails the test just as
    // a missing one does.
    EXPECT_EQ(Entries(place.home.path()), (QStringList{"carte.bmp", "ligne", "mien.vrd"}));
    EXPECT_EQ(Bytes(place.mine), kMine);
    EXPECT_EQ(Bytes(place.line), place.MapLine(place.map));
  }

  // Read while the fixture is constructed, before SetUp changes the variable, so TearDown can put
  // the run's own value back.
  QByteArray runState = qgetenv("XDG_STATE_HOME");
  TPlace place;
  std::unique_ptr<TProject> project;
  TRecovery recovery;
};

struct TFolderCase {
  const char* name;
  // The number of copies Found returns, 0 or 1 in these rows.
  size_t offered;
  // K is replaced by the real key at run time, since the key depends on the temporary folder's
  // path and differs from run to run.
  QStringList left;  // the folder's entries after the listing; "K" stands for the map's key
  bool keeps;        // a copy of the map can be kept over what was planted
  std::function<void(const TPlace&)> plant;
};
// GoogleTest finds this by argument lookup and prints the row's name in failures, where it would
// otherwise dump the struct's bytes.
void PrintTo(const TFolderCase& row, std::ostream* os) { *os << row.name; }

// The parameter comes through WithParamInterface because RecoveryTest is already a Test.
// TestWithParam would bring in a second Test base.
struct RecoveryFolder : RecoveryTest, ::testing::WithParamInterface<TFolderCase> {
  void SetUp() override {
    RecoveryTest::SetUp();
    // The plants write straight into the folder, so it must exist first. A fatal failure here ends
    // SetUp, and GoogleTest then skips the test body.
    ASSERT_TRUE(QDir().mkdir(place.folder));
    GetParam().plant(place);
  }
};

TEST_P(RecoveryFolder, ListingOffersTheSoundCopyAlone) {
  const TFolderCase& row = GetParam();
  const std::vector<TRecoveryCopy> copies = recovery.Found();
  // Fatal on purpose: copies[0] is read just below whenever the list is not empty.
  ASSERT_EQ(copies.size(), row.offered);
  if (!copies.empty()) {
    EXPECT_EQ(copies[0].mapPath, place.map);
    EXPECT_EQ(copies[0].paramPath, place.Name(".vrd"));
  }
  const QString key = QFileInfo(place.Name("")).fileName();
  QStringList left = row.left;
  // Anchored at the start and including the dot, so \"K.map\" becomes the key followed by \".map\"
  // while \"LISEZMOI\" and \"notes\" pass through unchanged.
  left.replaceInStrings(QRegularExpression(QStringLiteral("^K\\.")), key + '.');
  // Found also tidies up, and this is where it shows: with LinkAsTheCopy both planted names are
  // gone afterwards, while SoundCopy keeps its two.
  EXPECT_EQ(Entries(place.folder), left);
  ExpectUsersFilesIntact();
}

TEST_P(RecoveryFolder, KeepingReplacesOnlyItsOwnNames) {
  const TFolderCase& row = GetParam();
  // Found is not called first, so Keep meets the planted entries as they are, with no tidying done
  // for it.
  EXPECT_EQ(recovery.Keep(*project, place.map), row.keeps);
  // Checked before the early return, so a Keep that fails must leave the user's files alone as
  // well.
  ExpectUsersFilesIntact();
  if (!row.keeps) return;
  // Read only as files: a FIFO left in their place would hold the test.
  ASSERT_TRUE(IsRegular(place.Name(".vrd")));
  ASSERT_TRUE(IsRegular(place.Name(".map")));
  EXPECT_EQ(Bytes(place.Name(".vrd")), WriteParamFile(*project));
  EXPECT_EQ(Bytes(place.Name(".map")), place.MapLine(place.map));
  // What the next start offers: this copy, once.
  const std::vector<TRecoveryCopy> copies = TRecovery().Found();
  // A new TRecovery did the listing, with no memory of this Keep, so the copy has to be found from
  // the disk alone. In CopyOfAMapThatIsGone the stale pair is still there and must not be counted
  // as a second one.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].mapPath, place.map);
  // Dropped by the object that kept it, then looked for by another one, which shows that the files
  // themselves no longer count as a copy.
  recovery.Drop();
  EXPECT_TRUE(TRecovery().Found().empty());
  ExpectUsersFilesIntact();
}

void SoundMapLine(const TPlace& p) { Put(p.Name(".map"), p.MapLine(p.map)); }
// Not a real parameter file, yet SoundCopy expects it to be offered: listing asks for some
// content, not for content that can be parsed.
void SomeWork(const TPlace& p) { Put(p.Name(".vrd"), "work\r\n"); }

INSTANTIATE_TEST_SUITE_P(Plants, RecoveryFolder,
                         ::testing::Values(TFolderCase{"SoundCopy",
                                                       1,
                                                       {"K.map", "K.vrd"},
                                                       true,
                                                       [](const TPlace& p) {
                                                         SomeWork(p);
                                                         SoundMapLine(p);
                                                       }},
                                           TFolderCase{"LinkAsTheCopy",
                                                       0,
                                                       {},
                                                       true,
                                                       [](const TPlace& p) {
                                                         // Following this link would offer the user's own
                                                         // file as a copy, or let Keep write over it. The
                                                         // link and its line are removed, and the file it
                                                         // names stays.
                                                         Link(p.mine, p.Name(".vrd"));
                                                         SoundMapLine(p);
                                                       }},
                                           // What it points to is not created.
                                           TFolderCase{"DanglingLinkAsTheCopy",
                                                       0,
                                                       {},
                                                       true,
                                                       [](const TPlace& p) {
                                                         // If Keep wrote through the link, absent.vrd would
                                                         // appear in the user's folder and break the exact
                                                         // list in ExpectUsersFilesIntact.
                                                         Link(p.home.filePath("absent.vrd"), p.Name(".vrd"));
                                                         SoundMapLine(p);
                                                       }},
                                           // The copy stays: without its line it may be another run's, being written.
                                           TFolderCase{"LinkAsTheMapLine",
                                                       0,
                                                       {"K.vrd"},
                                                       true,
                                                       [](const TPlace& p) {
                                                         SomeWork(p);
                                                         Link(p.mine, p.Name(".map"));
                                                       }},
                                           TFolderCase{"LinkToASoundMapLine",
                                                       0,
                                                       {"K.vrd"},
                                                       true,
                                                       [](const TPlace& p) {
                                                         SomeWork(p);
                                                         // The file behind the link holds precisely the right
                                                         // line, so a reader that followed it would offer the
                                                         // copy. The row can thus give 0 only because the
                                                         // name is a link, whereas the row above would also
                                                         // fail on content.
                                                         Link(p.line, p.Name(".map"));
                                                       }},
                                           TFolderCase{"FifoAsTheCopy",
                                                       0,
                                                       {"K.vrd"},
                                                       true,
                                                       [](const TPlace& p) {
                                                         // Opening a FIFO for reading normally waits for a
                                                         // writer, so a listing that did so would hang here.
                                                         // The FIFO itself stays and its map line goes.
                                                         Fifo(p.Name(".vrd"));
                                                         SoundMapLine(p);
                                                       }},
                                           TFolderCase{"FifoAsTheMapLine",
                                                       0,
                                                       {"K.map", "K.vrd"},
                                                       true,
                                                       [](const TPlace& p) {
                                                         SomeWork(p);
                                                         Fifo(p.Name(".map"));
                                                       }},
                                           TFolderCase{"FolderAsTheCopy",
                                                       0,
                                                       {"K.vrd"},
                                                       false,
                                                       [](const TPlace& p) {
                                                         // The one row where Keep must answer false: a file
                                                         // cannot be renamed over a folder. The listing
                                                         // leaves the folder in place too and removes only
                                                         // the line beside it.
                                                         QDir().mkdir(p.Name(".vrd"));
                                                         SoundMapLine(p);
                                                       }},
                                           TFolderCase{"HugeSparseMapLine",
                                                       0,
                                                       {},
                                                       true,
                                                       [](const TPlace& p) {
                                                         SomeWork(p);
                                                         // Resizing gives the file a length of 1 GiB (1 << 30
                                                         // bytes) without writing any data, so the row costs
                                                         // almost no disk, while reading the line whole would
                                                         // cost that much memory.
                                                         QFile line(p.Name(".map"));
                                                         ASSERT_TRUE(line.open(QIODevice::WriteOnly) &&
                                                                     line.resize(qint64(1) << 30));
                                                       }},
                                           TFolderCase{"EmptyCopy",
                                                       0,
                                                       {},
                                                       true,
                                                       [](const TPlace& p) {
                                                         // A sound line does not save an empty copy: there is
                                                         // no work in it to offer, and both names are
                                                         // removed.
                                                         Put(p.Name(".vrd"), "");
                                                         SoundMapLine(p);
                                                       }},
                                           // Under this map's names, the line of another file: a copy of neither.
                                           TFolderCase{"MapLineOfAnotherMap",
                                                       0,
                                                       {},
                                                       true,
                                                       [](const TPlace& p) {
                                                         SomeWork(p);
                                                         // The line names a file that does exist, so it is
                                                         // the mismatch between that path and the key in the
                                                         // file name that rules the copy out, not a missing
                                                         // map.
                                                         Put(p.Name(".map"), p.MapLine(p.mine));
                                                       }},
                                           TFolderCase{"CopyOfAMapThatIsGone",
                                                       0,
                                                       {},
                                                       true,
                                                       [](const TPlace& p) {
                                                         // Name and line agree here, and the map's absence is
                                                         // the sole reason to refuse. Both files are removed
                                                         // although their key is not that of the fixture's
                                                         // map.
                                                         const QString gone = p.home.filePath("partie.bmp");
                                                         Put(p.Name(gone, ".vrd"), "work\r\n");
                                                         Put(p.Name(gone, ".map"), p.MapLine(gone));
                                                       }},
                                           // Only names of copies are ours to remove.
                                           TFolderCase{"OtherNamesStay",
                                                       0,
                                                       {"LISEZMOI", "notes"},
                                                       true,
                                                       [](const TPlace& p) {
                                                         // A link to the user's file and an empty file, which
                                                         // would both be removed under a copy's name, stay
                                                         // because their names are not made of a key and a
                                                         // suffix.
                                                         Link(p.mine, p.folder + "/notes");
                                                         Put(p.folder + "/LISEZMOI", "");
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that is not the program's own: nothing read, nothing written, one line said.
struct TRefusalCase {
  const char* name;
  std::function<bool(const TPlace&)> make;  // false: cannot be made here
  // The whole text expected on stderr, without its line feed; %1 takes the folder's path.
  const char* line;
};
void PrintTo(const TRefusalCase& row, std::ostream* os) { *os << row.name; }

// No folder is made in SetUp: each row makes its own inside the test body, where a false answer
// can skip the test.
struct RefusedFolder : RecoveryTest, ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(RefusedFolder, HoldsNoCopyAndSaysWhyOnce) {
  const TRefusalCase& row = GetParam();
  qputenv("LC_ALL", "fr_FR.UTF-8");  // before the first text this test process looks up
  if (!row.make(place)) GTEST_SKIP() << "only root can give a folder to another user";
  // QDir lists through a link, so for ALink this is the content of the folder it leads to. The
  // same listing after the calls shows whether anything was written or removed there.
  const QStringList before = Entries(place.folder);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(recovery.Found().empty());
  EXPECT_FALSE(recovery.Keep(*project, place.map));
  // Asked a second time to show that a repeated refusal adds no second message.
  EXPECT_FALSE(recovery.Keep(*project, place.map));
  recovery.Drop();
  const std::string said = ::testing::internal::GetCapturedStderr();
  // An exact comparison over four calls, Found, Keep twice and Drop, so one repeated or extra line
  // fails the test.
  EXPECT_EQ(QString::fromLocal8Bit(said), QString::fromUtf8(row.line).arg(place.folder) + '\n');
  EXPECT_EQ(Entries(place.folder), before);
  ExpectUsersFilesIntact();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedFolder,
    ::testing::Values(
        TRefusalCase{"ALink",
                     [](const TPlace& p) {
                       // Made in the state folder rather than in the user's, whose list of entries
                       // must stay as it was.
                       QDir(p.state.path()).mkdir("ailleurs");
                       Link(p.state.filePath("ailleurs"), p.folder);
                       return true;
                     },
                     "Pas de copie de secours du travail : le dossier %1 est un lien symbolique"},
        TRefusalCase{"AnotherUsers",
                     [](const TPlace& p) {
                       // Only a privileged process may give a folder away, so elsewhere the row
                       // reports that it cannot be made and is skipped.
                       if (::geteuid() != 0) return false;
                       QDir().mkdir(p.folder);
                       // Shaped like a copy, 16 hex digits and .vrd, to tempt both the listing and
                       // the tidying. The test expects it to be neither offered nor removed.
                       Put(p.folder + "/0123456789abcdef.vrd", "someone's\r\n");
                       // Only the folder changes owner; the file inside still belongs to root. The
                       // refusal must therefore come from the folder's own owner.
                       return ::chown(QFile::encodeName(p.folder).constData(), 4242, 4242) == 0;
                     },
                     "Pas de copie de secours du travail : le dossier %1 appartient à un autre utilisateur"}),
    [](const auto& info) { return std::string(info.param.name); });

// The work on the user's maps is theirs alone to read, whatever the umask.
TEST_F(RecoveryTest, FolderIsTheUsersAlone) {
  // Under this umask a folder made with the usual 0777 would end as 0755, so the 0700 expected
  // below has to be asked for by the program.
  const mode_t umask = ::umask(022);
  // Not an ASSERT: a failure must still reach the line that restores the umask, which belongs to
  // the whole process.
  EXPECT_TRUE(recovery.Keep(*project, place.map));
  ::umask(umask);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(place.folder).constData(), &info), 0);
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits, so none of those may be set either.
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // One the user opened to others is closed again.
  ASSERT_EQ(::chmod(QFile::encodeName(place.folder).constData(), 0755), 0);
  // Listing alone must close the folder, with no Keep in between, and it still offers the copy
  // kept above.
  EXPECT_EQ(TRecovery().Found().size(), 1u);
  ASSERT_EQ(::stat(QFile::encodeName(place.folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

}  // namespace
