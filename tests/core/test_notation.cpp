/*
 * Checks the conversions between text and numbers: picking a field out of a separated line, strict
 * integer parsing, frame times written as seconds and frames, and the digit filter for typed
 * values. Bad input is met in two ways: StrToInt and ParseFrameTime throw EConvertError, while
 * DigitsOrZero answers "0" and SplitField gives an empty string for a field that is not there.
 */
#include "model/errors.h"
#include "model/notation.h"

#include <gtest/gtest.h>

#include <cstring>

// Fields count from 1. Two separators in a row enclose an empty field, so 7 is the fourth field of
// the tabbed text.
TEST(SplitField, CutsAtOneCharacterSeparator) {
  const QString tabbed = QStringLiteral("12\t34\t\t7");
  EXPECT_EQ(SplitField(tabbed, 1, '\t'), "12");
  EXPECT_EQ(SplitField(tabbed, 3, '\t'), "");
  EXPECT_EQ(SplitField(tabbed, 4, '\t'), "7");
  EXPECT_EQ(SplitField(tabbed, 5, '\t'), "");
  EXPECT_EQ(SplitField("abc", 2, '.'), "");
  EXPECT_EQ(SplitField("abc", 1, '.'), "abc");
  EXPECT_EQ(SplitField("carte.bmp", 1, '.'), "carte");
  EXPECT_EQ(SplitField(".bmp", 1, '.'), "");
  EXPECT_EQ(SplitField("alpes.2004.bmp", 1, '.'), "alpes");
}

TEST(StrToInt, AcceptsSignAndDigitsOnly) {
  EXPECT_EQ(StrToInt("0"), 0);
  EXPECT_EQ(StrToInt("-16777211"), -16777211);
  EXPECT_EQ(StrToInt("+7"), 7);
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  // The lowest int is written as a subtraction because 2147483648 by itself does not fit an int.
  EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
  for (const char* bad : {"", "-", "12a", " 1", "1 ", "2147483648", "1.5", "0x10"}) {
    try {
      StrToInt(QString::fromLatin1(bad));
      ADD_FAILURE() << "accepted " << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(bad));
    }
  }
}

// The message quotes the text's start only, and a NUL in it as "\0": printed as a C
// string, the message goes on to its end.
TEST(StrToInt, MessageQuotesALongOrOddTextShort) {
  struct Row {
    const char* name;
    QString text;
    QString quoted;
  };
  // Forty sevens already exceed an int, so even the row without a letter is rejected. Forty is
  // also the longest text quoted whole.
  const QString forty(40, u'7');
  const Row rows[] = {
      {"FortyCharactersWhole", forty, forty},
      {"FortyOneCharacters", forty + 'x', forty + QChar(u'…')},
      {"TenMillionCharacters", QString(10'000'000, u'7') + 'x', forty + QChar(u'…')},
      {"NulInside", QStringLiteral("12") + QChar(u'\0') + QStringLiteral("34"), QStringLiteral("12\\034")},
      {"NulPastTheStart", forty + QChar(u'\0'), forty + QChar(u'…')},
      // A character outside the BMP is two UTF-16 units: it is not cut in two.
      {"WideCharacterAtTheCut", QString(39, u'7') + QStringLiteral("😀") + 'x', QString(39, u'7') + QChar(u'…')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      StrToInt(row.text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(row.quoted));
      // strlen stops at the first NUL, so equal lengths prove that the message contains none.
      EXPECT_EQ(std::strlen(e.what()), size_t(e.Message().toUtf8().size()));
    }
  }
}

// The result is seconds times rate plus frames: 05:24 at 25 is 5 x 25 + 24 = 149. A text without a
// colon is an error, not a count of whole seconds.
TEST(FrameTime, ParsesAtTheRateInEffect) {
  EXPECT_EQ(ParseFrameTime("06:00", 25), 150);
  EXPECT_EQ(ParseFrameTime("06:00", 10), 60);
  EXPECT_EQ(ParseFrameTime("00:30", 25), 30);  // the frames field is not limited to the rate
  EXPECT_EQ(ParseFrameTime("05:24", 25), 149);
  EXPECT_THROW(ParseFrameTime("06", 25), EConvertError);
  EXPECT_THROW(ParseFrameTime("", 25), EConvertError);
  // Seconds times the rate past an int's range is a conversion error, not a wrapped frame.
  EXPECT_EQ(ParseFrameTime("85899345:22", 25), 2147483647);
  // 85899345 x 25 is 2147483625, which leaves room for 22 more frames but not for 23.
  EXPECT_THROW(ParseFrameTime("85899345:23", 25), EConvertError);
  EXPECT_THROW(ParseFrameTime("2147483647:00", 30), EConvertError);
  EXPECT_EQ(ParseFrameTime("-85899345:-23", 25), -2147483647 - 1);
}

TEST(FrameTime, FormatsTwoDigitsEach) {
  struct Row {
    int frame, fps;
    const char* text;
  };
  // Seconds are shown modulo 100: frame 2499 at 25 gives 99:24, but frame 2500 is 100 seconds and
  // gives 00:00. From there on the text no longer parses back to its frame.
  for (const Row& r : {Row{0, 25, "00:00"}, Row{150, 25, "06:00"}, Row{151, 25, "06:01"}, Row{2499, 25, "99:24"},
                       Row{2500, 25, "00:00"}, Row{1000, 30, "33:10"}, Row{9, 10, "00:09"}})
    EXPECT_EQ(FormatFrameTime(r.frame, r.fps), QString::fromLatin1(r.text)) << r.frame << " at " << r.fps;
}

TEST(DigitsOrZero, KeepsOnlyDigitStrings) {
  struct Row {
    const char* text;
    const char* kept;
  };
  // One character that is not a digit rejects the whole text. Leading zeros stay, because the
  // result is text and not a number.
  for (const Row& r : {Row{"120", "120"}, Row{"007", "007"}, Row{"", "0"}, Row{"12a", "0"}, Row{"-", "0"},
                       Row{"-5", "0"}, Row{" 5", "0"}, Row{"1.5", "0"}})
    EXPECT_EQ(DigitsOrZero(QString::fromLatin1(r.text)), QString::fromLatin1(r.kept)) << r.text;
  EXPECT_EQ(DigitsOrZero(QStringLiteral("١٢")), "0");  // digits of another script are not ours
}
