// The parameter file: what the writer writes reads back as it was; the reader's rules
// for sections, headers and old files; damaged files keep what precedes the fault.
#include "model/errors.h"
#include "model/notation.h"
#include "model/textfile.h"
#include "session/paramfile.h"
#include "timeline/keyframes.h"

#include "../file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ProjectPtr = std::unique_ptr<TProject>;

// A film of `total` frames with `keys` key frames spread over it and a route of
// `points` points in `strokes` segments, each segment in its own colour.
ProjectPtr Film(int points, int strokes = 1, int total = 150, int keys = 2, int fps = 25) {
  // Tests below find key frames by their numbers: key k sits at X = 7k, Y = 3k, so the third key
  // is at 14, 6. Change these formulas and the literal positions in the expected files and checks
  // change with them.
  auto p = std::make_unique<TProject>();
  p->FramesPerSecond = fps;
  p->TotalFrames = total;
  p->Keys.Count = keys;
  for (int k = 0; k < keys; ++k) {
    // Keys are spread evenly with integer division: 4 keys over 50 frames stand at 0, 16, 33 and
    // 50. Taking the last key first puts it on the final frame exactly and keeps a single key from
    // dividing by zero.
    const int t = k == keys - 1 ? total : k * total / (keys - 1);
    p->Keys.T[k] = t;
    p->Keys.X[k] = 7 * k;
    p->Keys.Y[k] = 3 * k;
    // Labels are seconds and frames at the film's own rate, so frame 150 at 25 per second is
    // "06:00" and frame 80 at 12 per second is "06:08". The reader gets a key's frame back from
    // this text, so label and T must agree.
    p->Keys.Label[k] = FormatFrameTime(t, fps);
  }
  // The frame table is derived from the keys, the rate and the total, so it is built once they are
  // all set.
  BuildFrameTable(*p);
  // The third colour is a system colour, not a plain RGB value; it reaches the route only in films
  // of three or more strokes.
  const TColor colours[] = {0x000000FF, 0x0000FF00, clWindow, 0x00FF0000};
  for (int i = 0; i < points; ++i) {
    // Splits the points into equal runs: of 300 points in 3 strokes, 0 to 99 get segment 0, 100 to
    // 199 segment 1 and the rest segment 2.
    const int segment = i * strokes / std::max(points, 1);
    // No two points coincide: X runs from 100 to 1599, then starts again one row lower, so point
    // 1500 is at 100, 51. A lost or swapped point therefore shows up in a comparison.
    p->Route.Append(100 + i % 1500, 50 + i / 1500, colours[segment % 4], segment);
  }
  // As a decimal number in the file this is 16711680, the value the exact listing of the sections
  // expects under "[COULROUTE]".
  p->RouteColour = 0x00FF0000;
  return p;
}

// Every setting of the file away from its start-up value.
void SetEveryOverlay(TProject& p, const QString& display, const QString& magnifier) {
  // The values stay within the ranges the reader allows, such as shadow offsets between -6 and 6
  // and smoothing up to 50; one outside would be clamped and the round trip would differ.
  // Stopwatch mode, font style, tolerance and film length are left alone, for the one row that
  // sets them itself.
  p.FollowColour = 0x00010203;
  p.RouteColour = 0x00A0B0C0;
  p.CounterFont = TFont{QStringLiteral("DejaVu Serif"), -23, 0x00445566, 0};
  p.LegendMaximum = QStringLiteral("120");
  p.LegendX = 640;
  p.LegendY = 500;
  p.LegendActive = true;
  p.LegendUnit = 3;
  // Accents, the degree sign and the euro sign all exist in Windows-1252, so this label fits its
  // section without help from the block.
  p.LegendLabel = QStringLiteral("Étape n° 2 €");
  p.EndCapActive = true;
  p.EndCapColour = 0x00112233;
  p.EndCapLength = QStringLiteral("45");
  // The two paths must name existing files where a test expects no missing pictures, hence the
  // callers that create them first with Touch.
  p.DisplayImagePath = display;
  p.ShadowActive = true;
  p.ShadowColour = 0x00778899;
  p.ShadowDX = -5;
  p.ShadowDY = 6;
  p.MagnifierImagePath = magnifier;
  p.MagnifierZoom = 77;
  p.Smoothing = 33;
  p.MagnifierActive = true;
}

// A project that differs from every row in every field the file holds.
ProjectPtr Elsewhere() {
  // Serves as the project a file is read over, so a field the reader skips keeps a value that
  // stands out. Many checks quote its numbers: 5 points (Route.Last is 4), 40 frames, 10 per
  // second, keys at 0, 20 and 40 with X at 0, 7 and 14.
  ProjectPtr p = Film(5, 1, 40, 3, 10);
  p->FollowColour = 0x00999999;
  p->RouteColour = 0x00888888;
  p->CounterFont = TFont{QStringLiteral("Autre"), 30, 0x00777777, 0};
  p->LegendMaximum = QStringLiteral("9");
  p->LegendX = 1;
  p->LegendY = 2;
  p->LegendUnit = 2;
  p->LegendLabel = QStringLiteral("ailleurs");
  p->EndCapLength = QStringLiteral("3");
  // Neither picture path is meant to exist. Reading a file that lacks their sections still reports
  // nothing missing, because the paths looked for are those the file gives.
  p->DisplayImagePath = QStringLiteral("/ailleurs/visu.bmp");
  p->ShadowColour = 0x00666666;
  p->ShadowDX = 1;
  p->ShadowDY = -1;
  p->MagnifierImagePath = QStringLiteral("/ailleurs/loupe.bmp");
  p->MagnifierZoom = 5;
  p->Smoothing = 2;
  // Unlike a missing section, which leaves the project as it was, a missing tolerance is read as
  // 0; starting from 9 tells the two behaviours apart.
  p->ColourTolerance = 9;
  return p;
}

// Compares what the file holds, both the sections' settings and those kept in the block. A failed
// ASSERT returns from this helper alone, so the calling test goes on with its remaining checks.
void ExpectSameFileFields(const TProject& want, const TProject& got) {
  // Last is an index, -1 for an empty route, and the loop below then does not run. The lengths
  // must agree before the arrays are walked together.
  ASSERT_EQ(got.Route.Last, want.Route.Last);
  // Differences are counted and reported once; a check per point would print a failure for each of
  // thousands of points when one shift spoils the whole route.
  int wrongPoints = 0;
  for (int i = 0; i <= want.Route.Last; ++i)
    if (got.Route.X[i] != want.Route.X[i] || got.Route.Y[i] != want.Route.Y[i] || got.Route.C[i] != want.Route.C[i] ||
        got.Route.S[i] != want.Route.S[i])
      ++wrongPoints;
  EXPECT_EQ(wrongPoints, 0);
  ASSERT_EQ(got.Frames.Last, want.Frames.Last);
  int wrongFrames = 0;
  for (int n = 0; n <= want.Frames.Last; ++n)
    if (got.Frames.FX[n] != want.Frames.FX[n] || got.Frames.FY[n] != want.Frames.FY[n] ||
        got.Frames.FP[n] != want.Frames.FP[n])
      ++wrongFrames;
  EXPECT_EQ(wrongFrames, 0);
  // Keys carry a Count, not a Last, so this loop stops before the bound where the two above
  // include it.
  ASSERT_EQ(got.Keys.Count, want.Keys.Count);
  for (int k = 0; k < want.Keys.Count; ++k) {
    EXPECT_EQ(got.Keys.T[k], want.Keys.T[k]) << k;
    EXPECT_EQ(got.Keys.X[k], want.Keys.X[k]) << k;
    EXPECT_EQ(got.Keys.Y[k], want.Keys.Y[k]) << k;
    EXPECT_EQ(got.Keys.Label[k], want.Keys.Label[k]) << k;
  }
  EXPECT_EQ(got.FramesPerSecond, want.FramesPerSecond);
  EXPECT_EQ(got.TotalFrames, want.TotalFrames);
  EXPECT_EQ(got.RouteColour, want.RouteColour);
  EXPECT_EQ(got.FollowColour, want.FollowColour);
  EXPECT_EQ(got.CounterFont.name, want.CounterFont.name);
  EXPECT_EQ(got.CounterFont.height, want.CounterFont.height);
  EXPECT_EQ(got.CounterFont.colour, want.CounterFont.colour);
  EXPECT_EQ(got.CounterFont.style, want.CounterFont.style);
  EXPECT_EQ(got.LegendMode, want.LegendMode);
  EXPECT_EQ(got.LegendMaximum, want.LegendMaximum);
  EXPECT_EQ(got.LegendX, want.LegendX);
  EXPECT_EQ(got.LegendY, want.LegendY);
  EXPECT_EQ(got.LegendActive, want.LegendActive);
  EXPECT_EQ(got.LegendUnit, want.LegendUnit);
  EXPECT_EQ(got.LegendLabel, want.LegendLabel);
  EXPECT_EQ(got.EndCapActive, want.EndCapActive);
  EXPECT_EQ(got.EndCapColour, want.EndCapColour);
  EXPECT_EQ(got.EndCapLength, want.EndCapLength);
  EXPECT_EQ(got.DisplayImagePath, want.DisplayImagePath);
  EXPECT_EQ(got.ShadowActive, want.ShadowActive);
  EXPECT_EQ(got.ShadowColour, want.ShadowColour);
  EXPECT_EQ(got.ShadowDX, want.ShadowDX);
  EXPECT_EQ(got.ShadowDY, want.ShadowDY);
  EXPECT_EQ(got.MagnifierImagePath, want.MagnifierImagePath);
  EXPECT_EQ(got.MagnifierZoom, want.MagnifierZoom);
  EXPECT_EQ(got.MagnifierZoomMaximum, want.MagnifierZoomMaximum);
  EXPECT_EQ(got.Smoothing, want.Smoothing);
  EXPECT_EQ(got.MagnifierActive, want.MagnifierActive);
  EXPECT_EQ(got.ColourTolerance, want.ColourTolerance);
  // Zero here means the film takes its length from the timeline; another value is a length in
  // seconds, kept in the block.
  EXPECT_EQ(got.FilmLength, want.FilmLength);
}

