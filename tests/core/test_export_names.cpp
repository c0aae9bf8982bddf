// Names of the exported files: one picture, a numbered sequence, an AVI film.
#include "export/bmp_export.h"

#include <gtest/gtest.h>

namespace {

// Shared by the three parameterised suites below, each of which passes the path to its own naming
// function.
struct TNameCase {
  const char* label;
  QString path;
  QString expected;  // empty: nothing is written
};

void PrintTo(const TNameCase& c, std::ostream* os) { *os << c.label; }
// GoogleTest builds the test's name from this, so labels must be unique within a suite and hold
// only letters, digits or underscores.
std::string RowName(const ::testing::TestParamInfo<TNameCase>& info) { return info.param.label; }

struct SingleBmpNames : ::testing::TestWithParam<TNameCase> {};
// The file name starts after the last slash or colon; dots before that belong to folders and are
// kept. From there the first dot ends the name, so "a.b.bmp" becomes "a.bmp".
TEST_P(SingleBmpNames, CutAtTheFileNamesFirstDot) { EXPECT_EQ(SingleBmpName(GetParam().path), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Export, SingleBmpNames,
    ::testing::Values(TNameCase{"OtherExtension", "/films/image.png", "/films/image.bmp"},
                      TNameCase{"NoExtension", "/films/image", "/films/image.bmp"},
                      TNameCase{"DotInFolderKeptWhole", "/mes.films/image.bmp", "/mes.films/image.bmp"},
                      TNameCase{"DotInUserFolder", "/home/ann.lee/films/image.bmp", "/home/ann.lee/films/image.bmp"},
                      TNameCase{"TwoDots", "/films/a.b.bmp", "/films/a.bmp"},
                      TNameCase{"AfterColon", "D:image.jpg", "D:image.bmp"},
                      TNameCase{"BareName", "image", "image.bmp"}, TNameCase{"FolderOnly", "/films/", ""},
                      TNameCase{"Empty", "", ""}),
    RowName);

struct SequenceNames : ::testing::TestWithParam<TNameCase> {};
TEST_P(SequenceNames, FirstFrameName) {
  // The name is built in two steps: the base once from the chosen path, then a name for each frame
  // number. An empty base means there is nothing to write, so no frame name is asked for.
  const QString base = SequenceBaseName(GetParam().path);
  EXPECT_EQ(base.isEmpty() ? QString() : SequenceFrameName(base, 1), GetParam().expected);
}
// The name is cut at its first dot, then to four characters, and the number follows in four
// digits: "alpes.bmp" gives "alpes", "alpe", then "alpe0001.bmp". With nothing before the dot
// there is no base.
INSTANTIATE_TEST_SUITE_P(Export, SequenceNames,
                         ::testing::Values(TNameCase{"CutToFourCharacters", "/Films/alpes.bmp", "/Films/alpe0001.bmp"},
                                           TNameCase{"NoExtension", "/Films/vol", "/Films/vol0001.bmp"},
                                           TNameCase{"FirstDot", "/Films/ab.cd.bmp", "/Films/ab0001.bmp"},
                                           TNameCase{"DotInFolder", "/mes.films/vol", "/mes.films/vol0001.bmp"},
                                           TNameCase{"EmptyPrefix", "/Films/.bmp", ""},
                                           TNameCase{"FolderOnly", "/Films/", ""}),
                         RowName);

// Shorter numbers are padded with zeros, and longer ones lose their leading digits: 12345 gives
// 2345, the same name as frame 2345.
TEST(SequenceFrameNames, LastFourDigitsOfTheFrameNumber) {
  const struct {
    int n;
    const char* name;
  } rows[] = {{7, "/F/alpe0007.bmp"}, {150, "/F/alpe0150.bmp"}, {1000, "/F/alpe1000.bmp"}, {12345, "/F/alpe2345.bmp"}};
  for (const auto& row : rows) EXPECT_EQ(SequenceFrameName("/F/alpe", row.n), row.name) << row.n;
}

struct AviNames : ::testing::TestWithParam<TNameCase> {};
// Only the part after the last slash or colon is put in lower case, since changing a folder's case
// could point to another folder where case matters.
TEST_P(AviNames, LowerCaseFileNameWithAviExtension) { EXPECT_EQ(AviOutputName(GetParam().path), GetParam().expected); }
// An ending of .avi in either case is kept as the extension; any other is treated as part of the
// name, so "Film.mpg" becomes "film.mpg.avi". Accented capitals must be lowered too, which a
// conversion limited to ASCII would miss.
INSTANTIATE_TEST_SUITE_P(
    Export, AviNames,
    ::testing::Values(TNameCase{"UpperExtension", "Film.AVI", "film.avi"}, TNameCase{"NoExtension", "Film", "film.avi"},
                      TNameCase{"OtherExtension", "Film.mpg", "film.mpg.avi"},
                      TNameCase{"FolderKeepsItsCase", "/Mes.Films/Film", "/Mes.Films/film.avi"},
                      TNameCase{"AccentedCapitals", "/Vidéos/ÉTÉ À ÇA.AVI", "/Vidéos/été à ça.avi"},
                      TNameCase{"DotOnlyInFolder", "/a.avi/Film", "/a.avi/film.avi"},
                      TNameCase{"AfterColon", "C:Film.Avi", "C:film.avi"}),
    RowName);

}  // namespace
