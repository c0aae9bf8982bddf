// Exports that cannot be completed, as a user meets them: a device that takes nothing, a
// disk that fills during the film, a failed write over an earlier file. Each shows its
// failure and never the success message, leaves an earlier file as it was, and leaves no
// partial file behind.
#include "../core/file_size_limit.h"
#include "export/codec_options.h"
#include "export_films.h"
#include "map_files.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

const QString kFiller = QStringLiteral(".remplissage");

// A folder on a disk that holds only so much more: a small tmpfs where the test may mount
// one (CI runs as root), else an ordinary folder under a file-size limit while the export
// runs (RLIMIT_FSIZE with SIGXFSZ ignored), which works unprivileged.
class TSmallDisk {
public:
  TSmallDisk() { mounted = ::mount("tmpfs", Native(folder.path()), "tmpfs", 0, "size=64m") == 0; }
  ~TSmallDisk() {
    if (mounted) ::umount2(Native(folder.path()), MNT_DETACH);
  }
  QString Path(const QString& name) const { return folder.filePath(name); }
  // Under the file-size limit the room is per file, not for all files together.
  bool RoomPerFile() const { return !mounted; }
  // What is written next finds at most `room` bytes free (whole pages); the files there stay.
  void LeaveRoom(qint64 room) {
    limit = room;
    if (!mounted) return;
    QFile::remove(Path(kFiller));
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(Native(folder.path()), &disk), 0);
    const qint64 page = qint64(disk.f_frsize);
    const qint64 filler = qint64(disk.f_bavail) * page - room / page * page;
    QFile file(Path(kFiller));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(0));
    const QByteArray block(1 << 20, '\0');
    for (qint64 left = filler; left > 0; left -= block.size())
      ASSERT_EQ(file.write(block.constData(), std::min<qint64>(left, block.size())),
                std::min<qint64>(left, block.size()));
  }
  void Run(const std::function<void()>& work) {
    if (mounted) return work();
    WithFileSizeLimit(rlim_t(limit), work);
  }
  // Everything in the folder but the filler, hidden files included.
  QStringList Files() const {
    QStringList files =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    files.removeAll(kFiller);
    return files;
  }

private:
  static const char* Native(const QString& path) {
    static QByteArray bytes;
    bytes = QFile::encodeName(path);
    return bytes.constData();
  }
  QTemporaryDir folder;
  bool mounted = false;
  qint64 limit = 0;
};

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class TKind { Film, Picture, Sequence };

struct TFault {
  const char* name;
  TKind kind;
  const char* encoder;  // for a film
  // The room the disk has left, as a share of what the export needs (the film, the
  // picture, one file of the sequence); 0: the file is /dev/full.
  double room;
  // An earlier file of that name is there, a quarter of the new one's size: even once it
  // is gone the new one does not fit, so a write that truncates it first loses it.
  bool overEarlier;
};
void PrintTo(const TFault& row, std::ostream* os) { *os << row.name; }

class ExportFault : public WindowTest, public ::testing::WithParamInterface<TFault> {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), "carte.bmp", PlacePicture(1600, 1200)));
    form->Charger->click();
    MakeLongFilm(*form);
  }
  // Runs the row's export to target (for a sequence, its base name).
  void Export(const QString& target) {
    const TFault& row = GetParam();
    dialogs.saveAnswers.push_back(target);
    // Over an earlier file, the user agrees to replace it.
    if (QFileInfo::exists(row.kind == TKind::Sequence ? target + "0001.bmp" : target))
      dialogs.yesNoAnswers.push_back(true);
    if (row.kind == TKind::Film) {
      const QString encoder = QString::fromLatin1(row.encoder);
      dialogs.codecAnswer = [encoder](TCodecOptions& options, int) {
        options.encoder = encoder;
        return true;
      };
      form->Button11->click();
    } else {
      (row.kind == TKind::Picture ? form->Button3 : form->Suite)->click();
    }
  }
  static QString FileName() {
    switch (GetParam().kind) {
      case TKind::Film: return QStringLiteral("film.avi");
      case TKind::Picture: return QStringLiteral("image.bmp");
      case TKind::Sequence: return QStringLiteral("vol");
    }
    return {};
  }
};

