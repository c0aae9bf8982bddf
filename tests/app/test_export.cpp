// The three exports driven through the window: names, the frames written, the film's
// stream values read back with ffprobe, and every way a write can fail.
#include "disturbances.h"
#include "export/codec_options.h"
#include "export_films.h"
#include "language_files.h"
#include "map_files.h"
#include "tests/faulty_avi_services.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

struct ExportTest : WindowTest {
  QString films;
  void SetUp() override {
    WindowTest::SetUp();
    films = exeDir.path() + "/ann.lee/films";
    QDir().mkpath(films);
    dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), "carte.bmp", PlacePicture(1600, 1200)));
    form->Charger->click();
    MakeShortFilm(*form);
  }
  QString Path(const QString& name) const { return films + '/' + name; }
  static QImage Read(const QString& path) { return QImage(path, "BMP"); }
};

// ffprobe's view of the first video stream, "key=value" per line.
QMap<QString, QString> Probe(const QString& path) {
  QProcess probe;
  probe.start("ffprobe",
              {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
               "stream=codec_name,width,height,r_frame_rate,time_base,nb_read_frames", "-of", "default=nw=1", path});
  probe.waitForFinished(60000);
  QMap<QString, QString> values;
  for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    values.insert(line.section('=', 0, 0), line.section('=', 1));
  return values;
}

}  // namespace

TEST_F(ExportTest, NeedAMapFirst) {
  WindowTest::Open();  // a fresh window without a map
  for (QPushButton* b : {form->Button3, form->Suite, form->Button11}) b->click();
  EXPECT_EQ(dialogs.messages, QStringList(3, "Charger d'abord une image"));
  EXPECT_TRUE(dialogs.lastSaveFilter.isEmpty());  // no dialog opened
}

