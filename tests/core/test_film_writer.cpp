// The films to share, written directly: frames it cannot take are refused with a reason
// before any pixel is read, and a film finished twice stays whole.
#include "export/film_writer.h"
#include "model/errors.h"
#include "tests/film_readback.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TRefusedFrame {
  const char* name;
  bool alpha;
  QSize size;
  QImage::Format format;
};

class FilmWriterRefuses : public ::testing::TestWithParam<TRefusedFrame> {};

TEST_P(FilmWriterRefuses, AFrameItCannotTake) {
  QTemporaryDir dir;
  TFilmSettings settings;
  settings.format = TFilmFormat::webm;
  settings.alpha = GetParam().alpha;
  TFilmWriter writer(dir.filePath("film.webm"), settings);
  QImage frame(GetParam().size, GetParam().format);
  frame.fill(Qt::white);
  EXPECT_THROW(writer.Write(frame), EFileError);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FilmWriterRefuses,
    ::testing::Values(TRefusedFrame{"Smaller", false, {100, 100}, QImage::Format_RGB32},
                      TRefusedFrame{"Larger", false, {1440, 1152}, QImage::Format_RGB32},
                      TRefusedFrame{"ThreeBytesAPixel", false, {720, 576}, QImage::Format_RGB888},
                      TRefusedFrame{"NoAlphaForATransparentFilm", true, {720, 576}, QImage::Format_RGB32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilmWriter, RefusesARateOfNothingAndAFolderThatIsNot) {
  QTemporaryDir dir;
  TFilmSettings settings;
  settings.rate = 0;
  EXPECT_THROW(TFilmWriter(dir.filePath("film.mp4"), settings), EFileError);
  EXPECT_THROW(TFilmWriter(dir.filePath("nowhere/film.mp4"), TFilmSettings{}), EFileError);
}

TEST(FilmWriter, FinishedTwiceIsOneWholeFilm) {
  QTemporaryDir dir;
  const QString path = dir.filePath("film.mp4");
  TFilmWriter writer(path, TFilmSettings{});
  QImage frame(720, 576, QImage::Format_RGB32);
  for (int n = 0; n < 3; ++n) {
    frame.fill(qRgb(40 * n, 90, 200));
    writer.Write(frame);
  }
  writer.Finish();
  writer.Finish();
  const auto film = ReadBack(path);
  ASSERT_TRUE(film);
  EXPECT_EQ(film->frames.size(), 3u);
}

}  // namespace
