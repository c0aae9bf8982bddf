// What "Avi" remembers of the codec dialog between runs: the last choice, H.264 before any,
// and the size the films of each encoder took, which the dialog tells of the next one;
// and what the window says after the stop button ended an export.
#include "app/codec_dialog.h"
#include "export/encoders.h"
#include "export_films.h"
#include "map_files.h"
#include "tests/film_readback.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool HasH264() { return FindOfferedEncoder(QStringLiteral("libx264")) != nullptr; }

struct CodecChoiceTest : WindowTest {
  QString films, map;
  void SetUp() override {
    WindowTest::SetUp();
    films = exeDir.filePath("films");
    QDir().mkpath(films);
    map = WriteBmp(exeDir.path(), "carte.bmp", PlacePicture(1600, 1200));
    Load();
  }
  // A new window, as the next run of the program: its map and its short film.
  void NextRun() {
    Open();
    Load();
  }
  void Load(void (*makeFilm)(TForm1&) = MakeShortFilm) {
    dialogs.openAnswers.push_back(map);
    form->Charger->click();
    makeFilm(*form);
  }
  QString Path(const QString& name) const { return films + '/' + name; }
  // "Avi" to that file; the codec dialog answers as `answer` says (unset: "Annuler").
  void Avi(const QString& name, std::function<bool(TCodecOptions&, int)> answer) {
    dialogs.messages.clear();
    dialogs.codecAnswer = std::move(answer);
    dialogs.saveAnswers.push_back(Path(name));
    dialogs.yesNoAnswers.push_back(true);  // replace a film of that name
    form->Button11->click();
  }
  static bool Keep(TCodecOptions&, int) { return true; }
};

