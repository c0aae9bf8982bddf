// Names of the exported files: one picture, a numbered sequence (the window's and the
// command line's patterns), an AVI film.
#include "export/bmp_export.h"
#include "model/errors.h"

#include <gtest/gtest.h>

namespace {

struct TNameCase {
  const char* label;
  QString path;
  QString expected;  // empty: nothing is written
};

void PrintTo(const TNameCase& c, std::ostream* os) { *os << c.label; }
// GoogleTest builds test names from these labels, so each must be unique within its suite and made
// of letters, digits or underscores.
std::string RowName(const ::testing::TestParamInfo<TNameCase>& info) { return info.param.label; }

struct SingleBmpNames : ::testing::TestWithParam<TNameCase> {};
// The dot is looked for only after the folder part: "/films/a.b.bmp" becomes "/films/a.bmp", while
// the dot in "/mes.films/" is left alone. With no file name after the folder the result is empty,
// not a bare ".bmp".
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
  // The base is empty for a path without a usable prefix; SequenceFrameName is then not called,
  // and the row expects an empty name.
  const QString base = SequenceBaseName(GetParam().path);
  EXPECT_EQ(base.isEmpty() ? QString() : SequenceFrameName(base, 1), GetParam().expected);
}
// The file name is cut at its first dot, then to four characters, and the frame number fills four
// more: "alpes.bmp" gives "alpe", then "alpe0001.bmp".
INSTANTIATE_TEST_SUITE_P(Export, SequenceNames,
                         ::testing::Values(TNameCase{"CutToFourCharacters", "/Films/alpes.bmp", "/Films/alpe0001.bmp"},
                                           TNameCase{"NoExtension", "/Films/vol", "/Films/vol0001.bmp"},
                                           TNameCase{"FirstDot", "/Films/ab.cd.bmp", "/Films/ab0001.bmp"},
                                           TNameCase{"DotInFolder", "/mes.films/vol", "/mes.films/vol0001.bmp"},
                                           TNameCase{"EmptyPrefix", "/Films/.bmp", ""},
                                           TNameCase{"FolderOnly", "/Films/", ""}),
                         RowName);

// The number takes exactly four places: 7 is padded to 0007 and 12345 loses its first digit, so
// frames 2345 and 12345 share a file name.
TEST(SequenceFrameNames, LastFourDigitsOfTheFrameNumber) {
  const struct {
    int n;
    const char* name;
  } rows[] = {{7, "/F/alpe0007.bmp"}, {150, "/F/alpe0150.bmp"}, {1000, "/F/alpe1000.bmp"}, {12345, "/F/alpe2345.bmp"}};
  for (const auto& row : rows) EXPECT_EQ(SequenceFrameName("/F/alpe", row.n), row.name) << row.n;
}

