// The AVI export at the sizes of the codec dialog's list, the progress line every export
// shows, and the stop button during an export.
#include "export_films.h"
#include "map_files.h"
#include "model/film_shape.h"
#include "model/replacement.h"
#include "tests/film_readback.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SizedExportTest : WindowTest {
  QString films;
  void SetUp() override {
    WindowTest::SetUp();
    films = exeDir.filePath("films");
    QDir().mkpath(films);
    dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), "carte.bmp", PlacePicture(1600, 1200)));
    form->Charger->click();
  }
  QString Path(const QString& name) const { return films + '/' + name; }
  // The window's viewport at each frame of the film.
  std::vector<QImage> ViewportFrames() {
    std::vector<QImage> frames;
    for (int n = 0; n <= project().TotalFrames; ++n) {
      form->TL->setValue(n);
      frames.push_back(form->session.Surfaces().fond.Image().copy());
    }
    form->TL->setValue(0);
    return frames;
  }
  // "Avi" in FFV1 at that size (0 x 0: the viewport's), read back.
  std::optional<TReadBack> Film(const QString& name, int width = 0, int height = 0) {
    dialogs.messages.clear();
    dialogs.AnswerCodec("ffv1", width, height);
    dialogs.saveAnswers.push_back(Path(name));
    form->Button11->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Fichier sauvé"});
    return ReadBack(Path(name));
  }
};

struct TSizeRow {
  const char* name;
  int width, height;
};
void PrintTo(const TSizeRow& row, std::ostream* os) { *os << row.name; }

class AviAtPresetSize : public SizedExportTest, public ::testing::WithParamInterface<TSizeRow> {};

// The film has the size picked, the project's rate and every frame, each the session's
// frame at that size; the window's own frames stay the viewport's.
TEST_P(AviAtPresetSize, FilmOfThatSizeFrameForFrame) {
  const TSizeRow& row = GetParam();
  MakeShortFilm(*form);
  const auto film = Film("film.avi", row.width, row.height);
  ASSERT_TRUE(film);
  EXPECT_EQ(dialogs.sizeCaptions, QStringList{"Taille :"});
  EXPECT_EQ(film->width, row.width);
  EXPECT_EQ(film->height, row.height);
  EXPECT_EQ(av_q2d(film->frameRate), 25.0);
  ASSERT_EQ(film->frames.size(), 4u);
  EXPECT_EQ(form->session.Surfaces().fond.Image().size(), QSize(kViewWidth, kViewHeight));

  const TFilmShape shape = FilmShapeFor(row.width, row.height, project().MapWidth, project().MapHeight);
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(film->frames[size_t(k)] ==
                form->session.ComposeFilmFrame(k, false, shape).convertToFormat(QImage::Format_RGB32))
        << "frame " << k;
}

INSTANTIATE_TEST_SUITE_P(Presets, AviAtPresetSize,
                         ::testing::Values(TSizeRow{"P720", 1280, 720}, TSizeRow{"P1080", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 720 x 576 the film is the window's frames, before and after a larger film: the
// larger one leaves the viewport and the next film as they were.
TEST_F(SizedExportTest, ViewportFilmIsTheWindowsFramesBeforeAndAfterALargerOne) {
  MakeShortFilm(*form);
  const std::vector<QImage> shown = ViewportFrames();
  const auto before = Film("avant.avi");
  ASSERT_TRUE(before);
  EXPECT_EQ(before->width, kViewWidth);
  EXPECT_EQ(before->height, kViewHeight);
  ASSERT_EQ(before->frames.size(), shown.size());
  for (size_t n = 0; n < shown.size(); ++n) EXPECT_TRUE(before->frames[n] == shown[n]) << "frame " << n;
  const QImage lastShown = form->session.Surfaces().fond.Image().copy();

  ASSERT_TRUE(Film("grand.avi", 1920, 1080));
  EXPECT_EQ(form->TL->value(), 3);
  EXPECT_TRUE(form->session.Surfaces().fond.Image() == lastShown);

  form->TL->setValue(0);
  const auto after = Film("apres.avi");
  ASSERT_TRUE(after);
  ASSERT_EQ(after->frames.size(), before->frames.size());
  for (size_t n = 0; n < after->frames.size(); ++n) EXPECT_TRUE(after->frames[n] == before->frames[n]) << "frame " << n;
}

// --- Progress ------------------------------------------------------------------------

TEST_F(SizedExportTest, ProgressTextCountsFramesThenGivesTheTimeLeft) {
  EXPECT_EQ(form->ExportProgressText(0, 150, 0), "Image 0/150");
  EXPECT_EQ(form->ExportProgressText(1, 150, 0.5), "Image 1/150");  // no pace yet
  EXPECT_EQ(form->ExportProgressText(120, 1001, 5), "Image 120/1001\nReste 0:37");
  EXPECT_TRUE(form->ExportProgressText(1001, 1001, 40).endsWith(" 1001/1001"));  // done: no time left
}

struct TExportButton {
  const char* name;
  QPushButton* TForm1::*button;
  QString answer;             // the save dialog's answer, in the films folder
  int width = 0, height = 0;  // the film's size
  bool namedTemporaries = false;
  const char* firstText = "";  // what the progress line says as the export begins (its count may be later)
};
void PrintTo(const TExportButton& row, std::ostream* os) { *os << row.name; }

// Runs `act` once, as soon as `when` holds while the window's messages are processed
// during an export.
class TDuringExport {
public:
  TDuringExport(std::function<bool()> when, std::function<void()> act) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this, when, act] {
      if (!when()) return;
      timer.stop();
      act();
    });
    timer.start();
  }

private:
  QTimer timer;
};