// The choice made in one run is the one the dialog opens on in the next, every setting
// and the size; a choice given up with "Annuler" is not kept.
TEST_F(CodecChoiceTest, SecondWindowShowsTheRememberedChoice) {
  const TCodecOptions chosen{"mpeg4", 12, 0, 5, 1280, 720};
  Avi("choix.avi", [&](TCodecOptions& o, int) {
    o = chosen;
    return true;
  });
  ASSERT_EQ(dialogs.messages, QStringList{"Fichier sauvé"});
  const auto film = ReadBack(Path("choix.avi"));
  ASSERT_TRUE(film);
  EXPECT_EQ(film->codec, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(film->width, 1280);
  EXPECT_EQ(film->height, 720);
  EXPECT_EQ(film->frames.size(), 4u);

  NextRun();
  Avi("annule.avi", [](TCodecOptions& o, int) {
    o.encoder = QStringLiteral("mjpeg");  // changed, then "Annuler"
    return false;
  });
  ASSERT_EQ(dialogs.codecShown.size(), 2u);
  EXPECT_EQ(dialogs.codecShown[1], chosen);
  EXPECT_FALSE(QFile::exists(Path("annule.avi")));

  NextRun();
  Avi("annule.avi", {});
  ASSERT_EQ(dialogs.codecShown.size(), 3u);
  EXPECT_EQ(dialogs.codecShown[2], chosen);
}

// Before any choice the dialog opens on H.264; the film it makes has the stream values
// of every AVI film: the list's rate, the viewport's size, every frame.
TEST_F(CodecChoiceTest, FirstRunOpensOnH264) {
  Avi("premier.avi", Keep);
  ASSERT_EQ(dialogs.codecShown.size(), 1u);
  EXPECT_EQ(dialogs.codecShown[0].encoder, HasH264() ? "libx264" : "rawvideo");
  ASSERT_EQ(dialogs.messages, QStringList{"Fichier sauvé"});
  const auto film = ReadBack(Path("premier.avi"));
  ASSERT_TRUE(film);
  EXPECT_EQ(film->codec, HasH264() ? AV_CODEC_ID_H264 : AV_CODEC_ID_RAWVIDEO);
  EXPECT_EQ(film->width, 720);
  EXPECT_EQ(film->height, 576);
  EXPECT_EQ(av_q2d(film->frameRate), 25.0);
  EXPECT_EQ(film->frames.size(), 4u);
}

// Uncompressed, the dialog tells the frames' bytes: the film made has them, and little more.
TEST_F(CodecChoiceTest, UncompressedSizeIsTheFramesBytes) {
  Avi("brut.avi", [](TCodecOptions& o, int) {
    o = TCodecOptions{};
    return true;
  });
  ASSERT_EQ(dialogs.messages, QStringList{"Fichier sauvé"});
  Avi("brut.avi", {});  // opens on the uncompressed choice just made
  ASSERT_EQ(dialogs.fileSizes.size(), 2u);
  const auto film = ReadBack(Path("brut.avi"));
  ASSERT_TRUE(film);
  ASSERT_EQ(film->codec, AV_CODEC_ID_RAWVIDEO);
  const double frameBytes = double(film->width) * film->height * 3;
  const double framesBytes = frameBytes * double(film->frames.size());
  EXPECT_EQ(dialogs.fileSizes[1], DiskSizeText(framesBytes));
  EXPECT_EQ(dialogs.fileSizes[1], "4,7 Mo");
  const double fileBytes = double(QFileInfo(Path("brut.avi")).size());
  EXPECT_GE(fileBytes, framesBytes);
  EXPECT_LT(fileBytes, framesBytes * 1.01);
}

// H.264: nothing before a film, then about what that film took a frame, for as many frames
// as the film now has, in this run and the next.
TEST_F(CodecChoiceTest, H264SizeAfterOneExport) {
  if (!HasH264()) GTEST_SKIP() << "no libx264 in this FFmpeg";
  Avi("h264.avi", Keep);
  ASSERT_EQ(dialogs.fileSizes, QStringList{""});
  ASSERT_EQ(dialogs.messages, QStringList{"Fichier sauvé"});
  const auto film = ReadBack(Path("h264.avi"));
  ASSERT_TRUE(film);
  ASSERT_EQ(film->codec, AV_CODEC_ID_H264);
  ASSERT_EQ(film->frames.size(), 4u);
  const double perFrame = double(QFileInfo(Path("h264.avi")).size()) / 4;

  Avi("h264.avi", {});
  EXPECT_EQ(dialogs.fileSizes.value(1), "environ " + DiskSizeText(perFrame * 4));

  NextRun();
  form->Button6->click();  // one frame more
  ASSERT_EQ(form->session.FilmLastFrame(), 4);
  Avi("h264.avi", {});
  EXPECT_EQ(dialogs.fileSizes.value(2), "environ " + DiskSizeText(perFrame * 5));
}

// --- Stop ----------------------------------------------------------------------------

struct TStopRow {
  const char* name;
  bool sequence;
  QStringList earlier;  // the files of the export's names there before it
  const char* said;     // %1: the earlier file
};
void PrintTo(const TStopRow& row, std::ostream* os) { *os << row.name; }

class StopMessage : public CodecChoiceTest, public ::testing::WithParamInterface<TStopRow> {};

// Stopped at its sixth frame, an export says so, and that the files there before are as
// they were; none of its own stays.
TEST_P(StopMessage, SaysTheEarlierFilesAreKept) {
  const TStopRow& row = GetParam();
  Open();
  Load(MakeLongFilm);
  for (const QString& name : row.earlier) {
    QFile earlier(Path(name));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier work");
  }
  dialogs.AnswerCodec(QStringLiteral("mjpeg"));
  dialogs.saveAnswers.push_back(Path(row.sequence ? "vol" : "film.avi"));
  dialogs.yesNoAnswers.push_back(true);
  QTimer stop;
  stop.setInterval(0);
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (form->TL->value() < 5) return;
    stop.stop();
    form->stop->click();
  });
  stop.start();
  (row.sequence ? form->Suite : form->Button11)->click();

  const QString said = QString::fromUtf8(row.said);
  EXPECT_EQ(dialogs.messages,
            QStringList{row.earlier.isEmpty() ? said : WithArguments(said, {Path(row.earlier.front())})});
  for (const QString& name : row.earlier) EXPECT_EQ(Bytes(Path(name)), "earlier work") << name.toStdString();
  EXPECT_EQ(QDir(films).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), row.earlier);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, StopMessage,
    ::testing::Values(
        TStopRow{"FilmOverAnEarlierOne",
                 false,
                 {"film.avi"},
                 "Exportation arrêtée : le fichier %1 est resté tel qu'il était."},
        TStopRow{"FilmWhereThereWasNone", false, {}, "Exportation arrêtée : aucun fichier n'a été écrit."},
        TStopRow{"SequenceWhereThereWasNone", true, {}, "Exportation arrêtée : aucun fichier n'a été écrit."},
        TStopRow{"SequenceOverEarlierFiles",
                 true,
                 {"vol0001.bmp", "vol0007.bmp"},
                 "Exportation arrêtée : les fichiers d'avant sont restés tels qu'ils étaient."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
