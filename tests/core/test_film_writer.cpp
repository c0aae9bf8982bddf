// The films to share, written directly: frames it cannot take are refused with a reason
// before any pixel is read, a film finished twice stays whole, every film says its colours
// and holds the ones it was given at every size, and our conversion matches swscale's.
#include "export/encoders.h"
#include "export/film_writer.h"
#include "model/errors.h"
#include "tests/film_readback.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each row departs in one respect from a frame the writer would take, its size, its pixel format
// or its missing alpha, so a throw points at that one check.
struct TRefusedFrame {
  const char* name;
  bool alpha;
  QSize size;
  QImage::Format format;
};

class FilmWriterRefuses : public ::testing::TestWithParam<TRefusedFrame> {};

// The writer is built outside EXPECT_THROW: a constructor that threw would fail the test, so the
// refusal has to come from Write. The folder is declared before the writer and so outlives it,
// which lets the writer close its file before the folder is removed.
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

// Both refusals come from the constructor, before a frame is offered. The second call takes
// default settings, so the missing folder is the only thing wrong with it.
TEST(FilmWriter, RefusesARateOfNothingAndAFolderThatIsNot) {
  QTemporaryDir dir;
  TFilmSettings settings;
  settings.rate = 0;
  EXPECT_THROW(TFilmWriter(dir.filePath("film.mp4"), settings), EFileError);
  EXPECT_THROW(TFilmWriter(dir.filePath("nowhere/film.mp4"), TFilmSettings{}), EFileError);
}

// The highest levels: H.264 counts 16 x 16 macroblocks (139264), VP9 and AV1 pixels
// (35651584), ProRes has no such bound.
struct TFilmSize {
  const char* name;
  TFilmFormat format;
  int width, height;
  const char* refusal;  // what the refusal says; nullptr: taken
};

class FilmSizes : public ::testing::TestWithParam<TFilmSize> {};