class ExportProgress : public SizedExportTest, public ::testing::WithParamInterface<TExportButton> {};

TEST_P(ExportProgress, ShowsWhileTheExportRunsAndClearsAfter) {
  const TExportButton& row = GetParam();
  MakeShortFilm(*form);
  dialogs.AnswerCodec("ffv1", row.width, row.height);
  dialogs.saveAnswers.push_back(Path(row.answer));
  QString during;
  const TDuringExport watch([&] { return !form->avance->text().isEmpty(); }, [&] { during = form->avance->text(); });
  (form.get()->*row.button)->click();
  // The count it shows first depends on how fast the first frames go; its form does not.
  const QString first = QString::fromUtf8(row.firstText);
  const QString counted = during.section('\n', 0, 0);
  EXPECT_TRUE(counted.startsWith(first.section(' ', 0, 0) + ' ') && counted.endsWith(first.mid(first.indexOf('/'))))
      << during.toStdString();
  EXPECT_EQ(form->avance->text(), "");
  EXPECT_EQ(dialogs.messages.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ExportProgress,
    ::testing::Values(TExportButton{"Film", &TForm1::Button11, "film.avi", 0, 0, false, "Image 0/4"},
                      TExportButton{"Film1080p", &TForm1::Button11, "film.avi", 1920, 1080, false, "Image 0/4"},
                      TExportButton{"Sequence", &TForm1::Suite, "vol", 0, 0, false, "Image 0/3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A larger film is composed apart; the viewport still shows each frame as it goes.
TEST_F(SizedExportTest, ViewportShowsEachFrameOfALargerFilm) {
  MakeShortFilm(*form);
  const std::vector<QImage> shown = ViewportFrames();
  dialogs.AnswerCodec("ffv1", 1920, 1080);
  dialogs.saveAnswers.push_back(Path("grand.avi"));
  QImage during;
  const TDuringExport watch([&] { return form->TL->value() == 2; },
                            [&] { during = form->session.Surfaces().fond.Image().copy(); });
  form->Button11->click();
  ASSERT_FALSE(during.isNull());
  EXPECT_TRUE(during == shown[2]);
}

// --- Stop ----------------------------------------------------------------------------

struct NamedTemporaries {
  explicit NamedTemporaries(bool on) { TFileReplacement::ForceNamedTemporaries(on); }
  ~NamedTemporaries() { TFileReplacement::ForceNamedTemporaries(false); }
};

class StopDuringExport : public SizedExportTest, public ::testing::WithParamInterface<TExportButton> {};

// The default film, 150 frames, stopped at its sixth: the export ends there, saying the file
// of that name is what it was, and nothing of the stopped export stays.
TEST_P(StopDuringExport, EndsItWithTheEarlierFileAsItWas) {
  const TExportButton& row = GetParam();
  MakeLongFilm(*form);
  const bool sequence = row.button == &TForm1::Suite;
  const QString earlierName = sequence ? row.answer + "0001.bmp" : row.answer;
  {
    QFile earlier(Path(earlierName));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier work");
  }
  const NamedTemporaries named(row.namedTemporaries);
  dialogs.codecAnswer = [&row](TCodecOptions& options, int) {
    options.encoder = "mjpeg";
    options.width = row.width;
    options.height = row.height;
    return true;
  };
  dialogs.saveAnswers.push_back(Path(row.answer));
  dialogs.yesNoAnswers.push_back(true);  // replace the earlier file
  int stoppedAt = -1;
  bool stopUsable = false;
  const TDuringExport stop([&] { return form->TL->value() >= 5; },
                           [&] {
                             stoppedAt = form->TL->value();
                             stopUsable = form->stop->isEnabled();
                             form->stop->click();
                           });
  (form.get()->*row.button)->click();

  ASSERT_EQ(stoppedAt, 5);
  EXPECT_TRUE(stopUsable);
  EXPECT_EQ(form->TL->value(), stoppedAt);
  EXPECT_EQ(dialogs.messages,
            QStringList{"Exportation arrêtée : le fichier " + Path(earlierName) + " est resté tel qu'il était."});
  EXPECT_EQ(dialogs.errors, QStringList());
  EXPECT_TRUE(Bytes(Path(earlierName)) == "earlier work");
  EXPECT_EQ(QDir(films).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{earlierName});
  EXPECT_EQ(form->avance->text(), "");
  for (QPushButton* b : {form->Charger, form->Button11, form->Suite, form->Button3, form->Joue})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

  // The stop asked for that export only: the next one runs to its end.
  dialogs.messages.clear();
  dialogs.saveAnswers.push_back(Path(row.answer));
  dialogs.yesNoAnswers.push_back(true);  // the earlier file is still there
  form->TL->setValue(0);
  (form.get()->*row.button)->click();
  EXPECT_EQ(dialogs.messages, QStringList{sequence ? "Suite BMP OK" : "Fichier sauvé"});
}

INSTANTIATE_TEST_SUITE_P(
    Exports, StopDuringExport,
    ::testing::Values(TExportButton{"Film", &TForm1::Button11, "film.avi"},
                      TExportButton{"FilmNamedTemporaries", &TForm1::Button11, "film.avi", 0, 0, true},
                      TExportButton{"Film1080p", &TForm1::Button11, "film.avi", 1920, 1080},
                      TExportButton{"Sequence", &TForm1::Suite, "vol"},
                      TExportButton{"SequenceNamedTemporaries", &TForm1::Suite, "vol", 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