TEST_F(ExportTest, SinglePictureIsTheViewportAsItStands) {
  form->TL->setValue(2);
  // The output name stops at the first dot of the file name, not of the folder.
  dialogs.saveAnswers.push_back(Path("image.png"));
  form->Button3->click();
  EXPECT_EQ(dialogs.messages.value(0), "Fichier sauvé");
  const QImage written = Read(Path("image.bmp"));
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), QSize(720, 576));
  EXPECT_EQ(written.depth(), 32);  // QImage reads 24-bit BMPs as RGB32
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), form->session.Surfaces().fond.Image());
  EXPECT_EQ(form->TL->value(), 2);
  EXPECT_FALSE(QFile::exists(exeDir.path() + "/ann.bmp"));

  dialogs.saveAnswers.push_back(Path(""));  // no file name: nothing, silently
  form->Button3->click();
  EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(ExportTest, SequenceWritesFramesOneToLast) {
  dialogs.saveAnswers.push_back(Path("alpes.bmp"));
  form->Suite->click();
  EXPECT_EQ(dialogs.messages.value(0), "Suite BMP OK");
  EXPECT_FALSE(QFile::exists(Path("alpe0000.bmp")));
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(QFile::exists(Path(QString("alpe%1.bmp").arg(n, 4, 10, QChar('0')))));
  EXPECT_FALSE(QFile::exists(Path("alpe0004.bmp")));
  // The window is left at the last frame, which is what the last file holds.
  EXPECT_EQ(form->TL->value(), 3);
  EXPECT_EQ(form->Wtl->text(), "00:03");
  EXPECT_EQ(project().ScrollX, 300);
  EXPECT_EQ(Read(Path("alpe0003.bmp")).convertToFormat(QImage::Format_RGB32), form->session.Surfaces().fond.Image());
  // Frame 1 is a third of the way along the camera's path.
  EXPECT_EQ(Read(Path("alpe0001.bmp")).pixel(0, 0), qRgb(100, 50, 0));

  dialogs.saveAnswers.push_back(Path(".bmp"));  // empty prefix: nothing, silently
  form->Suite->click();
  EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(ExportTest, SequenceStopsAtTheFileThatCannotBeWritten) {
  QDir().mkpath(Path("vol0002.bmp"));  // a folder where frame 2's file should go
  {
    QFile earlier(Path("vol0001.bmp"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier work");
  }
  dialogs.saveAnswers.push_back(Path("vol"));
  dialogs.yesNoAnswers.push_back(true);  // replace the earlier frame 1
  form->Suite->click();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(Path("vol0002.bmp"))) << dialogs.errors[0].toStdString();
  EXPECT_TRUE(dialogs.messages.isEmpty());
  // A sequence cut short changes no file: the earlier one stays, no new one lands.
  EXPECT_EQ(ReadBytes(Path("vol0001.bmp")), "earlier work");
  EXPECT_FALSE(QFile::exists(Path("vol0003.bmp")));
  EXPECT_EQ(form->TL->value(), 2);

  dialogs.errors.clear();
  dialogs.saveAnswers.push_back(films + "/absent/image.bmp");
  form->Button3->click();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(films + "/absent/image.bmp"));
}

TEST_F(ExportTest, FilmAtTheListsRateWithTheChosenCodec) {
  {
    const QSignalBlocker quiet(form->Cips);
    form->Cips->setCurrentIndex(6);  // the list shows 30 while the film runs at 25
  }
  ASSERT_EQ(project().FramesPerSecond, 25);
  int flagsAsked = 0;
  dialogs.codecAnswer = [&](TCodecOptions& options, int flags) {
    flagsAsked = flags;
    options.encoder = "mjpeg";
    return true;
  };
  dialogs.saveAnswers.push_back(Path("Film"));
  form->Button11->click();
  EXPECT_EQ(dialogs.lastSaveDir, project().MapDir);
  EXPECT_EQ(dialogs.lastSaveFilter, "Vidéo|*.avi");
  EXPECT_EQ(flagsAsked, 3);
  ASSERT_EQ(dialogs.messages, QStringList{"Fichier sauvé"});
  const auto stream = Probe(Path("film.avi"));
  EXPECT_EQ(stream.value("codec_name"), "mjpeg");
  EXPECT_EQ(stream.value("width"), "720");
  EXPECT_EQ(stream.value("height"), "576");
  EXPECT_EQ(stream.value("r_frame_rate"), "30/1");
  EXPECT_EQ(stream.value("nb_read_frames"), "4");
  EXPECT_EQ(form->TL->value(), 3);

  // The BMP exports have a dialog of their own.
  dialogs.saveAnswers.push_back(std::nullopt);
  form->Button3->click();
  EXPECT_EQ(dialogs.lastSaveFilter, "Bmp|*.bmp");
}

TEST_F(ExportTest, CancelledSaveDialogStartsNothing) {
  TFfmpegAviServices real;
  auto faulty = std::make_unique<TFaultyAviServices>(real);
  const TFaultyAviServices& calls = *faulty;
  form->SetAviServices(std::move(faulty));
  form->Button11->click();
  EXPECT_TRUE(calls.Calls().isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(form->TL->value(), 0);
}

TEST_F(ExportTest, WriteFailureLeavesTheTimelineAtThatFrame) {
  TFfmpegAviServices real;
  auto faulty = std::make_unique<TFaultyAviServices>(real);
  faulty->FailAt(TAviStep::write, 2);
  form->SetAviServices(std::move(faulty));
  dialogs.codecAnswer = [](TCodecOptions& options, int) {
    options.encoder = "ffv1";
    return true;
  };
  dialogs.saveAnswers.push_back(Path("panne.avi"));
  form->Button11->click();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].startsWith("Erreur création AVI\nFaites une suite d'images\n\n" + Path("panne.avi")))
      << dialogs.messages[0].toStdString();
  EXPECT_EQ(form->TL->value(), 2);
  EXPECT_FALSE(QFile::exists(Path("panne.avi")));  // no part of a failed film stays
}

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SequenceDisturbed : public ExportTest, public ::testing::WithParamInterface<TDisturbance> {};