struct AviNames : ::testing::TestWithParam<TNameCase> {};
// Only an .avi extension, in any case, is replaced; another one stays and gets .avi after it, so
// "Film.mpg" becomes "film.mpg.avi". Lower case applies after the last slash or colon, accented
// letters included.
TEST_P(AviNames, LowerCaseFileNameWithAviExtension) { EXPECT_EQ(AviOutputName(GetParam().path), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Export, AviNames,
    ::testing::Values(TNameCase{"UpperExtension", "Film.AVI", "film.avi"}, TNameCase{"NoExtension", "Film", "film.avi"},
                      TNameCase{"OtherExtension", "Film.mpg", "film.mpg.avi"},
                      TNameCase{"FolderKeepsItsCase", "/Mes.Films/Film", "/Mes.Films/film.avi"},
                      TNameCase{"AccentedCapitals", "/Vidéos/ÉTÉ À ÇA.AVI", "/Vidéos/été à ça.avi"},
                      TNameCase{"DotOnlyInFolder", "/a.avi/Film", "/a.avi/film.avi"},
                      TNameCase{"AfterColon", "C:Film.Avi", "C:film.avi"}),
    RowName);

// A row with a file tests an accepted name and leaves quoted unused; a row without one tests a
// refusal and leaves frame unused.
struct TPatternCase {
  const char* label;
  QString name;
  int frame;
  QString file;    // frame's file; empty: the name is refused
  QString quoted;  // what the refusal quotes of the name
};

void PrintTo(const TPatternCase& c, std::ostream* os) { *os << c.label; }
std::string PatternRowName(const ::testing::TestParamInfo<TPatternCase>& info) { return info.param.label; }

struct SequencePatterns : ::testing::TestWithParam<TPatternCase> {};
TEST_P(SequencePatterns, OneNumberFieldOrARefusalQuotingTheFault) {
  const TPatternCase& c = GetParam();
  if (!c.file.isEmpty()) {
    EXPECT_TRUE(HoldsNumberField(c.name));
    EXPECT_EQ(ParseSequencePattern(c.name).FileName(c.frame), c.file);
    return;
  }
  try {
    ParseSequencePattern(c.name);
    // Reached only if the parser did not throw. ADD_FAILURE records the failure without throwing,
    // so the handler below does not see it.
    ADD_FAILURE() << "taken";
  } catch (const EVialuError& e) {
    EXPECT_TRUE(e.Message().startsWith(c.name + " : ")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(c.quoted)) << e.Message().toStdString();
  }
}
// The width is a minimum of one to nine digits, padded with zeros even without a leading 0: 42 in
// "%9d" gives 000000042, and 12345 in "%04d" keeps all five digits, unlike in SequenceFrameName. A
// pair %% is one literal percent, so "f_%%d.png" holds no field. A stray percent is refused and
// quoted with the character after it, if there is one, as "%." in "f_%.png".
INSTANTIATE_TEST_SUITE_P(
    Export, SequencePatterns,
    ::testing::Values(TPatternCase{"FourDigits", "f_%04d.png", 7, "f_0007.png", {}},
                      TPatternCase{"MoreThanTheDigits", "f_%04d.png", 12345, "f_12345.png", {}},
                      TPatternCase{"AsManyAsTheNumberHas", "f_%d.png", 7, "f_7.png", {}},
                      TPatternCase{"LiteralPercentBefore", "a%%b_%d.png", 12, "a%b_12.png", {}},
                      TPatternCase{"LiteralPercentAfter", "f_%02d_100%%.bmp", 3, "f_03_100%.bmp", {}},
                      TPatternCase{"NineDigitsWithoutTheZero", "%9d.bmp", 42, "000000042.bmp", {}},
                      TPatternCase{"NineDigits", "/films/%09d.bmp", 0, "/films/000000000.bmp", {}},
                      TPatternCase{"PercentInFolder", "/100%%/f%d.png", 1, "/100%/f1.png", {}},
                      TPatternCase{"TwoFields", "o_%04d%04d.png", 0, {}, "« %04d » en est un second"},
                      TPatternCase{"TwoPlainFields", "%d_%d.png", 0, {}, "« %d » en est un second"},
                      TPatternCase{"StringField", "f_%s.png", 0, {}, "« %s »"},
                      TPatternCase{"TenDigits", "f_%10d.png", 0, {}, "« %10d »"},
                      TPatternCase{"ZeroDigits", "f_%0d.png", 0, {}, "« %0d »"},
                      TPatternCase{"LonePercent", "f_%.png", 0, {}, "« %. »"},
                      TPatternCase{"TrailingPercent", "f_%d%", 0, {}, "« % »"},
                      TPatternCase{"OtherField", "f_%x.png", 0, {}, "« %x »"},
                      TPatternCase{"EscapedFieldOnly", "f_%%d.png", 0, {}, "%d ou %0Nd"},
                      TPatternCase{"NoField", "images.png", 0, {}, "%d ou %0Nd"}),
    PatternRowName);

// Percent signs are read from left to right: in "100%%%d.png" the first two make a literal percent
// and the third opens %d. A lone percent, as in "100%.png", simply counts as no field here,
// whereas ParseSequencePattern refuses one.
TEST(SequencePatterns, AnEscapedFieldAsksForNoSequence) {
  EXPECT_FALSE(HoldsNumberField("100%%d.png"));
  EXPECT_FALSE(HoldsNumberField("100%.png"));
  EXPECT_TRUE(HoldsNumberField("100%%%d.png"));
}

}  // namespace