TEST_P(ExportFault, ShowsTheFailureAndKeepsWhatWasThere) {
  const TFault& row = GetParam();
  // The same export where there is room: what it needs.
  const QString roomy = exeDir.filePath(FileName());
  Export(roomy);
  ASSERT_EQ(dialogs.errors, QStringList());
  ASSERT_EQ(dialogs.messages.size(), 1);
  const qint64 need = QFileInfo(row.kind == TKind::Sequence ? roomy + "0001.bmp" : roomy).size();
  ASSERT_GT(need, 0);
  const QByteArray earlier = Bytes(roomy).left(int(need / 4));
  dialogs.messages.clear();

  TSmallDisk disk;
  const QString target = disk.Path(FileName());
  if (row.room == 0) {
    ASSERT_TRUE(QFile::link("/dev/full", target));
    Export(target);
  } else {
    if (row.overEarlier) {
      QFile file(target);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(earlier), earlier.size());
    }
    // Where the room is per file, a sequence's first file cannot fit.
    const double room = row.kind == TKind::Sequence && disk.RoomPerFile() ? 0.5 : row.room;
    disk.LeaveRoom(qint64(room * double(need)));
    disk.Run([&] { Export(target); });
  }

  // However the export ended, the controls it held are back.
  for (QPushButton* b : {form->Charger, form->calculiti, form->Button11, form->Suite, form->Button3})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  const QString success = row.kind == TKind::Sequence ? "Suite BMP OK" : "Fichier sauvé";
  EXPECT_FALSE(dialogs.messages.contains(success));
  if (row.kind == TKind::Film) {
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Erreur création AVI\nFaites une suite d'images\n\n" + target + " : "))
        << dialogs.messages[0].toStdString();
  } else {
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith("Impossible d'écrire le fichier " + disk.Path(FileName())))
        << dialogs.errors[0].toStdString();
  }
  if (row.room == 0) return;
  if (row.overEarlier) {
    EXPECT_TRUE(Bytes(target) == earlier);
    EXPECT_EQ(disk.Files(), QStringList{FileName()});
  } else if (row.kind == TKind::Sequence) {
    // No file of a sequence cut short lands; the timeline shows the frame that failed.
    EXPECT_EQ(form->TL->value(), 3);
    EXPECT_EQ(disk.Files(), QStringList());
  } else {
    EXPECT_EQ(disk.Files(), QStringList());
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportFault,
                         ::testing::Values(TFault{"H264OntoDeviceFull", TKind::Film, "libx264", 0, false},
                                           TFault{"MjpegOntoDeviceFull", TKind::Film, "mjpeg", 0, false},
                                           TFault{"PictureOntoDeviceFull", TKind::Picture, nullptr, 0, false},
                                           TFault{"H264DiskFullAtThreeQuarters", TKind::Film, "libx264", 0.75, false},
                                           TFault{"H264DiskFullAtTheEnd", TKind::Film, "libx264", 0.995, false},
                                           TFault{"MjpegDiskFullAtThreeQuarters", TKind::Film, "mjpeg", 0.75, false},
                                           TFault{"MjpegDiskFullAtTheEnd", TKind::Film, "mjpeg", 0.995, false},
                                           TFault{"Mpeg4DiskFullAtNineTenths", TKind::Film, "mpeg4", 0.9, false},
                                           TFault{"FilmOverAnEarlierFilm", TKind::Film, "mjpeg", 0.5, true},
                                           TFault{"PictureOverAnEarlierPicture", TKind::Picture, nullptr, 0.5, true},
                                           TFault{"SequenceDiskFullAtTheThirdFile", TKind::Sequence, nullptr, 2.5,
                                                  false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