TEST_P(FilmSizes, AboveTheCodecsHighestLevelRefusedBeforeTheFileIsMade) {
  const TFilmSize& row = GetParam();
  const QString encoder = FilmEncoder(row.format, false);
  ASSERT_FALSE(encoder.isEmpty());
  // The size check can be asked without opening a film. Rows whose size is taken stop at the
  // return below, so no encoder is ever opened at 8192 x 8192 here.
  const std::optional<EVialuError> refused = FrameSizeRefusal(encoder, row.width, row.height);
  ASSERT_EQ(refused.has_value(), row.refusal != nullptr);
  if (!refused) return;
  // A row may hold the whole sentence or only its telling end, such as the count of macroblocks,
  // since the text is looked for inside the message.
  EXPECT_TRUE(refused->Message().contains(QString::fromUtf8(row.refusal))) << refused->Message().toStdString();
  QTemporaryDir dir;
  TFilmSettings settings;
  settings.format = row.format;
  settings.width = row.width;
  settings.height = row.height;
  // A try block instead of EXPECT_THROW, because the message is compared too: the writer must
  // refuse with the very words FrameSizeRefusal gives.
  try {
    TFilmWriter writer(dir.filePath("film"), settings);
    ADD_FAILURE() << "opened";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message(), refused->Message());
  }
  // Hidden entries count as well, so a temporary file left behind under a dotted name would also
  // fail.
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// H.264 rounds each side up to whole macroblocks: 8190 x 4350 gives 512 x 272 = 139264, just
// allowed, while 4354 rows need 273 and give 512 x 273 = 139776. 8178 x 4358 is 35639724 pixels,
// under VP9's bound, yet also 512 x 273 macroblocks, so the same size is taken by one codec and
// refused by the other.
INSTANTIATE_TEST_SUITE_P(
    Levels, FilmSizes,
    ::testing::Values(TFilmSize{"H264AtItsTop", TFilmFormat::mp4, 8192, 4352, nullptr},
                      TFilmSize{"H264RoundedUpToMacroblocks", TFilmFormat::mp4, 8190, 4350, nullptr},
                      TFilmSize{"H264TallAtItsTop", TFilmFormat::mp4, 4352, 8192, nullptr},
                      TFilmSize{"H264OneRowAbove", TFilmFormat::mp4, 8192, 4354,
                                "8192 x 4354 : trop grand pour H.264, dont le plus haut niveau (6.2) prend au plus "
                                "139264 macroblocs de 16 x 16 par image, et non 139776"},
                      // Fewer pixels than VP9's bound, more macroblocks than H.264's.
                      TFilmSize{"H264CountsWholeMacroblocks", TFilmFormat::mp4, 8178, 4358, "et non 139776"},
                      TFilmSize{"H264Square", TFilmFormat::mp4, 8192, 8192, "et non 262144"},
                      TFilmSize{"Vp9AtItsTop", TFilmFormat::webm, 8192, 4352, nullptr},
                      TFilmSize{"Vp9CountsPixels", TFilmFormat::webm, 8178, 4358, nullptr},
                      TFilmSize{"Vp9OneRowAbove", TFilmFormat::webm, 8192, 4354,
                                "35651584 pixels par image, et non 35667968"},
                      TFilmSize{"ProResSquare", TFilmFormat::mov, 8192, 8192, nullptr},
                      TFilmSize{"GifSquare", TFilmFormat::gif, 8192, 8192, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The film is read while the writer still lives, so Finish itself must complete the file, not the
// destructor. The count of three also shows that frames the encoder held back were written once,
// and not again by the second call.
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

// Only the primaries and the matrix vary from row to row; the transfer and the range are the same
// for every row and are checked in the test itself.
struct TColourTagsRow {
  const char* name;
  TFilmFormat format;
  int width, height;
  AVColorPrimaries primaries;
  AVColorSpace matrix;
};

class FilmColours : public ::testing::TestWithParam<TColourTagsRow> {};

// Flat red, green and blue come back as they went in: a film converted with one matrix
// and tagged with another would shift them far more than the encoder does.
TEST_P(FilmColours, TaggedAndDecodedAsGiven) {
  const TColourTagsRow& row = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("film");
  TFilmSettings settings;
  settings.format = row.format;
  settings.width = row.width;
  settings.height = row.height;
  // One frame for each colour, in this order, so that frame n of the film is compared with
  // colours[n].
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  {
    // The inner scope destroys the writer before the film is read. The path has no extension, so
    // the container follows from settings.format alone.
    TFilmWriter writer(path, settings);
    QImage frame(row.width, row.height, QImage::Format_RGB32);
    for (QRgb c : colours) {
      frame.fill(c);
      writer.Write(frame);
    }
    writer.Finish();
  }
  const auto film = ReadBack(path);
  ASSERT_TRUE(film);
  EXPECT_EQ(film->primaries, row.primaries);
  EXPECT_EQ(film->transfer, AVCOL_TRC_BT709);
  EXPECT_EQ(film->matrix, row.matrix);
  EXPECT_EQ(film->range, AVCOL_RANGE_MPEG);
  ASSERT_EQ(film->frames.size(), 3u);
  for (size_t n = 0; n < 3; ++n) {
    const QRgb got = film->frames[n].pixel(row.width / 2, row.height / 2);
    SCOPED_TRACE(testing::Message() << "frame " << n << ": " << qRed(got) << ", " << qGreen(got) << ", " << qBlue(got));
    // A tolerance of 6 levels a channel leaves room for the rounding to limited-range YUV and for
    // lossy coding.
    EXPECT_LE(std::abs(qRed(got) - qRed(colours[n])), 6);
    EXPECT_LE(std::abs(qGreen(got) - qGreen(colours[n])), 6);
    EXPECT_LE(std::abs(qBlue(got) - qBlue(colours[n])), 6);
  }
}

constexpr AVColorPrimaries kSdPrimaries = AVCOL_PRI_BT470BG, kHdPrimaries = AVCOL_PRI_BT709;
constexpr AVColorSpace kSdMatrix = AVCOL_SPC_BT470BG, kHdMatrix = AVCOL_SPC_BT709;
// The heights sit on both sides of the change of colour standard: 576 rows take BT.470BG and 720
// already takes BT.709, whatever the container.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FilmColours,
    ::testing::Values(TColourTagsRow{"Mp4At576", TFilmFormat::mp4, 720, 576, kSdPrimaries, kSdMatrix},
                      TColourTagsRow{"Mp4At720", TFilmFormat::mp4, 1280, 720, kHdPrimaries, kHdMatrix},
                      TColourTagsRow{"Mp4At1080", TFilmFormat::mp4, 1920, 1080, kHdPrimaries, kHdMatrix},
                      TColourTagsRow{"WebmAt576", TFilmFormat::webm, 720, 576, kSdPrimaries, kSdMatrix},
                      TColourTagsRow{"WebmAt720", TFilmFormat::webm, 1280, 720, kHdPrimaries, kHdMatrix},
                      TColourTagsRow{"WebmAt1080", TFilmFormat::webm, 1920, 1080, kHdPrimaries, kHdMatrix},
                      TColourTagsRow{"MovAt576", TFilmFormat::mov, 720, 576, kSdPrimaries, kSdMatrix},
                      TColourTagsRow{"MovAt720", TFilmFormat::mov, 1280, 720, kHdPrimaries, kHdMatrix},
                      TColourTagsRow{"MovAt1080", TFilmFormat::mov, 1920, 1080, kHdPrimaries, kHdMatrix}),
    [](const auto& info) { return std::string(info.param.name); });

// The demo map's pixels through our conversion, and through swscale's as the writer used
// it before, both back to RGB by the same decoder's path.
TEST(FilmWriter, OwnConversionMatchesSwscale) {
  // Converting a null image gives a null image, so the one assertion below also catches a sample
  // that could not be loaded.
  const QImage map = QImage(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(map.isNull());
  // The crop has the size of a default film. At 576 rows the film's matrix is the BT.601 one,
  // which is also swscale's default, so the context below needs no colour settings.
  const QImage frame = map.copy(0, 0, 720, 576);
  QTemporaryDir dir;
  TFilmWriter writer(dir.filePath("film.mp4"), TFilmSettings{});
  std::vector<uint8_t> pixels;
  writer.Convert(frame, pixels);

  std::unique_ptr<AVFrame, void (*)(AVFrame*)> ours(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> theirs(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  // av_frame_get_buffer needs the format and the size set beforehand, as it works out the planes
  // from them.
  for (AVFrame* f : {ours.get(), theirs.get()}) {
    f->format = AV_PIX_FMT_YUV420P;
    f->width = 720;
    f->height = 576;
  }
  // The writer's pixels start at the first 64-byte boundary of its vector.
  const uint8_t* start = pixels.data() + (64 - uintptr_t(pixels.data()) % 64) % 64;
  // This only points the frame's planes into the vector and copies nothing, so pixels must outlive
  // ours. With lines aligned to 64 bytes, luma takes 768 bytes a row for 720 pixels and chroma 384
  // for 360; another alignment here would read the planes askew.
  ASSERT_GE(av_image_fill_arrays(ours->data, ours->linesize, start, AV_PIX_FMT_YUV420P, 720, 576, 64), 0);
  ASSERT_GE(av_frame_get_buffer(theirs.get(), 64), 0);
  // Format_RGB32 holds 0xffRRGGBB in a word, which on a little-endian machine lies in memory as B,
  // G, R and a filler byte: BGR0 to FFmpeg.
  SwsContext* sws = sws_getContext(720, 576, AV_PIX_FMT_BGR0, 720, 576, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                   nullptr, nullptr);
  const uint8_t* from[1] = {frame.constBits()};
  const int fromStride[1] = {int(frame.bytesPerLine())};
  sws_scale(sws, from, fromStride, 0, 576, theirs->data, theirs->linesize);
  sws_freeContext(sws);
  // With a peak of 255, 45 dB means a mean squared error of about 2.06, or some 1.4 levels a
  // channel. Both frames pass through the same ToImage, so what its upsampling loses weighs on
  // both alike.
  EXPECT_GT(Psnr(ToImage(theirs.get()), ToImage(ours.get())), 45.0);
}

}  // namespace
