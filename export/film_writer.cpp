#include "export/film_writer.h"

#include "export/colour_convert.h"
#include "export/encoders.h"
#include "export/ffmpeg_owners.h"
#include "model/errors.h"
#include "model/native_path.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <QFile>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

using namespace film_reason;  // the failing steps this writer names

namespace {

constexpr int kPictureAlign = 64;

struct TRecipe {
  const char* encoder;
  AVPixelFormat pixelFormat;
  std::vector<std::pair<const char*, const char*>> options;
};

// Each format's encoders, best first; the first one this FFmpeg has is used.
std::vector<TRecipe> Recipes(TFilmFormat format, bool alpha) {
  switch (format) {
    case TFilmFormat::mp4: return {{"libx264", AV_PIX_FMT_YUV420P, {{"preset", "medium"}}}};
    case TFilmFormat::webm:
      if (alpha)
        return {{"libvpx-vp9", AV_PIX_FMT_YUVA420P, {{"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}}}};
      return {{"libvpx-vp9", AV_PIX_FMT_YUV420P, {{"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}}},
              {"libsvtav1", AV_PIX_FMT_YUV420P, {{"preset", "8"}}},
              {"libaom-av1", AV_PIX_FMT_YUV420P, {{"cpu-used", "6"}, {"row-mt", "1"}}}};
    case TFilmFormat::gif: return {{"gif", AV_PIX_FMT_PAL8, {}}};
    case TFilmFormat::mov:
      return {{"prores_ks", alpha ? AV_PIX_FMT_YUVA444P10LE : AV_PIX_FMT_YUV444P10LE, {{"profile", "4444"}}},
              {"png", alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24, {}}};
  }
  return {};
}

const char* MuxerName(TFilmFormat format) {
  switch (format) {
    case TFilmFormat::mp4: return "mp4";
    case TFilmFormat::webm: return "webm";
    case TFilmFormat::gif: return "gif";
    case TFilmFormat::mov: return "mov";
  }
  return "";
}

bool Has(const TRecipe& recipe) {
  const AVCodec* codec = avcodec_find_encoder_by_name(recipe.encoder);
  if (!codec || !codec->pix_fmts) return codec != nullptr;
  for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
    if (*f == recipe.pixelFormat) return true;
  return false;
}

std::optional<TRecipe> FindRecipe(TFilmFormat format, bool alpha) {
  for (TRecipe& recipe : Recipes(format, alpha))
    if (Has(recipe)) return recipe;
  return std::nullopt;
}

// GIF's 256 colours: the exact colours first, then the average colours of the most used
// cells of a 64 x 64 x 64 grid, counted over every frame given; any other colour takes its
// nearest entry. Only the counts are kept, never a frame.
class TPalette {
public:
  // Before any frame is counted.
  void Reserve(const std::vector<QRgb>& exact) {
    Allocate();
    for (QRgb c : exact) Add(c & 0xFFFFFF);
  }
  void Count(const QImage& frame) {
    Allocate();
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < rgb.width(); ++x) {
        const QRgb c = row[x];
        if (lookup[c & 0xFFFFFF] != kUnset) continue;  // reserved: already exact
        TCell& cell = cells[size_t((qRed(c) >> 2) << 12 | (qGreen(c) >> 2) << 6 | qBlue(c) >> 2)];
        ++cell.n;
        cell.r += uint64_t(qRed(c));
        cell.g += uint64_t(qGreen(c));
        cell.b += uint64_t(qBlue(c));
      }
    }
    counted = true;
  }
  // The most used cells into the entries left; the counts are then let go.
  void Build() {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < cells.size(); ++i)
      if (cells[i].n > 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return cells[a].n > cells[b].n; });
    for (uint32_t i : order) {
      if (count == 256) break;
      const TCell& cell = cells[i];
      Add(qRgb(int(cell.r / cell.n), int(cell.g / cell.n), int(cell.b / cell.n)));
    }
    if (count == 0) Add(0);
    cells = {};
    built = true;
  }
  bool Built() const { return built; }
  bool Counted() const { return counted; }
  const std::array<uint32_t, 256>& Colours() const { return colours; }
  uint8_t Index(QRgb c) {
    uint16_t& slot = lookup[c & 0xFFFFFF];
    if (slot == kUnset) slot = Nearest(c);
    return uint8_t(slot);
  }

private:
  static constexpr uint16_t kUnset = 0xFFFF;
  struct TCell {
    uint64_t n = 0, r = 0, g = 0, b = 0;
  };
  // GIF films only: 40 MB.
  void Allocate() {
    if (!lookup.empty()) return;
    lookup.assign(size_t(1) << 24, kUnset);
    cells.assign(size_t(1) << 18, TCell{});
  }
  void Add(QRgb c) {
    if (count == 256 || lookup[c & 0xFFFFFF] != kUnset) return;
    colours[size_t(count)] = 0xFF000000u | (c & 0xFFFFFF);
    lookup[c & 0xFFFFFF] = uint16_t(count++);
  }
  uint16_t Nearest(QRgb c) const {
    int best = 0;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < count; ++i) {
      const long dr = qRed(colours[size_t(i)]) - qRed(c), dg = qGreen(colours[size_t(i)]) - qGreen(c),
                 db = qBlue(colours[size_t(i)]) - qBlue(c);
      const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (d < bestDistance) bestDistance = d, best = i;
    }
    return uint16_t(best);
  }
  std::array<uint32_t, 256> colours{};
  int count = 0;
  std::vector<uint16_t> lookup;  // by 24-bit colour
  std::vector<TCell> cells;      // by 18-bit colour, until built
  bool counted = false, built = false;
};

// HD films (720 lines and more) are BT.709 throughout, as HD video is; smaller ones take
// the BT.601 of 625-line video, with its BT.470BG primaries. Both take BT.709's transfer:
// BT.601 video uses the same curve, it is the one every player knows, and browsers show it
// as they show the window's sRGB.
bool IsHd(int height) { return height >= 720; }

}  // namespace

QString FilmEncoder(TFilmFormat format, bool alpha) {
  const std::optional<TRecipe> recipe = FindRecipe(format, alpha);
  return recipe ? QString::fromLatin1(recipe->encoder) : QString();
}

struct TFilmWriter::TState {
  QString path;
  TFilmSettings settings;
  TRecipe recipe;
  std::unique_ptr<AVFormatContext, TFormatDeleter> format;
  std::unique_ptr<AVCodecContext, TCodecDeleter> encoder;
  std::unique_ptr<SwsContext, TScalerDeleter> scaler;  // for the recipes ownConversion does not take
  bool ownConversion = false;                          // opaque 8-bit 4:2:0, converted by BgrToYuv420
  std::unique_ptr<AVBufferPool, TPoolDeleter> pictures;
  std::unique_ptr<AVFrame, TFrameDeleter> source{av_frame_alloc()};
  std::unique_ptr<AVFrame, TFrameDeleter> picture{av_frame_alloc()};
  std::unique_ptr<AVFrame, TFrameDeleter> converted{av_frame_alloc()};
  size_t pictureSize = 0;
  std::vector<uint8_t> scratch;
  std::unique_ptr<AVPacket, TPacketDeleter> packet{av_packet_alloc()};
  AVStream* stream = nullptr;
  TPalette palette;
  int64_t next = 0;
  bool started = false;  // the header written
  bool finished = false;

  [[noreturn]] void Fail(int code, const QString& what) const {
    throw EFileError(163, QStringLiteral("Impossible d'écrire le film %1 : %2 (%3)"), {path, what, AvErrorText(code)});
  }
  void Check(int rc, const QString& what) const {
    if (rc < 0) Fail(rc, what);
  }
  void Open();
  void WritePackets();
  void Convert(const QImage& frame, AVFrame* into);
  void Quantize(const QImage& frame, AVFrame* into);
  // The data and line sizes of a picture of the film at data.
  void Lay(AVFrame* frame, uint8_t* data) const;
};

void TFilmWriter::TState::Open() {
  const QByteArray name = NativePath(path);
  AVFormatContext* context = nullptr;
  Check(avformat_alloc_output_context2(&context, nullptr, MuxerName(settings.format), name.constData()),
        Said(kPrepareContainer));
  format.reset(context);
  Check(avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE), Said(kCreateFile));

  const AVCodec* codec = avcodec_find_encoder_by_name(recipe.encoder);
  encoder.reset(avcodec_alloc_context3(codec));
  if (!encoder || !source || !picture || !converted || !packet) Fail(AVERROR(ENOMEM), Said(kMemory));
  AVCodecContext* e = encoder.get();
  e->width = settings.width;
  e->height = settings.height;
  e->time_base = AVRational{1, settings.rate};
  e->framerate = AVRational{settings.rate, 1};
  e->pix_fmt = recipe.pixelFormat;
  // x264 picks its own threads, as FFmpeg's command line lets it: one and a half a core,
  // which large films need to keep every core busy.
  e->thread_count = std::string(recipe.encoder) == "libx264" ? 0 : std::min(av_cpu_count(), 16);
  const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(recipe.pixelFormat);
  const bool hd = IsHd(settings.height);
  if (!(pixels->flags & AV_PIX_FMT_FLAG_RGB) && !(pixels->flags & AV_PIX_FMT_FLAG_PAL)) {
    e->color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_BT470BG;
    e->color_trc = AVCOL_TRC_BT709;
    e->colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    e->color_range = AVCOL_RANGE_MPEG;
  }
  if (format->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* options = nullptr;
  TDictionaryGuard optionsGuard(&options);
  for (const auto& [key, value] : recipe.options) av_dict_set(&options, key, value, 0);
  const std::string encoderName = recipe.encoder;
  if (encoderName == "libx264") {
    av_dict_set(&options, "crf", std::to_string(settings.quality >= 0 ? settings.quality : 20).c_str(), 0);
  } else if (encoderName == "libvpx-vp9" || encoderName == "libaom-av1" || encoderName == "libsvtav1") {
    av_dict_set(&options, "crf", std::to_string(settings.quality >= 0 ? settings.quality : 32).c_str(), 0);
    e->bit_rate = 0;  // constant quality
    e->gop_size = 10 * settings.rate;
  }
  Check(avcodec_open2(e, codec, &options), Said(kOpenEncoder, {recipe.encoder}));
  if (const AVDictionaryEntry* unknown = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX))
    Fail(AVERROR_OPTION_NOT_FOUND, Said(kEncoderOptionUnknown, {unknown->key, recipe.encoder}));

  stream = avformat_new_stream(format.get(), nullptr);
  if (!stream) Fail(AVERROR(ENOMEM), Said(kCreateStream));
  stream->time_base = e->time_base;
  stream->avg_frame_rate = e->framerate;
  Check(avcodec_parameters_from_context(stream->codecpar, e), Said(kEncoderParameters));

  AVDictionary* muxerOptions = nullptr;
  TDictionaryGuard muxerGuard(&muxerOptions);
  // The index first, so that a browser plays the film before it has all of it.
  if (settings.format == TFilmFormat::mp4) av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
  Check(avformat_write_header(format.get(), &muxerOptions), Said(kWriteHeader));
  started = true;
  if (av_dict_count(muxerOptions) > 0) Fail(AVERROR_OPTION_NOT_FOUND, Said(kContainerOptionUnknown));

  const int size = av_image_get_buffer_size(recipe.pixelFormat, settings.width, settings.height, kPictureAlign);
  Check(size, Said(kWorkPicture));
  pictureSize = size_t(size);
  pictures.reset(av_buffer_pool_init(pictureSize, nullptr));
  if (!pictures) Fail(AVERROR(ENOMEM), Said(kWorkPicture));
  ownConversion = recipe.pixelFormat == AV_PIX_FMT_YUV420P && !settings.alpha;
  if (recipe.pixelFormat == AV_PIX_FMT_PAL8 || ownConversion) return;

  SwsContext* s = sws_alloc_context();
  scaler.reset(s);
  if (!s) Fail(AVERROR(ENOMEM), Said(kColourConversion));
  av_opt_set_int(s, "srcw", settings.width, 0);
  av_opt_set_int(s, "srch", settings.height, 0);
  av_opt_set_int(s, "src_format", settings.alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR0, 0);
  av_opt_set_int(s, "dstw", settings.width, 0);
  av_opt_set_int(s, "dsth", settings.height, 0);
  av_opt_set_int(s, "dst_format", recipe.pixelFormat, 0);
  av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);
  av_opt_set_int(s, "threads", HelperThreads(), 0);
  Check(sws_init_context(s, nullptr, nullptr), Said(kColourConversion));
  // The matrix the stream is tagged with; swscale's own choice is BT.601 at every size.
  Check(sws_setColorspaceDetails(s, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(hd ? SWS_CS_ITU709 : SWS_CS_ITU601), 0, 0, 1 << 16, 1 << 16),
        Said(kColourConversion));
}