TEST_P(SequenceDisturbed, ClickDuringTheSequenceChangesNoFile) {
  QDir().mkpath(Path("calme"));
  QDir().mkpath(Path("derange"));
  dialogs.saveAnswers.push_back(Path("calme/vol"));
  form->Suite->click();
  ASSERT_EQ(dialogs.messages, QStringList{"Suite BMP OK"});

  form->TL->setValue(0);
  dialogs.messages.clear();
  dialogs.saveAnswers.push_back(Path("derange/vol"));
  QueueDisturbingAnswers(dialogs, WriteBmp(exeDir.path(), "autre.bmp", PlacePicture(1600, 1200, 200)), Path("autre"));
  const TDisturbance& row = GetParam();
  // At the first frame's pump, between composing the frame and copying it.
  TClickDuringWork click(*form, row, [] { return true; });
  form->Suite->click();
  ASSERT_TRUE(click.clicked);
  EXPECT_FALSE(click.wasEnabled);
  EXPECT_TRUE(click.fermerEnabled);
  EXPECT_FALSE(click.stopEnabled);
  EXPECT_EQ(dialogs.messages, QStringList{"Suite BMP OK"});
  const QStringList written = QDir(Path("derange")).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(written, (QStringList{"vol0001.bmp", "vol0002.bmp", "vol0003.bmp"}));
  for (const QString& name : written)
    EXPECT_TRUE(Bytes(Path("calme/" + name)) == Bytes(Path("derange/" + name))) << name.toStdString();
  EXPECT_EQ(dialogs.openAnswers.size(), 1u);  // no dialog opened
  EXPECT_EQ(dialogs.saveAnswers.size(), 1u);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(form->TL->value(), 3);
  EXPECT_TRUE((form.get()->*row.button)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Clicks, SequenceDisturbed, ::testing::ValuesIn(kDisturbances),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// As "Fermer" during a trace: the sequence runs on to its end, every file whole, and the
// program then ends.
TEST_F(ExportTest, ClosingTheWindowDuringTheSequenceEndsItCleanly) {
  QTimer fallback;  // a fault must not hang the suite
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!QFile::exists(Path("fin0001.bmp"))) return;
    closer.stop();
    form->close();
  });
  form->show();
  dialogs.saveAnswers.push_back(Path("fin"));
  QTimer::singleShot(0, form->Suite, &QPushButton::click);
  closer.start();
  fallback.start(30000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(form->isVisible());
  for (int n = 1; n <= 3; ++n) {
    const QString name = Path(QStringLiteral("fin%1.bmp").arg(n, 4, 10, QChar('0')));
    EXPECT_EQ(QFileInfo(name).size(), 54 + 2160 * 576) << name.toStdString();
  }
  EXPECT_EQ(QDir(films).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

}  // namespace

namespace {

// An export's end as the user sees it: the message that ends it (or the error box).
struct TExportEnd {
  const char* name;
  QPushButton* TForm1::*button;
  QString answer;       // the save dialog's answer, in the films folder
  const char* encoder;  // the codec dialog's answer; nullptr for the sequence
  bool failsAtFrame2;   // the film's third frame cannot be written
  const char* message;  // what the end shows
};
void PrintTo(const TExportEnd& e, std::ostream* os) { *os << e.name; }

class ExportEnd : public ExportTest, public ::testing::WithParamInterface<TExportEnd> {};

// Frames change the timeline, the time field and the scroll bars a few times a second
// only; by the time the end's message shows, they paint again and show the frame reached.
TEST_P(ExportEnd, ControlsShowTheFrameReachedWhenTheMessageShows) {
  const TExportEnd& row = GetParam();
  TFfmpegAviServices real;
  if (row.failsAtFrame2) {
    auto faulty = std::make_unique<TFaultyAviServices>(real);
    faulty->FailAt(TAviStep::write, 2);
    form->SetAviServices(std::move(faulty));
  }
  if (row.encoder)
    dialogs.codecAnswer = [encoder = QString(row.encoder)](TCodecOptions& options, int) {
      options.encoder = encoder;
      return true;
    };
  form->show();
  QStringList stale;
  QString timeShown;
  dialogs.onMessage = [&](const QString&) {
    for (QWidget* w : {static_cast<QWidget*>(form->TL), static_cast<QWidget*>(form->Wtl),
                       static_cast<QWidget*>(form->Ascl), static_cast<QWidget*>(form->Asch)})
      if (!w->updatesEnabled()) stale << w->objectName();
    timeShown = form->Wtl->text();
  };
  dialogs.saveAnswers.push_back(Path(row.answer));
  (form.get()->*row.button)->click();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].startsWith(row.message)) << dialogs.messages[0].toStdString();
  EXPECT_EQ(stale, QStringList());
  EXPECT_EQ(timeShown, row.failsAtFrame2 ? "00:02" : "00:03");
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ExportEnd,
    ::testing::Values(TExportEnd{"Film", &TForm1::Button11, "film.avi", "ffv1", false, "Fichier sauvé"},
                      TExportEnd{"FilmFailing", &TForm1::Button11, "panne.avi", "ffv1", true, "Erreur création AVI"},
                      TExportEnd{"Sequence", &TForm1::Suite, "vol.bmp", nullptr, false, "Suite BMP OK"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