// GoogleTest makes a new fixture for each test, so each has its own temporary folder, which
// QTemporaryDir removes with its contents when the fixture goes.
struct ParamFileTest : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Makes a file of no bytes and returns its full path. That is enough for the reader, which looks
  // for the picture without needing its content. The folder must exist already, or nothing is
  // created.
  QString Touch(const QString& name) const {
    QFile f(Path(name));
    f.open(QIODevice::WriteOnly);
    return f.fileName();
  }
  // Encodes lines as the sections store text and ends the last one with CR LF as well, as the
  // writer does; the exact comparison with the writer's bytes depends on that final line end.
  static QByteArray Crlf(const QStringList& lines) {
    QByteArray data;
    for (const QString& l : lines) data += EncodeWindows1252(l) + "\r\n";
    return data;
  }
};

struct TRoundTrip {
  // Becomes part of the test's name, so it must be unique in its table and hold letters, digits or
  // underscores only.
  const char* name;
  // A function and not a finished project, because the table is built before any fixture exists
  // and some rows need files in the running test's folder.
  std::function<ProjectPtr(ParamFileTest&)> make;
};
// GoogleTest finds this overload through the row's namespace and prints the name when a test
// fails; otherwise it would dump the row's bytes.
void PrintTo(const TRoundTrip& row, std::ostream* os) { *os << row.name; }

struct RoundTrip : ParamFileTest, ::testing::WithParamInterface<TRoundTrip> {};

}  // namespace

// Goes through a real file on disk, so SaveParamFile and ReadParamFile are covered together with
// the text they exchange.
TEST_P(RoundTrip, ReadsBackWhatWasWritten) {
  const ProjectPtr written = GetParam().make(*this);
  const QString path = Path(QStringLiteral("carte.vrd"));
  SaveParamFile(*written, path);
  // Reading over a project with other values makes an unread field visible: it would keep the
  // value from Elsewhere and fail the comparison.
  ProjectPtr read = Elsewhere();
  const TParamReadReport report = ReadParamFile(path, *read);
  ExpectSameFileFields(*written, *read);
  EXPECT_FALSE(report.beyondCapacity);
  EXPECT_TRUE(report.missingPictures.isEmpty());
  // Walks the sections by their enumerator values, so it needs Chemin to be the first, Loupe the
  // last and no gap between them. A section added after Loupe is not covered until this bound
  // moves.
  for (int s = int(TParamSection::Chemin); s <= int(TParamSection::Loupe); ++s)
    EXPECT_TRUE(report.Has(TParamSection(s))) << s;
  // Writing what was read gives the same bytes again.
  EXPECT_EQ(WriteParamFile(*read), ReadTextFile(path));
}

