// The film session's rules for a parameter file, which both front ends rely on: what the
// film can show (the zoom's range, a lens only with its picture, a display picture only of
// the map's size, a legend maximum that counts) and what the user is told.
#include "export/bmp_export.h"
#include "model/errors.h"
#include "model/textfile.h"
#include "session/film_session.h"
#include "session/paramfile.h"
#include "tests/session_access.h"
#include "timeline/keyframes.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Red and blue are both full and green is zero, so the value reads the same whichever end of the
// number holds red. It matches the QColor(255, 0, 255) the pictures are filled with.
constexpr TColor kMagenta = 0x00FF00FF;

// Files for one test. Members are initialised in declaration order, so `dir` must stay first: the
// paths below are built from it. The directory goes away with the object, so a folder is declared
// before the session that reads from it.
struct TFolder {
  QTemporaryDir dir;
  QString map = dir.filePath("carte.bmp");
  QString lens = dir.filePath("loupe.bmp");        // 300 x 300
  QString sameSize = dir.filePath("visu.bmp");     // the map's size, magenta
  QString otherSize = dir.filePath("petite.bmp");  // 800 x 600
  // The constructor writes nothing under this name, and the missing-picture cases depend on that.
  QString absent = dir.filePath("absente.bmp");
  QString damaged = dir.filePath("abimee.bmp");  // there, but no picture
  TFolder() {
    QFile::copy(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"), map);
    QFile::copy(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"), lens);
    // The size must equal the demo map's, 1600 x 1200, or the "same size" cases would test a
    // refusal instead.
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    WriteBmp24(picture, sameSize);
    // A crop of the same picture, so this one is magenta too. A pixel that is not magenta
    // therefore rules out both display pictures at once.
    WriteBmp24(picture.copy(0, 0, 800, 600), otherSize);
    WriteTextFile(damaged, "pas une image");
  }
};

// One row of the table. `before` may be left empty, but `write` and `check` are called without a
// test and must be set. `write` changes a copy of the project, so its settings reach the session
// only through the saved file.
struct TSessionCase {
  const char* name;
  std::function<void(TProject& file, const TFolder&)> write;  // the file's settings
  std::function<void(TFilmSession&, const TFolder&)> before;  // what the user did first
  // Compared as a whole list, so order and repeats count: {24, 64} is not {64, 24}.
  std::vector<int> notices;                                   // text numbers; -1: an error box
  std::function<void(const TFilmSession&, const TFolder&)> check;
};

class SessionReadsAFile : public ::testing::TestWithParam<TSessionCase> {};

// Each case opens the map, lets the user act, writes a changed copy of the session's project to
// its parameter file and reads that file back into the same session. The file thus differs from
// the session only by what `write` sets, and whatever `before` loaded is still in place when
// reading starts.
TEST_P(SessionReadsAFile, KeepsWhatTheFilmCanShow) {
  const TSessionCase& c = GetParam();
  const TFolder folder;
  auto session = std::make_unique<TFilmSession>();
  // Done before the project is copied below, so the copy that is saved starts from these key
  // frames and this frame table.
  ResetKeyFrames(TSessionTestAccess::Project(*session));
  BuildFrameTable(TSessionTestAccess::Project(*session));
  ASSERT_TRUE(session->OpenMap(folder.map));
  // Calling an empty std::function throws, hence the test for the rows that give {}.
  if (c.before) c.before(*session, folder);

  auto file = std::make_unique<TProject>(TSessionTestAccess::Project(*session));
  c.write(*file, folder);
  SaveParamFile(*file, session->ParamFilePath());
  const TParamFileRead read = session->ReadParameterFile(session->ParamFilePath());
  // Holds for every row, even those with notices: a picture that cannot be shown or a value that
  // is refused does not make the read incomplete.
  EXPECT_TRUE(read.complete);

  std::vector<int> shown;
  // An error notice is folded to -1, so its own text number is not compared.
  for (const TNotice& n : read.notices) shown.push_back(n.error ? -1 : n.text);
  EXPECT_EQ(shown, c.notices);
  c.check(*session, folder);
}

// Always switches the lens on. A case that wants it off must clear the flag after this call.
void Lens(TProject& p, const QString& path, int zoom) {
  p.MagnifierImagePath = path;
  p.MagnifierZoom = zoom;
  p.MagnifierActive = true;
}

// In a row the first {} is an empty `before` and the second an empty notice list. The row's name
// becomes part of the test's name, so it must be unique and hold only characters googletest
// accepts there.
INSTANTIATE_TEST_SUITE_P(
    Rules, SessionReadsAFile,
    ::testing::Values(
        TSessionCase{"ZoomWithinTheTrackBarsRange",
                     [](TProject& p, const TFolder& f) { Lens(p, f.lens, 125); },
                     {},
                     {},
                     [](const TFilmSession& s, const TFolder&) {
                       // The zoom is held to the limit in force before the file's own picture
                       // arrives: 125 comes back as 100 although that picture is 300 wide. No
                       // notice tells of it.
                       EXPECT_EQ(s.Project().MagnifierZoom, 100);
                       EXPECT_TRUE(s.Project().MagnifierActive);
                       EXPECT_EQ(s.Surfaces().loupe.Width(), 300);
                     }},
        TSessionCase{"ZoomUpToTheWidthOfAPictureLoadedBefore",
                     [](TProject& p, const TFolder& f) { Lens(p, f.lens, 400); },
                     [](TFilmSession& s, const TFolder& f) { s.LoadMagnifier(f.lens); },
                     {},
                     [](const TFilmSession& s, const TFolder&) {
                       // With the 300-pixel lens already loaded the limit is its width, so 400
                       // comes back as 300 rather than 100.
                       EXPECT_EQ(s.ZoomMaximum(), 300);
                       EXPECT_EQ(s.Project().MagnifierZoom, 300);
                     }},
        TSessionCase{"LensOnWithoutAPicture",
                     [](TProject& p, const TFolder&) { Lens(p, QString(), 40); },
                     {},
                     {64},
                     [](const TFilmSession& s, const TFolder&) { EXPECT_FALSE(s.Project().MagnifierActive); }},
        TSessionCase{"LensOnWithAMissingPicture",
                     [](TProject& p, const TFolder& f) { Lens(p, f.absent, 40); },
                     {},
                     {24, 64},
                     [](const TFilmSession& s, const TFolder&) {
                       // Two notices, in this order: 24 for the file that could not be loaded,
                       // then 64 because the lens was on and has no picture. With no path at all
                       // only 64 is given, and with the lens off only 24.
                       EXPECT_FALSE(s.Project().MagnifierActive);
                       // The lens path is dropped, whereas a display picture's path is kept in the
                       // same situation.
                       EXPECT_TRUE(s.Project().MagnifierImagePath.isEmpty());
                     }},
        TSessionCase{"LensOffWithAMissingPicture",
                     [](TProject& p, const TFolder& f) {
                       // Order matters: Lens sets the flag that the next line clears.
                       Lens(p, f.absent, 40);
                       p.MagnifierActive = false;
                     },
                     {},
                     {24},
                     [](const TFilmSession&, const TFolder&) {}},
        // A picture that is there but does not read is told as a missing one is, and kept or
        // dropped as one.
        TSessionCase{"LensOnWithAnUnreadablePicture",
                     [](TProject& p, const TFolder& f) { Lens(p, f.damaged, 40); },
                     {},
                     {24, 64},
                     [](const TFilmSession& s, const TFolder&) {
                       EXPECT_FALSE(s.Project().MagnifierActive);
                       EXPECT_TRUE(s.Project().MagnifierImagePath.isEmpty());
                     }},
        TSessionCase{"UnreadableDisplayPictureIsKept",
                     [](TProject& p, const TFolder& f) { p.DisplayImagePath = f.damaged; },
                     [](TFilmSession& s, const TFolder& f) { ASSERT_TRUE(s.LoadDisplayPicture(f.sameSize)); },
                     {24},
                     [](const TFilmSession& s, const TFolder& f) {
                       // The magenta picture shown beforehand must not linger when the file's
                       // picture fails: the map's own pixels are back in Image1, while the project
                       // keeps the path that could not be read.
                       EXPECT_FALSE(s.DisplayPictureShown());
                       EXPECT_NE(s.Surfaces().Image1.Pixel(10, 10), kMagenta);
                       EXPECT_EQ(s.Project().DisplayImagePath, f.damaged);
                     }},
        // Paths our block gives (a character Windows-1252 lacks) are looked for alike.
        TSessionCase{"LensFromTheBlockMissing",
                     [](TProject& p, const TFolder& f) { Lens(p, f.dir.filePath("Łódź.bmp"), 40); },
                     {},
                     {24, 64},
                     [](const TFilmSession& s, const TFolder&) { EXPECT_FALSE(s.Project().MagnifierActive); }},
        TSessionCase{"LensFromTheBlock",
                     [](TProject& p, const TFolder& f) {
                       // Windows-1252 has neither Ł nor ź. The lens is copied under this name so
                       // that it exists, which is the one difference from the case above.
                       const QString lens = f.dir.filePath("Łódź.bmp");
                       QFile::copy(f.lens, lens);
                       Lens(p, lens, 40);
                     },
                     {},
                     {},
                     [](const TFilmSession& s, const TFolder& f) {
                       EXPECT_TRUE(s.Project().MagnifierActive);
                       // The path must come back character for character. A substituted letter
                       // would name another file, and the lens would be lost as in the missing
                       // case.
                       EXPECT_EQ(s.Project().MagnifierImagePath, f.dir.filePath("Łódź.bmp"));
                       EXPECT_EQ(s.Surfaces().loupe.Width(), 300);
                     }},
        TSessionCase{"DisplayPictureOfTheMapsSize",
                     [](TProject& p, const TFolder& f) { p.DisplayImagePath = f.sameSize; },
                     {},
                     {},
                     [](const TFilmSession& s, const TFolder&) {
                       // A display picture that fits takes the map's place in Image1, so the pixel
                       // read there is the picture's magenta.
                       EXPECT_TRUE(s.DisplayPictureShown());
                       EXPECT_EQ(s.Surfaces().Image1.Pixel(10, 10), kMagenta);
                     }},
        TSessionCase{"DisplayPictureOfAnotherSizeIsNotShownButKept",
                     [](TProject& p, const TFolder& f) { p.DisplayImagePath = f.otherSize; },
                     // Shown before: the map takes its place again.
                     [](TFilmSession& s, const TFolder& f) { ASSERT_TRUE(s.LoadDisplayPicture(f.sameSize)); },
                     {63},
                     [](const TFilmSession& s, const TFolder& f) {
                       EXPECT_FALSE(s.DisplayPictureShown());
                       // The width is the map's 1600, not the refused picture's 800.
                       EXPECT_EQ(s.Surfaces().Image1.Width(), 1600);
                       EXPECT_NE(s.Surfaces().Image1.Pixel(10, 10), kMagenta);
                       EXPECT_EQ(s.Project().DisplayImagePath, f.otherSize);
                       // Saved again as the user's file names it.
                       s.SaveParameterFile();
                       // The refused path survives a read followed by a save, so opening and
                       // saving a film does not lose the user's setting.
                       EXPECT_TRUE(ReadTextLines(s.ParamFilePath()).contains(f.otherSize));
                     }},
        TSessionCase{"MissingDisplayPictureIsKept",
                     [](TProject& p, const TFolder& f) { p.DisplayImagePath = f.absent; },
                     {},
                     {24},
                     [](const TFilmSession& s, const TFolder& f) {
                       EXPECT_FALSE(s.DisplayPictureShown());
                       EXPECT_EQ(s.Project().DisplayImagePath, f.absent);
                     }},
        TSessionCase{"LegendMaximumTooLargeToCount",
                     [](TProject& p, const TFolder&) {
                       p.LegendActive = true;
                       // Above 2147483647, the most a 32-bit int holds. The setting falls back to
                       // "0", and this is the one row that expects an error box.
                       p.LegendMaximum = QStringLiteral("99999999999");
                     },
                     {},
                     {-1},
                     [](const TFilmSession& s, const TFolder&) { EXPECT_EQ(s.Project().LegendMaximum, "0"); }},
        TSessionCase{"PositionWithinAShorterFilm",
                     [](TProject& p, const TFolder&) {
                       // The new total comes first because the next two calls are given only the
                       // project and must find 25 there. The frame table is rebuilt last, after
                       // the key frames have been retimed.
                       p.TotalFrames = 25;
                       RetimeLastKeyFrameTable(p);
                       BuildFrameTable(p);
                     },
                     [](TFilmSession& s, const TFolder&) { s.ShowFrame(100); },
                     {},
                     [](const TFilmSession& s, const TFolder&) { EXPECT_EQ(s.Project().Position, 25); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The notices as each front end says them: the window in its language, the renderer on
// one line naming the file.
TEST(SessionNotices, WindowAndCommandLineWordings) {
  // The texts are not filled in yet, so the notices use their built-in French. Entries set further
  // down replace that wording one number at a time.
  std::array<QString, kTextCount> texts;
  const TNotice missing = CannotLoadNotice("/cartes/loupe.bmp");
  EXPECT_EQ(missing.Message(texts), "Impossible de charger\n/cartes/loupe.bmp");
  // Line puts a space where Message breaks the line, so that the whole notice fits on one line.
  EXPECT_EQ(missing.Line(texts), "Impossible de charger /cartes/loupe.bmp");
  EXPECT_EQ(DisplaySizeNotice("/cartes/petite.bmp").Line(texts),
            "/cartes/petite.bmp : L'image de visu doit avoir la même dimension que l'image de calcul");
  const TNotice unreadable = CannotLoadNotice("/cartes/visu.bmp", "fichier tronqué");
  EXPECT_EQ(unreadable.Message(texts), "Impossible de charger\n/cartes/visu.bmp : fichier tronqué");
  EXPECT_EQ(unreadable.Line(texts), "Impossible de charger /cartes/visu.bmp : fichier tronqué");
  // Three entries work together here: 24 is the opening words, 434 stands in for the reason
  // "permission refusée", and the kStep pattern sets how path and reason are joined, so " : "
  // becomes ": ".
  texts[24] = "Cannot load";
  texts[434] = "permission denied";
  texts[size_t(film_reason::kStep.text)] = "%1: %2";
  EXPECT_EQ(CannotLoadNotice("/cartes/visu.bmp", "permission refusée").Message(texts),
            "Cannot load\n/cartes/visu.bmp: permission denied");
  // This path contains " : " itself. Only the join between path and reason may follow the pattern;
  // the path must come through unchanged.
  EXPECT_EQ(CannotLoadNotice("/cartes/d : disque plein.bmp", "permission refusée").Line(texts),
            "Cannot load /cartes/d : disque plein.bmp: permission denied");
  texts[25] = "Picture of at least 720*576";
  EXPECT_EQ(MapTooSmallNotice("/cartes/x.bmp").Message(texts), "Picture of at least 720*576");
}

TEST(SessionMap, TooSmallLeavesNoMapAndTheScrollItsRange) {
  QTemporaryDir dir;
  const QString small = dir.filePath("petite.bmp");
  // One pixel short of the 720 wanted in width, while 1000 is well over 576 in height, so the
  // width alone causes the refusal.
  WriteBmp24(QImage(719, 1000, QImage::Format_RGB32), small);
  auto session = std::make_unique<TFilmSession>();
  EXPECT_FALSE(session->OpenMap(small));
  EXPECT_FALSE(session->Project().HasMap());
  // The refused picture's width is recorded all the same, so MapWidth does not tell whether there
  // is a map; HasMap does.
  EXPECT_EQ(TSessionTestAccess::Project(*session).MapWidth, 719);
  EXPECT_EQ(TSessionTestAccess::Project(*session).ScrollLimitX, 100);  // as the bars had it before any map

  // The same session is used again, which shows that a refusal does not stop a good map from
  // opening.
  ASSERT_TRUE(session->OpenMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp")));
  EXPECT_EQ(TSessionTestAccess::Project(*session).ParamName, "demo_map.vrd");
  // The limit is the part of the map the view cannot show at once: map width less view width.
  EXPECT_EQ(TSessionTestAccess::Project(*session).ScrollLimitX, 1600 - kViewWidth);
  // A target left of the range changes nothing, and the result says so. The next call does move
  // the view, but stops at both limits instead of 5000.
  EXPECT_FALSE(session->MoveScroll(-5, 0));
  EXPECT_TRUE(session->MoveScroll(5000, 5000));
  EXPECT_EQ(TSessionTestAccess::Project(*session).ScrollX, 1600 - kViewWidth);
  EXPECT_EQ(TSessionTestAccess::Project(*session).ScrollY, 1200 - kViewHeight);
}

// A picture too small, or one that does not read, opened so as to keep the map in view:
// the map, its surfaces, the viewport and the end-cap length stay as they were.
TEST(SessionMap, KeptMapOutlivesAPictureThatCannotBeOne) {
  QTemporaryDir dir;
  const QString small = dir.filePath("loupe.bmp"), damaged = dir.filePath("abimee.bmp");
  WriteBmp24(QImage(300, 300, QImage::Format_RGB32), small);
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Starts with the two letters of a BMP signature, so the failure has to come from reading what
  // follows them.
  file.write("BM not a picture");
  // Closing flushes the bytes to disk before OpenMap reads the file.
  file.close();
  auto session = std::make_unique<TFilmSession>();
  ASSERT_TRUE(session->OpenMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp")));
  // The scroll position and the end-cap length are moved off their starting values, so a reset to
  // 0 or to "30" would show in the checks below.
  session->MoveScroll(200, 100);
  session->Redraw();
  session->Change("endcap.length", QStringLiteral("12"));
  const QImage map = session->Surfaces().Image1.Image(), view = session->Surfaces().fond.Image();
  // A copy, because the attempts below act on the session's own project.
  const auto before = std::make_unique<TProject>(session->Project());

  // The two failures are reported differently: a picture that is too small returns false, one that
  // cannot be read throws EFileError. A caller has to handle both, and in both the old map stays.
  EXPECT_FALSE(session->OpenMap(small, TFilmSession::TSmallMap::keep));
  EXPECT_THROW(session->OpenMap(damaged, TFilmSession::TSmallMap::keep), EFileError);
  const TProject& p = session->Project();
  EXPECT_EQ(p.MapName, before->MapName);
  EXPECT_EQ(p.MapWidth, before->MapWidth);
  EXPECT_EQ(p.ScrollX, 200);
  EXPECT_EQ(p.ScrollLimitX, before->ScrollLimitX);
  EXPECT_EQ(p.EndCapLength, "12");
  // QImage's == compares contents, so this fails if a single pixel of the surface was altered.
  EXPECT_TRUE(session->Surfaces().Image1.Image() == map);
  EXPECT_TRUE(session->Surfaces().fond.Image() == view);
  EXPECT_EQ(MapTooSmallNotice(small).Message({}), "Image 720*576 minimum");
  EXPECT_EQ(SmallDropNotice(small).Message({}), small + " : image 720*576 minimum");
  EXPECT_EQ(SmallDropNotice(small).Line({}), small + " : image 720*576 minimum");

  // Blacked out, the picture still resets the end-cap length, as "Charger" does.
  EXPECT_FALSE(session->OpenMap(small));
  // Without `keep`, the same small picture costs the session its map, and "12" gives way to "30".
  EXPECT_EQ(session->Project().EndCapLength, "30");
  EXPECT_FALSE(session->Project().HasMap());
}

}  // namespace

// A picture there that does not read: the notice names it and says why.
TEST(SessionNotices, UnreadablePictureSaysWhy) {
  const TFolder folder;
  auto session = std::make_unique<TFilmSession>();
  ASSERT_TRUE(session->OpenMap(folder.map));
  auto file = std::make_unique<TProject>(TSessionTestAccess::Project(*session));
  // One damaged file serves both settings. The lens is not switched on here, so no notice about a
  // lens without a picture joins the two.
  file->DisplayImagePath = folder.damaged;
  file->MagnifierImagePath = folder.damaged;
  SaveParamFile(*file, session->ParamFilePath());
  const TParamFileRead read = session->ReadParameterFile(session->ParamFilePath());
  std::array<QString, kTextCount> texts;
  QStringList messages;
  for (const TNotice& n : read.notices) messages << n.Message(texts);
  const QString said =
      QStringLiteral("Impossible de charger\n%1 : n'est pas une image BMP lisible").arg(folder.damaged);
  // One message for each setting, worded alike. Comparing whole lists also catches a third notice
  // or a merged one.
  EXPECT_EQ(messages, QStringList({said, said}));
}