TFilmWriter::TFilmWriter(const QString& path, const TFilmSettings& settings) : state(std::make_unique<TState>()) {
  state->path = path;
  state->settings = settings;
  const std::optional<TRecipe> recipe = FindRecipe(settings.format, settings.alpha);
  if (!recipe) state->Fail(AVERROR_ENCODER_NOT_FOUND, Said(kNoEncoderForFormat));
  if (settings.rate <= 0) state->Fail(AVERROR(EINVAL), Said(kFrameRate, {QString::number(settings.rate)}));
  state->recipe = *recipe;
  state->Open();
}

TFilmWriter::~TFilmWriter() {
  // FFmpeg's GIF muxer holds each frame back until the next one and lets the last go only
  // in its trailer, which a film given up half-way (a full disk) must still run; what it
  // writes then is thrown away with the file.
  TState& s = *state;
  if (s.started && !s.finished && s.settings.format == TFilmFormat::gif) av_write_trailer(s.format.get());
}

QString TFilmWriter::EncoderName() const { return QString::fromLatin1(state->recipe.encoder); }

void TFilmWriter::SetPalette(const std::vector<QRgb>& exact) { state->palette.Reserve(exact); }

void TFilmWriter::CountColours(const QImage& frame) { state->palette.Count(frame); }