// The sizes sit on the limits: no point, one point, a full route, the longest film and a full key
// frame table. The final lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Projects, RoundTrip,
    ::testing::Values(TRoundTrip{"EmptyRoute", [](ParamFileTest&) { return Film(0); }},
                      TRoundTrip{"OnePoint", [](ParamFileTest&) { return Film(1); }},
                      TRoundTrip{"ThreeStrokesWithSegmentColours", [](ParamFileTest&) { return Film(300, 3); }},
                      TRoundTrip{"FullRoute", [](ParamFileTest&) { return Film(kRouteCapacity, 4); }},
                      TRoundTrip{"ThousandAndOneFrames",
                                 [](ParamFileTest&) { return Film(10, 1, kMaxTotalFrames, 5); }},
                      TRoundTrip{"HundredAndOneKeyFrames",
                                 [](ParamFileTest&) { return Film(10, 1, kMaxTotalFrames, kKeyFrameCapacity); }},
                      TRoundTrip{"EveryOverlaySetting",
                                 [](ParamFileTest& t) {
                                   // Four keys over 240 frames fall on 0, 80, 160 and 240; at 12
                                   // frames per second the second one is labelled "06:08".
                                   ProjectPtr p = Film(20, 2, 240, 4, 12);
                                   SetEveryOverlay(*p, t.Touch(QStringLiteral("visu.bmp")),
                                                   t.Touch(QStringLiteral("loupe.bmp")));
                                   return p;
                                 }},
                      // What only our own block holds: the stopwatch mode, the font's style, a zoom past
                      // 100 once a picture widened its range, the tracer's tolerance, the film's own
                      // length, texts Windows-1252 has no characters for.
                      TRoundTrip{"WhatTheSectionsCannotHold",
                                 [](ParamFileTest& t) {
                                   ProjectPtr p = Film(20, 2, 240, 4, 12);
                                   // The folder comes first because Touch creates files, not the
                                   // folders above them. Ł and ź have no Windows-1252 character,
                                   // so the sections alone would lose both paths.
                                   QDir(t.dir.path()).mkdir(QStringLiteral("Łódź"));
                                   SetEveryOverlay(*p, t.Touch(QStringLiteral("Łódź/widok.bmp")),
                                                   t.Touch(QStringLiteral("Łódź/lupa\nb.bmp")));
                                   p->LegendMode = 3;
                                   p->CounterFont.style = fsBold | fsItalic;
                                   p->CounterFont.name = QStringLiteral("Łatwa Czcionka");
                                   p->MagnifierZoomMaximum = 300;
                                   // Lies above the start-up maximum of 100, so it survives only
                                   // if the maximum of 300 from the block is in effect when the
                                   // zoom's range is applied.
                                   p->MagnifierZoom = 130;
                                   p->ColourTolerance = 48;
                                   p->FilmLength = 600;
                                   // The backslash is in the label because a text format that
                                   // escapes line breaks must also bring back its own escape
                                   // character unchanged.
                                   p->LegendLabel = QStringLiteral("Źródło rzeki \\ ☺");
                                   return p;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The block is ours alone: a reader of the sections alone, or an older program's edit of a
// section, is never overruled by it.
TEST_F(ParamFileTest, BlockGivesWayToTheSections) {
  ProjectPtr p = Film(3);
  p->LegendLabel = QStringLiteral("Łuk");
  QByteArray bytes = WriteParamFile(*p);
  // The block stands ahead of the first section, so cutting the bytes here drops the block and
  // nothing else.
  const qsizetype chemin = bytes.indexOf("[CHEMIN]");
  // Without the block a file reads as the sections say.
  ProjectPtr withBlock = Film(0), withoutBlock = Film(0);
  ReadParamText(bytes, *withBlock);
  ReadParamText(bytes.mid(chemin), *withoutBlock);
  EXPECT_EQ(withBlock->LegendLabel, QStringLiteral("Łuk"));
  // Ł has no Windows-1252 character and the section holds a question mark in its place.
  EXPECT_EQ(withoutBlock->LegendLabel, QStringLiteral("?uk"));
  // Saving the project read without the block gives the same section bytes: "?uk" is written as
  // "?uk", so a program that knows only the sections loses nothing more by saving again.
  const QByteArray sections = WriteParamFile(*withoutBlock);
  EXPECT_EQ(sections.mid(sections.indexOf("[CHEMIN]")), bytes.mid(chemin));
  // A section edited since the block was written keeps the edit.
  ProjectPtr edited = Film(0);
  // Edits a copy, and only the section; the block still carries "Łuk" for a section that read
  // "?uk". Since the section now says "Pont", the block's text no longer belongs to it and is
  // passed over.
  ReadParamText(QByteArray(bytes).replace("[TXTAUTRE]\r\n?uk", "[TXTAUTRE]\r\nPont"), *edited);
  EXPECT_EQ(edited->LegendLabel, "Pont");
  // No line of the block is a header, whatever a value holds.
  p->LegendLabel = QStringLiteral("Ł\r\n[CHEMIN]");
  bytes = WriteParamFile(*p);
  EXPECT_EQ(bytes.count("\r\n[CHEMIN]\r\n"), 1);
  ProjectPtr again = Film(0);
  ReadParamText(bytes, *again);
  EXPECT_EQ(again->LegendLabel, p->LegendLabel);
  // Points 0 to 2, so the header inside the label neither cleared the route nor added to it.
  EXPECT_EQ(again->Route.Last, 2);
}

TEST_F(ParamFileTest, WritesTheSectionsInOrderWithCrLf) {
  // Two frames between keys at 0, 0 and 7, 3 show how the table rounds: halfway is 3.5 and 1.5,
  // written as 3 and 1, with 500 thousandths of the film elapsed.
  const ProjectPtr p = Film(0, 1, 2, 2);
  const QByteArray bytes = WriteParamFile(*p);
  // The full text of a file, line by line, so any change of order, header or start-up value shows
  // here. The block has no tolerance or length line: both are 0, which is also what the reader
  // assumes without them. The negative colours are 32-bit values with the top bit set, written as
  // signed numbers.
  const QStringList expected = {"Vialu bloc 1",
                                "mode = 0",
                                "style = 0",
                                "zoom = 0",
                                "zoommax = 100",
                                "[CHEMIN]",
                                "[PHOTO]",
                                "0\t0\t0",
                                "3\t1\t500",
                                "7\t3\t1000",
                                "[IPS]",
                                "25",
                                "[CLE]",
                                "0\t0\t00:00",
                                "7\t3\t00:02",
                                "[IMGMAX]",
                                "2",
                                "[COULROUTE]",
                                "16711680",
                                "[COULFOND]",
                                "-16777211",
                                "[POLICE]",
                                "MS Sans Serif",
                                "[CPTMAX]",
                                "0",
                                "[COULEUR]",
                                "-16777208",
                                "[POSX]",
                                "0",
                                "[POSY]",
                                "0",
                                "[TAILLE]",
                                "-11",
                                "[MONTRE]",
                                "0",
                                "[KM]",
                                "0",
                                "[TXTAUTRE]",
                                "",
                                "[BORDOK]",
                                "0",
                                "[BORDCOUL]",
                                "-16777211",
                                "[BORDNB]",
                                "",
                                "[VISU]",
                                "",
                                "[OMBRE]",
                                "0",
                                "-16777211",
                                "3",
                                "3",
                                "[LOUPE]",
                                "",
                                "0",
                                "10",
                                "0"};
  EXPECT_EQ(bytes, Crlf(expected));
}

// An empty route is still a section: its header is followed at once by the next one, and it has to
// clear the route of the project read over, here five points.
TEST_F(ParamFileTest, EmptyRouteReadsWithTheWholeFrameTable) {
  ProjectPtr p = Film(0);
  const QByteArray bytes = WriteParamFile(*p);
  EXPECT_TRUE(bytes.contains("\r\n[CHEMIN]\r\n[PHOTO]\r\n0\t0\t0\r\n"));
  ProjectPtr read = Elsewhere();
  ReadParamText(bytes, *read);
  EXPECT_EQ(read->Route.Last, -1);
  EXPECT_EQ(read->Frames.Last, 150);
  // The third column counts in thousandths of the film and ends at 1000 on the last frame.
  EXPECT_EQ(read->Frames.FP[150], 1000);
}

// Files as earlier versions and other hands wrote them.
struct TReadCase {
  const char* name;
  // Unencoded lines without line ends. The text "<folder>" is replaced by the test's temporary
  // folder before reading, since its path is not known when the table is built.
  QStringList lines;
  // Receives the project after reading over Elsewhere, so an expected value that is not in the
  // lines is one from there.
  std::function<void(const TProject&, const TParamReadReport&)> check;
};
void PrintTo(const TReadCase& row, std::ostream* os) { *os << row.name; }

struct ReadCases : ParamFileTest, ::testing::WithParamInterface<TReadCase> {};

namespace {

// The shortest film, frames 0 and 1 with a key on each. It names no rate, so the 10 frames per
// second of Elsewhere stay in effect for rows that give none; "00:01" is frame 1 at that rate.
const QStringList kFilm = {"[PHOTO]", "0\t0\t0", "0\t0\t1000", "[IMGMAX]", "1", "[CLE]", "0\t0\t00:00", "0\t0\t00:01"};

// The row's lines go first because the block's mark has to open the file. Sections such as "[KM]"
// then come ahead of "[PHOTO]", so these rows also show that a file need not follow the writer's
// order.
QStringList With(QStringList lines) { return lines + kFilm; }

}  // namespace

TEST_P(ReadCases, FollowTheReadersRules) {
  ProjectPtr p = Elsewhere();
  // A copy, as the parameter is shared and constant while the folder has to be filled in.
  QStringList lines = GetParam().lines;
  lines.replaceInStrings(QStringLiteral("<folder>"), dir.path());
  const TParamReadReport report = ReadParamText(Crlf(lines), *p);
  GetParam().check(*p, report);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadCases,
    ::testing::Values(TReadCase{"RouteOfXAndYOnlyIsOneSegmentInTheRouteColour",
                                With({"[CHEMIN]", "10\t20", "11\t21", "[COULROUTE]", "255"}),
                                [](const TProject& p, const TParamReadReport&) {
                                  // The route colour stands after the points in this file, so
                                  // points without a colour can be given theirs only once it is
                                  // known: 255 from the file, not the colour the project had
                                  // before.
                                  ASSERT_EQ(p.Route.Last, 1);
                                  EXPECT_EQ(p.Route.X[1], 11);
                                  EXPECT_EQ(p.Route.Y[1], 21);
                                  for (int i = 0; i < 2; ++i) {
                                    EXPECT_EQ(p.Route.C[i], 255u);
                                    EXPECT_EQ(p.Route.S[i], 0);
                                  }
                                }},
                      TReadCase{"PointsWithoutColourAmongColouredOnesTakeTheRouteColour",
                                With({"[CHEMIN]", "10\t20\t65280\t4", "11\t21", "[COULROUTE]", "255"}),
                                [](const TProject& p, const TParamReadReport&) {
                                  // A point that has its own columns keeps them as written,
                                  // segment 4 included, though no segment comes before it; only
                                  // the point without columns falls back to the route colour and
                                  // segment 0.
                                  EXPECT_EQ(p.Route.C[0], 65280u);
                                  EXPECT_EQ(p.Route.S[0], 4);
                                  EXPECT_EQ(p.Route.C[1], 255u);
                                  EXPECT_EQ(p.Route.S[1], 0);
                                }},
                      // The tolerance is the file's, within its range; without one (an older file, or
                      // a value that is no number) the trace follows the exact colour.
                      TReadCase{"ToleranceFromTheBlock", With({"Vialu bloc 1", "tolerance = 48"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.ColourTolerance, 48); }},
                      TReadCase{"ToleranceAboveItsRange", With({"Vialu bloc 1", "tolerance = 300"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.ColourTolerance, 255); }},
                      TReadCase{"ToleranceBelowItsRange", With({"Vialu bloc 1", "tolerance = -4"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.ColourTolerance, 0); }},
                      TReadCase{"ToleranceNotANumber", With({"Vialu bloc 1", "tolerance = beaucoup"}),
                                [](const TProject& p, const TParamReadReport& r) {
                                  EXPECT_EQ(p.ColourTolerance, 0);
                                  // A bad number in the block does not stop the reading, unlike
                                  // one in a section, which is reported as an error with its line.
                                  EXPECT_TRUE(r.error.isEmpty());
                                }},
                      TReadCase{"NoToleranceInAnOlderFile", With({"Vialu bloc 1", "zoommax = 100"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.ColourTolerance, 0); }},
                      TReadCase{"NoBlockNoTolerance", With({}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.ColourTolerance, 0); }},
                      // The film's own length, up to an hour; without it, the timeline's.
                      TReadCase{"FilmLengthFromTheBlock", With({"Vialu bloc 1", "longueur = 600"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.FilmLength, 600); }},
                      TReadCase{"FilmLengthAboveAnHour", With({"Vialu bloc 1", "longueur = 3601"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.FilmLength, 3600); }},
                      TReadCase{"NoFilmLengthIsTheTimelines", With({"Vialu bloc 1", "tolerance = 4"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.FilmLength, 0); }},
                      TReadCase{"UnitFiveLeavesTheUnit", With({"[KM]", "5"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.LegendUnit, 2); }},
                      TReadCase{"FlagsOtherThanZeroOrOneLeaveTheFlags", With({"[MONTRE]", "oui", "[BORDOK]", "2"}),
                                [](const TProject& p, const TParamReadReport&) {
                                  EXPECT_FALSE(p.LegendActive);
                                  EXPECT_FALSE(p.EndCapActive);
                                }},
                      TReadCase{"LabelsAtTheRateOfTheFile",
                                {"[PHOTO]", "0\t0\t0", "0\t0\t1000", "[IPS]", "15", "[CLE]", "0\t0\t00:00",
                                 "5\t6\t06:00", "[IMGMAX]", "90"},
                                [](const TProject& p, const TParamReadReport&) {
                                  // The label "06:00" means 6 × 15 = 90 frames at the file's rate;
                                  // at the 10 per second of the earlier project it would have been
                                  // frame 60.
                                  EXPECT_EQ(p.FramesPerSecond, 15);
                                  ASSERT_EQ(p.Keys.Count, 2);
                                  EXPECT_EQ(p.Keys.T[1], 90);
                                  EXPECT_EQ(p.Frames.Last, 90);  // two lines are no film of 90 frames
                                }},
                      // Found by fuzzing: key frames before the file's rate, and one out of order.
                      TReadCase{"KeyFramesAheadOfTheRateAndOutOfOrder",
                                {"[CLE]", "0\t0\t00:00", "7\t7\t01:00", "3\t3\t00:05", "9\t9\t01:06", "[IPS]", "12",
                                 "[IMGMAX]", "24"},
                                [](const TProject& p, const TParamReadReport&) {
                                  // At 12 frames per second the four labels are frames 0, 12, 5
                                  // and 18. Frame 5 does not come after 12 and is dropped, which
                                  // leaves three; the last moves from 18 to the film's end at 24.
                                  // Converting labels before the rate is read would put them
                                  // elsewhere.
                                  ASSERT_EQ(p.Keys.Count, 3);
                                  EXPECT_EQ(p.Keys.T[1], 12);  // "01:00" at the file's 12 frames a second
                                  EXPECT_EQ(p.Keys.X[1], 7);
                                  EXPECT_EQ(p.Keys.X[2], 9);  // the end, at the film's last frame
                                  EXPECT_EQ(p.Keys.T[2], 24);
                                  EXPECT_EQ(p.Frames.Last, 24);
                                }},
                      TReadCase{"FrameCountZeroIsOne",
                                {"[IMGMAX]", "0"},
                                [](const TProject& p, const TParamReadReport&) {
                                  EXPECT_EQ(p.TotalFrames, 1);  // a film has at least frames 0 and 1
                                  // With no "[CLE]" section the keys are the earlier project's, at
                                  // 0, 20 and 40, and they have to be fitted into a film that ends
                                  // at frame 1.
                                  EXPECT_EQ(p.Keys.T[p.Keys.Count - 1], 1);
                                }},
                      TReadCase{"HeaderStraightAfterAnEarlierHeader",
                                With({"[CHEMIN]", "[VISU]", "", "[TXTAUTRE]", "Jour"}),
                                [](const TProject& p, const TParamReadReport& r) {
                                  EXPECT_EQ(p.Route.Last, -1);
                                  // The header alone makes a section present, with or without
                                  // lines under it; that is what separates an emptied route from
                                  // one the file does not mention.
                                  EXPECT_TRUE(r.Has(TParamSection::Chemin));
                                  EXPECT_TRUE(r.Has(TParamSection::Visu));
                                  EXPECT_TRUE(p.DisplayImagePath.isEmpty());
                                  EXPECT_EQ(p.LegendLabel, "Jour");
                                }},
                      TReadCase{"MaximumKeepsOnlyDigits", With({"[CPTMAX]", "12a"}),
                                [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.LegendMaximum, "0"); }},
                      TReadCase{"SettingsKeepTheirControlsRanges",
                                With({"[POSX]", "9000", "[POSY]", "-4", "[OMBRE]", "1", "0", "-40", "40", "[LOUPE]", "",
                                      "-3", "5000", "0"}),
                                [](const TProject& p, const TParamReadReport&) {
                                  // A number outside its range is moved to the nearest limit and
                                  // is no error. Under "[OMBRE]" the lines are flag, colour, X and
                                  // Y offset, so -40 and 40 become -6 and 6; under "[LOUPE]" zoom
                                  // -3 becomes 0 and smoothing 5000 becomes 50.
                                  EXPECT_EQ(p.LegendX, kViewWidth);
                                  EXPECT_EQ(p.LegendY, 0);
                                  EXPECT_EQ(p.ShadowDX, -6);
                                  EXPECT_EQ(p.ShadowDY, 6);
                                  EXPECT_EQ(p.MagnifierZoom, 0);
                                  EXPECT_EQ(p.Smoothing, 50);
                                }},
                      TReadCase{"MissingPicturesAreReported",
                                With({"[VISU]", "C:\\Cartes\\visu.bmp", "[LOUPE]", "/nulle/part/loupe.bmp", "50", "10",
                                      "1"}),
                                [](const TProject& p, const TParamReadReport& r) {
                                  // The list follows the file, the display picture ahead of the
                                  // lens.
                                  EXPECT_EQ(r.missingPictures,
                                            QStringList({"C:\\Cartes\\visu.bmp", "/nulle/part/loupe.bmp"}));
                                  EXPECT_EQ(p.DisplayImagePath, "C:\\Cartes\\visu.bmp");  // kept, written again
                                  // A missing lens picture is treated differently from a missing
                                  // display picture: its path is cleared and the lens switched off
                                  // although the file says 1, while its zoom is still taken over.
                                  EXPECT_TRUE(p.MagnifierImagePath.isEmpty());
                                  EXPECT_FALSE(p.MagnifierActive);
                                  EXPECT_EQ(p.MagnifierZoom, 50);
                                }},
                      // Our block's paths (UTF-8 where the section's lost a character) are looked for as the
                      // sections' are, and apply only over their section.
                      TReadCase{"MissingLensFromTheBlock",
                                With({"Vialu bloc 1", "loupe = /nulle/ete/loupe.bmp",
                                      "loupe.section = /nulle/?te/loupe.bmp", "[LOUPE]", "/nulle/?te/loupe.bmp", "50",
                                      "10", "1"}),
                                [](const TProject& p, const TParamReadReport& r) {
                                  // One entry, the block's path: the section's version with the
                                  // question mark is replaced before pictures are looked for, so
                                  // it is not reported as a second missing file.
                                  EXPECT_EQ(r.missingPictures, QStringList{"/nulle/ete/loupe.bmp"});
                                  EXPECT_TRUE(p.MagnifierImagePath.isEmpty());
                                  EXPECT_FALSE(p.MagnifierActive);
                                  // Set here because the file turns the lens on and there is no
                                  // picture for it.
                                  EXPECT_TRUE(r.magnifierWithoutPicture);
                                }},
                      TReadCase{"MissingDisplayPictureFromTheBlockIsKept",
                                With({"Vialu bloc 1", "visu = /nulle/ete.bmp", "visu.section = /nulle/?te.bmp",
                                      "[VISU]", "/nulle/?te.bmp"}),
                                [](const TProject& p, const TParamReadReport& r) {
                                  EXPECT_EQ(r.missingPictures, QStringList{"/nulle/ete.bmp"});
                                  // The block's spelling replaces the section's and stays in the
                                  // project even though the file is not found, so the next save
                                  // does not lose it.
                                  EXPECT_EQ(p.DisplayImagePath, "/nulle/ete.bmp");
                                }},
                      TReadCase{"BlockPathsWithoutTheirSectionsLeaveThePictures",
                                With({"Vialu bloc 1", "loupe = /nulle/loupe.bmp", "loupe.section = /ailleurs/loupe.bmp",
                                      "visu = /nulle/visu.bmp", "visu.section = /ailleurs/visu.bmp"}),
                                [](const TProject& p, const TParamReadReport& r) {
                                  // The paths recorded for the sections equal those already in the
                                  // project, yet the block does not apply: the sections themselves
                                  // must be in the file. Pictures it does not apply are not looked
                                  // for either.
                                  EXPECT_TRUE(r.missingPictures.isEmpty());
                                  EXPECT_EQ(p.MagnifierImagePath, "/ailleurs/loupe.bmp");
                                  EXPECT_EQ(p.DisplayImagePath, "/ailleurs/visu.bmp");
                                }},
                      // Without a map the file's camera stays as it is; the frames between stay between.
                      TReadCase{"KeyFrameTwoBillionAway",
                                {"[IPS]", "25", "[CLE]", "0\t0\t00:00", "2000000000\t-2000000000\t06:00", "[IMGMAX]",
                                 "150"},
                                [](const TProject& p, const TParamReadReport& r) {
                                  EXPECT_TRUE(r.error.isEmpty());
                                  ASSERT_EQ(p.Keys.Count, 2);
                                  EXPECT_EQ(p.Keys.X[1], 2000000000);
                                  // The file has no frame table, so this one is computed from the
                                  // two keys.
                                  ASSERT_EQ(p.Frames.Last, 150);
                                  // Halfway between 0 and 2000000000. The distance multiplied by
                                  // 75 frames is far beyond a 32-bit integer, so the interpolation
                                  // needs a wider type to land on this value.
                                  EXPECT_EQ(p.Frames.FX[75], 1000000000);
                                  EXPECT_EQ(p.Frames.FY[75], -1000000000);
                                  EXPECT_EQ(p.Frames.FX[150], 2000000000);
                                }},
                      TReadCase{
                          "AFolderIsNoPicture", With({"[VISU]", "<folder>", "[LOUPE]", "<folder>", "0", "10", "0"}),
                          [](const TProject&, const TParamReadReport& r) { EXPECT_EQ(r.missingPictures.size(), 2); }},
                      TReadCase{"SectionsTheFileLacksStayAsTheyWere", With({"[KM]", "1"}),
                                [](const TProject& p, const TParamReadReport& r) {
                                  EXPECT_EQ(p.LegendUnit, 1);
                                  EXPECT_EQ(p.Route.Last, 4);  // no route section: the route stays
                                  EXPECT_EQ(p.LegendLabel, "ailleurs");
                                  // The report tells a section that was absent from one that
                                  // happened to repeat the project's value.
                                  EXPECT_FALSE(r.Has(TParamSection::Txtautre));
                                  EXPECT_TRUE(r.Has(TParamSection::Km));
                                }},
                      TReadCase{"RouteTheFileLacksKeepsItsColoursAndSegments", With({"[COULROUTE]", "65280"}),
                                [](const TProject& p, const TParamReadReport&) {
                                  // A second copy gives the values to compare with. The new route
                                  // colour fills in points read from this file; those already in
                                  // the project keep their own colour, or loading a file without a
                                  // route would repaint it.
                                  const ProjectPtr before = Elsewhere();
                                  ASSERT_EQ(p.Route.Last, before->Route.Last);
                                  for (int i = 0; i <= p.Route.Last; ++i) {
                                    EXPECT_EQ(p.Route.C[i], before->Route.C[i]) << i;
                                    EXPECT_EQ(p.Route.S[i], before->Route.S[i]) << i;
                                  }
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamFileTest, WindowsFileReads) {
  // Written by hand as the Windows versions wrote it: CR LF, Windows-1252, a Windows path.
  const QString path = QStringLiteral(VIALU_TESTDATA "/paramfile/windows.vrd");
  // The same text with CR LF and with LF alone must give the same project, including the last
  // value on each line, which would otherwise keep a stray CR.
  for (const bool lfOnly : {false, true}) {
    SCOPED_TRACE(lfOnly ? "LF alone" : "CR LF");
    QByteArray bytes = ReadTextFile(path);
    // Checks that the file still has its CR LF ends, for instance after a checkout that converts
    // them; without this both passes could run on LF and the first would prove nothing.
    ASSERT_TRUE(bytes.contains("\r\n"));
    if (lfOnly) bytes.replace("\r\n", "\n");
    ProjectPtr p = Elsewhere();
    const TParamReadReport report = ReadParamText(bytes, *p, path);
    // The dash and the euro sign lie between 0x80 and 0x9F in Windows-1252, where Latin-1 has
    // control characters, so decoding as Latin-1 would fail here.
    EXPECT_EQ(p->LegendLabel, QStringLiteral("Étape à pied – 5 €"));
    EXPECT_EQ(p->CounterFont.name, QStringLiteral("Comic Sans MS"));
    EXPECT_EQ(p->Route.Last, 2);
    EXPECT_EQ(p->Route.C[2], 255u);  // no colour columns: the route colour
    EXPECT_EQ(p->Keys.Count, 3);
    // This expectation depends on the rate and labels in the sample file, so change the file and
    // these numbers together.
    EXPECT_EQ(p->Keys.T[1], 25);
    EXPECT_EQ(p->TotalFrames, 50);
    EXPECT_EQ(p->DisplayImagePath, QStringLiteral("C:\\Mes cartes\\été.bmp"));
    EXPECT_EQ(report.missingPictures, QStringList{p->DisplayImagePath});
    // The next save writes the path back as it came.
    EXPECT_TRUE(WriteParamFile(*p).contains("[VISU]\r\nC:\\Mes cartes\\\xE9t\xE9.bmp\r\n"));
  }
}

// Damaged files: what precedes the fault is read, the message says what and where, and
// the film plays whatever the file lacks.
struct TDamaged {
  const char* name;
  // Gets the bytes of a sound file and returns damaged ones, leaving the original as it was. Most
  // rows search for exact text, which has to match what the film built in the test produces.
  std::function<QByteArray(const QByteArray& good)> damage;
  // UTF-8 text in which %1 is replaced by the file's path. The line numbers count from 1 and
  // include the block, so one more line written ahead of a fault shifts them.
  const char* message;  // what the error says; empty: the file reads to its end
  std::function<void(const TProject& read, const TParamReadReport&)> check;
};
void PrintTo(const TDamaged& row, std::ostream* os) { *os << row.name; }

struct DamagedFiles : ParamFileTest, ::testing::WithParamInterface<TDamaged> {};

namespace {

// Replaces the first line under a header and keeps its CR LF. The header must be present on a line
// of its own, and under a table such as "[PHOTO]" the other lines stay.
QByteArray ReplaceLine(const QByteArray& good, const QByteArray& header, const QByteArray& replacement) {
  QByteArray bytes = good;
  const qsizetype at = bytes.indexOf(header + "\r\n") + header.size() + 2;
  const qsizetype end = bytes.indexOf("\r\n", at);
  return bytes.replace(at, end - at, replacement);
}

// The file up to the first tab of line n (from 1): a line cut short, at the file's end.
QByteArray CutInLine(const QByteArray& good, int n) {
  qsizetype at = 0;
  // Steps past n - 1 line ends to reach the start of line n. The cut keeps the tab, so the reader
  // finds a column begun but without its number.
  for (int line = 1; line < n; ++line) at = good.indexOf('\n', at) + 1;
  return good.left(good.indexOf('\t', at) + 1);
}

QByteArray RouteLines(int count) {
  QByteArray lines;
  // Four full columns, so the reader has no colour to fill in; X repeats after 700 points, as only
  // the number of points matters to the caller.
  for (int i = 0; i < count; ++i) lines += QByteArray::number(i % 700) + "\t1\t255\t0\r\n";
  return lines;
}

}  // namespace

// Key frames from frame 0 to the total, sorted, and a frame for every frame of the film.
void ExpectPlayable(const TProject& p) {
  // Stops here with fewer than two keys, since the checks below need a first and a last one that
  // differ.
  ASSERT_GE(p.Keys.Count, 2);
  EXPECT_EQ(p.Keys.T[0], 0);
  EXPECT_EQ(p.Keys.T[p.Keys.Count - 1], p.TotalFrames);
  // Strictly rising: two keys on one frame would leave a stretch of no length to interpolate over.
  for (int k = 1; k < p.Keys.Count; ++k) EXPECT_LT(p.Keys.T[k - 1], p.Keys.T[k]) << "key frame " << k;
  // The table may be longer than the film, but a shorter one would leave frames without a camera
  // position.
  EXPECT_GE(p.Frames.Last, p.TotalFrames);
}

TEST_P(DamagedFiles, KeepWhatPrecedesTheFaultAndPlay) {
  // The sound file's lines, for the messages below: block 1 to 5, route points 7 to 9, frames 11
  // to 21, rate 23, keys 25 to 27, frame count 29, and 69 in all. The keys are at frames 0, 5 and
  // 10 with X at 0, 7 and 14.
  const ProjectPtr source = Film(3, 1, 10, 3);
  const QByteArray good = WriteParamFile(*source);
  ProjectPtr p = Elsewhere();
  const QString path = Path(QStringLiteral("carte.vrd"));
  // Written to disk, not passed as text, so the message carries a real path.
  WriteTextFile(path, GetParam().damage(good));
  // Damage does not throw: it comes back in the report, with the project filled up to the fault.
  // An exception is for a file that cannot be read at all.
  const TParamReadReport report = ReadParamFile(path, *p);
  EXPECT_EQ(report.error, QString::fromUtf8(GetParam().message).arg(path)) << report.error.toStdString();
  ExpectPlayable(*p);
  GetParam().check(*p, report);
}

// Sections past the fault are the earlier project's; the route read before it stays.
void RouteWholeFromTheFile(const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.Route.Last, 2); }

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    ::testing::Values(
        TDamaged{"LetterInARouteNumber",
                 [](const QByteArray& g) { return QByteArray(g).replace("102\t50\t255\t0", "102\t5O\t255\t0"); },
                 "'5O' n'est pas une valeur entière correcte (ligne 9 de %1)",
                 [](const TProject& p, const TParamReadReport&) {
                   EXPECT_EQ(p.Route.Last, 1);  // the points before the bad one
                   EXPECT_EQ(p.TotalFrames, 40);
                 }},
        TDamaged{"LetterInTheFrameCount", [](const QByteArray& g) { return ReplaceLine(g, "[IMGMAX]", "1O"); },
                 "'1O' n'est pas une valeur entière correcte (ligne 29 de %1)",
                 [](const TProject& p, const TParamReadReport& r) {
                   RouteWholeFromTheFile(p, r);
                   // The file's key frames, its end moved to the length in effect; its frame
                   // table too short for that length, made again.
                   EXPECT_EQ(p.Keys.Count, 3);
                   // The frame count could not be read, so 40 frames from the earlier project stay
                   // in effect. The file's keys 0, 5 and 10 then become 0, 5 and 40: the inner key
                   // keeps its frame and only the end moves.
                   EXPECT_EQ(p.Keys.T[1], 5);
                   EXPECT_EQ(p.Keys.X[2], 14);
                   EXPECT_EQ(p.Frames.Last, 40);
                   EXPECT_EQ(p.Frames.FX[40], 14);
                 }},
        TDamaged{"CutFrameLine", [](const QByteArray& g) { return CutInLine(g, 13); },
                 "'' n'est pas une valeur entière correcte (ligne 13 de %1)", RouteWholeFromTheFile},
        TDamaged{"CutBeforeTheKeyFrames", [](const QByteArray& g) { return g.left(g.indexOf("[IPS]")); }, "",
                 RouteWholeFromTheFile},
        TDamaged{"OneKeyFrame",
                 [](const QByteArray& g) { return QByteArray(g).replace("7\t3\t00:05\r\n14\t6\t00:10\r\n", ""); }, "",
                 [](const TProject& p, const TParamReadReport&) {
                   // Only the key at frame 0 is left in the file. A film needs two, so an end key
                   // is added at the same position and the camera would stand still between them.
                   ASSERT_EQ(p.Keys.Count, 2);
                   EXPECT_EQ(p.Keys.X[1], p.Keys.X[0]);
                   EXPECT_EQ(p.Frames.Last, 10);  // the file's whole frame table
                 }},
        TDamaged{"HeaderAloneAtTheEnd", [](const QByteArray& g) { return g + "[IMGMAX]\r\n"; },
                 "'' n'est pas une valeur entière correcte (ligne 71 de %1)",
                 [](const TProject& p, const TParamReadReport&) {
                   // The first "[IMGMAX]" was read in full; the second, which has no value, does
                   // not undo it.
                   EXPECT_EQ(p.TotalFrames, 10);
                   EXPECT_EQ(p.Smoothing, 10);  // read before the fault
                 }},
        TDamaged{"HeaderAfterALaterHeader",
                 [](const QByteArray& g) { return QByteArray(g).replace("[CHEMIN]\r\n", "[PHOTO]\r\n[CHEMIN]\r\n"); },
                 "'[CHEMIN]' n'est pas une valeur entière correcte (ligne 7 de %1)",
                 [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.Route.Last, 4); }},
        TDamaged{"OverflowingLabel",
                 [](const QByteArray& g) { return QByteArray(g).replace("\t00:05", "\t99999999:00"); },
                 "'99999999:00' n'est pas une valeur entière correcte (ligne 26 de %1)",
                 [](const TProject& p, const TParamReadReport&) { EXPECT_EQ(p.Keys.Count, 2); }},
        // A line of ten million characters: the message quotes its start.
        TDamaged{"TenMillionCharacterNumber",
                 [](const QByteArray& g) { return ReplaceLine(g, "[IMGMAX]", QByteArray(10'000'000, '7') + "x"); },
                 "'7777777777777777777777777777777777777777…' n'est pas une valeur entière correcte (ligne 29 de %1)",
                 RouteWholeFromTheFile},
        // A NUL is shown, and what follows it in the message stays.
        TDamaged{"NulInANumber",
                 [](const QByteArray& g) {
                   // The literal is split because "\02" would be read as a single octal escape.
                   // The explicit length of 3 is needed too, as the constructor would otherwise
                   // stop at the NUL and keep only "1".
                   return ReplaceLine(g, "[IMGMAX]",
                                      QByteArray("1\0"
                                                 "2",
                                                 3));
                 },
                 "'1\\02' n'est pas une valeur entière correcte (ligne 29 de %1)", RouteWholeFromTheFile},
        TDamaged{"FrameRateNotInTheList", [](const QByteArray& g) { return ReplaceLine(g, "[IPS]", "0"); },
                 "'0' n'est pas une cadence d'images correcte (ligne 23 de %1)", RouteWholeFromTheFile},
        TDamaged{"FrameTableShorterThanTheFilm", [](const QByteArray& g) { return ReplaceLine(g, "[IMGMAX]", "20"); },
                 "",
                 [](const TProject& p, const TParamReadReport&) {
                   // The file has frames 0 to 10 for a film of 20, so the table is made again from
                   // the keys, whose end moves from 10 to 20 and still has X at 14.
                   EXPECT_EQ(p.Frames.Last, 20);
                   EXPECT_EQ(p.Frames.FX[20], 14);
                 }},
        TDamaged{"FrameCountWithoutKeyFrames",
                 [](const QByteArray& g) {
                   QByteArray bytes = g;
                   // Removes "[CLE]" with its lines up to the next header, which stays, so that
                   // ReplaceLine can still find "[IMGMAX]".
                   const qsizetype from = bytes.indexOf("[CLE]"), to = bytes.indexOf("[IMGMAX]");
                   return ReplaceLine(bytes.remove(from, to - from), "[IMGMAX]", "30");
                 },
                 "",
                 [](const TProject& p, const TParamReadReport&) {
                   // The earlier key frames, their end at the new length.
                   EXPECT_EQ(p.Keys.Count, 3);
                   // The earlier keys at 0, 20 and 40 become 0, 20 and 30; the middle one lies
                   // inside the new length and is not touched.
                   EXPECT_EQ(p.Keys.T[2], 30);
                   EXPECT_EQ(p.Frames.Last, 30);
                 }},
        TDamaged{"KeyFramesWithoutTheFrameTable",
                 [](const QByteArray& g) {
                   QByteArray bytes = g;
                   // Cuts from the "[PHOTO]" header up to "[IPS]", so the file has keys, rate and
                   // length but no frame table.
                   const qsizetype from = bytes.indexOf("[PHOTO]"), to = bytes.indexOf("[IPS]");
                   return bytes.remove(from, to - from);
                 },
                 "",
                 [](const TProject& p, const TParamReadReport&) {
                   // The camera follows the file's key frames, not the earlier film's table.
                   EXPECT_EQ(p.Frames.Last, 10);
                   // The earlier project's table would have X at 3 on frame 10 and 1 on frame 5,
                   // as its camera takes 20 frames to reach 7.
                   EXPECT_EQ(p.Frames.FX[10], 14);
                   EXPECT_EQ(p.Frames.FX[5], 7);
                 }},
        // Older programs write a route of any length into "[CHEMIN]": all of it is read.
        TDamaged{"FortyThousandRouteLinesAreAllRead",
                 [](const QByteArray& g) {
                   return QByteArray(g).replace("[PHOTO]\r\n", "[CHEMIN]\r\n" + RouteLines(40000) + "[PHOTO]\r\n");
                 },
                 "",
                 [](const TProject& p, const TParamReadReport& r) {
                   // The route grows as needed, so its length does not count as going beyond
                   // capacity, unlike too many frames or keys.
                   EXPECT_FALSE(r.beyondCapacity);
                   EXPECT_EQ(p.Route.Count(), 3 + 40000);  // the film's 3, then the second section's
                   EXPECT_EQ(p.Frames.Last, 10);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A full project cut at each of its section headers: what precedes the cut is the file's,
// and the film plays.
TEST_F(ParamFileTest, CutAtEverySectionPlays) {
  // The keys fall on 0, 16, 33 and 50. The inner ones are below 40, the length of Elsewhere, which
  // matters for the cut that has keys but no frame count.
  ProjectPtr source = Film(30, 2, 50, 4);
  // Null paths leave no picture to look for, so the overlay settings can be tested without files.
  SetEveryOverlay(*source, QString(), QString());
  const QByteArray whole = WriteParamFile(*source);
  QList<qsizetype> cuts;
  // Finds each header by the line end before it and cuts after that line end, so the last line
  // kept is whole and the header itself is gone.
  for (qsizetype at = whole.indexOf("\r\n["); at >= 0; at = whole.indexOf("\r\n[", at + 1)) cuts << at + 2;
  ASSERT_EQ(cuts.size(), 22);  // from the block alone to all but "[LOUPE]"
  for (const qsizetype at : cuts) {
    ProjectPtr p = Elsewhere();
    const QByteArray cut = whole.left(at);
    const TParamReadReport report = ReadParamText(cut, *p);
    SCOPED_TRACE(cut.right(40).toStdString());
    // A file that simply stops between sections is not an error; what is absent is taken from the
    // project read over.
    EXPECT_TRUE(report.error.isEmpty()) << report.error.toStdString();
    ExpectPlayable(*p);
    // Cuts fall on headers, so a header found in the cut has its whole section behind it, and so
    // do the sections before it. Where "[PHOTO]" is present the route is complete.
    if (cut.contains("[PHOTO]")) {
      EXPECT_EQ(p->Route.Last, source->Route.Last);
    }
    if (cut.contains("[CLE]")) {
      // Holds for the cut just ahead of "[IMGMAX]" too: the length is then 40, the end key moves
      // from 50 to 40 and the other three still lie before it, so none is dropped.
      EXPECT_EQ(p->Keys.Count, source->Keys.Count);
    }
  }
}

TEST_F(ParamFileTest, TablesBeyondCapacityKeepTheirFirstEntries) {
  // Starts with the frame and key tables filled to their limits, so that any entry added below is
  // one too many.
  ProjectPtr source = Film(2, 1, kMaxTotalFrames, kKeyFrameCapacity);
  QByteArray bytes = WriteParamFile(*source);
  // Two more frame lines go in at the end of the table, just ahead of the next header.
  bytes.replace("[IPS]\r\n", "0\t0\t1000\r\n0\t0\t1000\r\n[IPS]\r\n");
  // One more key, at 40 × 25 = frame 1000, and a frame count of 5000, which has to be brought down
  // to the 1000 a film may have.
  bytes.replace("[IMGMAX]\r\n1000", "0\t0\t40:00\r\n[IMGMAX]\r\n5000");
  ProjectPtr p = Elsewhere();
  const TParamReadReport report = ReadParamText(bytes, *p);
  EXPECT_TRUE(report.beyondCapacity);
  EXPECT_EQ(p->Frames.Last, kFrameCapacity - 1);
  EXPECT_EQ(p->Keys.Count, kKeyFrameCapacity);
  EXPECT_EQ(p->TotalFrames, kMaxTotalFrames);
  EXPECT_EQ(p->Keys.T[kKeyFrameCapacity - 1], kMaxTotalFrames);  // the end key frame at the film's end
  // The message shown to the user names the route's own limit, so it must follow kRouteLimit if
  // that changes.
  EXPECT_TRUE(BeyondCapacityMessage("x.vrd").contains(QString::number(kRouteLimit) + " points"));
}

// Earlier versions wrote 1000 frames at 10 per second: 100 s, whose end key frame reads
// "00:00" like the first, so "Modifier" at frame 0 would edit the end.
TEST_F(ParamFileTest, FilmOf100SecondsAtTenEndsShortOfThem) {
  // Keys at 0, 500 and 1000. At 10 per second the last is 100 seconds, one more than two digits
  // can show.
  ProjectPtr source = Film(40, 1, kMaxTotalFrames, 3, 10);
  // Confirms the starting point: the seconds wrap at 100, so the end key is labelled like the
  // first one.
  ASSERT_EQ(source->Keys.Label[2], "00:00");
  ProjectPtr p = Elsewhere();
  const TParamReadReport report = ReadParamText(WriteParamFile(*source), *p);
  EXPECT_FALSE(report.beyondCapacity);  // nothing the file holds was left out
  EXPECT_EQ(p->TotalFrames, 999);
  ASSERT_EQ(p->Keys.Count, 3);
  EXPECT_EQ(p->Keys.T[1], 500);
  EXPECT_EQ(p->Keys.T[2], 999);
  // 999 frames are 99 seconds and 9 frames, the last label at this rate that does not repeat an
  // earlier one.
  EXPECT_EQ(p->Keys.Label[2], "99:09");
  EXPECT_EQ(p->Keys.X[2], 14);
  EXPECT_EQ(p->Frames.Last, 999);
  // The end key's position moves with it to frame 999. Merely dropping the table's last frame
  // would leave X at 13 here, one short of where the camera is meant to arrive.
  EXPECT_EQ(p->Frames.FX[999], 14);
  EXPECT_EQ(p->Frames.FP[999], 1000);
  // At 12 per second the same 1000 frames are 83 s: the film stays as it is.
  ProjectPtr twelve = Elsewhere();
  EXPECT_FALSE(ReadParamText(WriteParamFile(*Film(40, 1, kMaxTotalFrames, 3, 12)), *twelve).beyondCapacity);
  EXPECT_EQ(twelve->TotalFrames, kMaxTotalFrames);
}

TEST_F(ParamFileTest, AFolderInTheFilesPlaceSaysSo) {
  const QString path = Path(QStringLiteral("dossier.vrd"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dossier.vrd")));
  errno = ENOSPC;  // whatever an earlier call left must not become the reason
  ProjectPtr p = Elsewhere();
  try {
    ReadParamFile(path, *p);
    // Reached only if nothing was thrown; without it a read that succeeds would let the test pass.
    ADD_FAILURE() << "read";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Impossible de lire le fichier %1 : un dossier porte ce nom").arg(path));
  }
}

// A save that fails, whether midway or before it starts, must leave the earlier file byte for byte
// and no half-written file beside it.
TEST_F(ParamFileTest, FailedSaveKeepsThePreviousFile) {
  const QString path = Path(QStringLiteral("carte.vrd"));
  const ProjectPtr small = Film(1);
  SaveParamFile(*small, path);
  const QByteArray previous = ReadTextFile(path);
  // A full route makes a file far larger than the one-point file, so the size limit below stops
  // the save partway.
  const ProjectPtr large = Film(kRouteCapacity);
  const struct {
    // Each row is a way to fail: the label goes into the trace, the path is where to save, prepare
    // sets the obstacle up, and reason is looked for in the message after its fixed beginning.
    const char* label;
    QString path;
    std::function<void()> prepare;
    const char* reason;
  } rows[] = {
      {"FileSizeLimit", path, [] {}, "fichier trop grand"},
      {"FolderInPlace", Path(QStringLiteral("dossier.vrd")), [&] { QDir(dir.path()).mkdir("dossier.vrd"); }, ""},
      {"MissingFolder", Path(QStringLiteral("absent/carte.vrd")), [] {}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    row.prepare();
    try {
      std::unique_ptr<TFileSizeLimit> limit;
      // Leaves room for the previous file's size and 100 bytes more. The limit belongs to the try
      // block, so it is destroyed before the handler runs and does not last into the other rows.
      if (row.path == path) limit = std::make_unique<TFileSizeLimit>(previous.size() + 100);
      SaveParamFile(*large, row.path);
      ADD_FAILURE() << "saved";
    } catch (const EFileError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Impossible d'écrire le fichier %1 : ").arg(row.path)))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String(row.reason))) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(ReadTextFile(path), previous);
  // Lists files only, so the folder made by the second row does not appear.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"carte.vrd"});  // no temporary file left
}

TEST_F(ParamFileTest, EveryByteOfATextComesBackAsItWas) {
  QByteArray label;
  // The counter is an int because a byte could not go past 0xFF to end the loop. Control
  // characters below 0x20 are left out, line ends among them.
  for (int b = 0x20; b <= 0xFF; ++b) label += char(b);
  const ProjectPtr source = Film(0);
  QByteArray bytes = WriteParamFile(*source);
  // Puts the bytes straight into the section and leaves the block as it was, so the text that
  // comes back can only be the section's.
  bytes.replace("[TXTAUTRE]\r\n", "[TXTAUTRE]\r\n" + label);
  ProjectPtr read = Elsewhere();
  ReadParamText(bytes, *read);
  const QString& text = read->LegendLabel;
  // One byte gives one character, which is why the checks below can index the text with the byte's
  // value less 0x20.
  ASSERT_EQ(text.size(), label.size());
  EXPECT_EQ(text[0x80 - 0x20], QChar(0x20AC));  // €
  EXPECT_EQ(text[0x81 - 0x20], QChar(0x81));    // unassigned: kept as it came
  EXPECT_EQ(text[0xE9 - 0x20], QChar(0xE9));    // é
  // Also shows that the block gains no line for this label: Windows-1252 gives back all its bytes,
  // so the section is enough.
  EXPECT_EQ(WriteParamFile(*read), bytes);
}

// With a map open, the camera the file gives stays within what the viewport scrolls to
// over it: the key frames and the frame table alike.
TEST_F(ParamFileTest, CameraWithinTheMapsScroll) {
  ProjectPtr p = Elsewhere();
  p->MapName = QStringLiteral("carte.bmp");
  // The map's size sets how far the view can scroll: from 0 to 1600 - kViewWidth across and from 0
  // to 1200 - kViewHeight down.
  SetMapSize(*p, 1600, 1200);
  const TParamReadReport report =
      ReadParamText(Crlf({"[PHOTO]", "0\t0\t0", "2000000000\t-7\t500", "-2147483648\t2147483647\t1000", "[IPS]", "25",
                          "[CLE]", "0\t0\t00:00", "2000000000\t-2000000000\t00:02", "[IMGMAX]", "2"}),
                    *p);
  EXPECT_TRUE(report.error.isEmpty());
  ASSERT_EQ(p->Keys.Count, 2);
  // Far right is held at the last scroll position and far up at 0; the file's numbers are clamped,
  // not refused.
  EXPECT_EQ(p->Keys.X[1], 1600 - kViewWidth);
  EXPECT_EQ(p->Keys.Y[1], 0);
  // The three lines cover frames 0 to 2, so the file's own table is used and not one made from the
  // keys. Frame 2 shows it: its X is 0, from the table, while the key on that frame is at the
  // right edge.
  ASSERT_EQ(p->Frames.Last, 2);
  EXPECT_EQ(p->Frames.FX[1], 1600 - kViewWidth);
  EXPECT_EQ(p->Frames.FY[1], 0);
  // The smallest and largest 32-bit integers are read as numbers and clamped like the others, so
  // bounding them must not overflow.
  EXPECT_EQ(p->Frames.FX[2], 0);
  EXPECT_EQ(p->Frames.FY[2], 1200 - kViewHeight);
  // The camera is moved but the share of the film elapsed stays as the file has it.
  EXPECT_EQ(p->Frames.FP[1], 500);
}

// What the writer writes of any file it read reads back to the same bytes: the block's
// paths, checked or not, and far key frames included.
struct TRewrite {
  const char* name;
  // May lack most sections, as the first read and write complete them from the start-up project.
  QStringList lines;
};
void PrintTo(const TRewrite& row, std::ostream* os) { *os << row.name; }

struct Rewrite : ParamFileTest, ::testing::WithParamInterface<TRewrite> {};

TEST_P(Rewrite, WriteReadWriteKeepsTheBytes) {
  // Builds a project as it is before any file is opened: the keys are reset first, then the frame
  // table is made from them. The writer needs both.
  const auto startUp = [] {
    auto p = std::make_unique<TProject>();
    ResetKeyFrames(*p);
    BuildFrameTable(*p);
    return p;
  };
  // Two separate projects in the same state, so the second gets nothing from the first except
  // through the written bytes.
  ProjectPtr first = startUp(), second = startUp();
  ReadParamText(Crlf(GetParam().lines), *first);
  // The comparison starts from this text and not from the row's lines: it has all the sections,
  // where the row has a few.
  const QByteArray written = WriteParamFile(*first);
  ReadParamText(written, *second);
  // A path kept in one form on the first read and in another on the second would show here, and
  // files would change each time they were opened and saved.
  EXPECT_EQ(WriteParamFile(*second), written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Rewrite,
    ::testing::Values(
        // A lens the block names for a section the file lacks: start-up's empty path.
        TRewrite{"LensFromTheBlockWithoutItsSection",
                 {"Vialu bloc 1", "loupe = /nulle/loupe.bmp", "loupe.section = ", "[CHEMIN]", "[IMGMAX]", "10"}},
        TRewrite{"MissingLensFromTheBlock",
                 {"Vialu bloc 1", "loupe = /nulle/ete.bmp", "loupe.section = /nulle/?te.bmp", "[LOUPE]",
                  "/nulle/?te.bmp", "50", "10", "1"}},
        TRewrite{"MissingDisplayPictureFromTheBlock",
                 {"Vialu bloc 1", "visu = /nulle/ete.bmp", "visu.section = /nulle/?te.bmp", "[VISU]",
                  "/nulle/?te.bmp"}},
        TRewrite{"KeyFrameTwoBillionAway",
                 {"[IPS]", "25", "[CLE]", "0\t0\t00:00", "2000000000\t2000000000\t06:00", "[IMGMAX]", "150"}}),
    [](const auto& info) { return std::string(info.param.name); });