void TFilmWriter::TState::WritePackets() {
  for (;;) {
    int rc = avcodec_receive_packet(encoder.get(), packet.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    Check(rc, Said(kCompression));
    av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    Check(av_interleaved_write_frame(format.get(), packet.get()), Said(kWriteToFile));
  }
}

namespace {

// The frame's pixels, lent to FFmpeg for one call: nothing to free.
void KeepBuffer(void*, uint8_t*) {}

}  // namespace

void TFilmWriter::TState::Convert(const QImage& frame, AVFrame* into) {
  if (ownConversion) {
    // RGB32's bytes are B, G, R, 0xFF on the little-endian machines we build for.
    const TYuvMatrix matrix = IsHd(settings.height) ? TYuvMatrix::bt709 : TYuvMatrix::bt601;
    return BgrToYuv420(TBgrLayout::bgrx32, matrix, TYuvRange::video, frame.constBits(), frame.bytesPerLine(),
                       frame.width(), frame.height(), {into->data[0], into->linesize[0]},
                       {into->data[1], into->linesize[1]}, {into->data[2], into->linesize[2]});
  }
  AVFrame* s = source.get();
  s->buf[0] = av_buffer_create(const_cast<uint8_t*>(frame.constBits()), size_t(frame.sizeInBytes()), KeepBuffer,
                               nullptr, AV_BUFFER_FLAG_READONLY);
  if (!s->buf[0]) Fail(AVERROR(ENOMEM), Said(kPicture));
  s->data[0] = s->buf[0]->data;
  s->linesize[0] = int(frame.bytesPerLine());
  s->format = settings.alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR0;
  s->width = frame.width();
  s->height = frame.height();
  const int rc = sws_scale_frame(scaler.get(), into, s);
  av_frame_unref(s);
  Check(rc, Said(kColourConversion));
}

void TFilmWriter::TState::Quantize(const QImage& frame, AVFrame* into) {
  if (!palette.Built()) {
    if (!palette.Counted()) palette.Count(frame);
    palette.Build();
  }
  for (int y = 0; y < frame.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    uint8_t* out = into->data[0] + size_t(y) * size_t(into->linesize[0]);
    for (int x = 0; x < frame.width(); ++x) out[x] = palette.Index(row[x]);
  }
  std::memcpy(into->data[1], palette.Colours().data(), AVPALETTE_SIZE);
}

void TFilmWriter::TState::Lay(AVFrame* frame, uint8_t* data) const {
  Check(av_image_fill_arrays(frame->data, frame->linesize, data, recipe.pixelFormat, settings.width, settings.height,
                             kPictureAlign),
        Said(kWorkPicture));
  frame->format = recipe.pixelFormat;
  frame->width = settings.width;
  frame->height = settings.height;
}

namespace {

// Where a picture starts in a byte vector: aligned as FFmpeg's buffers are, since the
// converter takes another path (with other rounding) for unaligned rows.
size_t AlignedOffset(const uint8_t* data) { return (kPictureAlign - uintptr_t(data) % kPictureAlign) % kPictureAlign; }

}  // namespace

void TFilmWriter::Convert(const QImage& frame, std::vector<uint8_t>& pixels) {
  TState& s = *state;
  const QImage::Format wanted = s.settings.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  if (frame.width() != s.settings.width || frame.height() != s.settings.height || frame.format() != wanted)
    s.Fail(AVERROR(EINVAL),
           Said(kPictureSize, {QString::number(frame.width()), QString::number(frame.height()),
                               QString::number(s.settings.width), QString::number(s.settings.height)}));
  pixels.resize(s.pictureSize + kPictureAlign);
  AVFrame* into = s.converted.get();
  // The caller's bytes, lent for the call (a frame without a buffer would get one of its
  // own from the converter).
  uint8_t* start = pixels.data() + AlignedOffset(pixels.data());
  into->buf[0] = av_buffer_create(start, s.pictureSize, KeepBuffer, nullptr, 0);
  if (!into->buf[0]) s.Fail(AVERROR(ENOMEM), Said(kWorkPicture));
  s.Lay(into, start);
  try {
    if (s.recipe.pixelFormat == AV_PIX_FMT_PAL8) s.Quantize(frame, into);
    else s.Convert(frame, into);
  } catch (...) {
    av_frame_unref(into);
    throw;
  }
  av_frame_unref(into);
}

void TFilmWriter::WriteConverted(const std::vector<uint8_t>& pixels) {
  TState& s = *state;
  if (pixels.size() != s.pictureSize + kPictureAlign) s.Fail(AVERROR(EINVAL), Said(kWorkPicture));
  AVFrame* p = s.picture.get();
  av_frame_unref(p);
  // Encoders may keep earlier pictures (references, frame threads): each is a buffer of
  // the pool, back in it once the encoder lets it go.
  p->buf[0] = av_buffer_pool_get(s.pictures.get());
  if (!p->buf[0]) s.Fail(AVERROR(ENOMEM), Said(kWorkPicture));
  std::memcpy(p->buf[0]->data, pixels.data() + AlignedOffset(pixels.data()), s.pictureSize);
  s.Lay(p, p->buf[0]->data);
  // Some encoders (ProRes) write the colours each frame says, not the stream's.
  const AVCodecContext* e = s.encoder.get();
  p->color_primaries = e->color_primaries;
  p->color_trc = e->color_trc;
  p->colorspace = e->colorspace;
  p->color_range = e->color_range;
  p->pts = s.next++;
  s.Check(avcodec_send_frame(s.encoder.get(), p), Said(kCompressFrame, {QString::number(p->pts)}));
  s.WritePackets();
}

void TFilmWriter::Write(const QImage& frame) {
  Convert(frame, state->scratch);
  WriteConverted(state->scratch);
}

void TFilmWriter::Finish() {
  TState& s = *state;
  if (s.finished) return;
  s.finished = true;
  s.Check(avcodec_send_frame(s.encoder.get(), nullptr), Said(kEndCompression));
  s.WritePackets();
  s.Check(av_write_trailer(s.format.get()), Said(kWriteTrailer));
  s.Check(avio_closep(&s.format->pb), Said(kCloseFile));
}
